// Draws the window as the user meets it, offscreen, into PNG files for the
// user guide: the start with the settings board, the default sheet drawn,
// the legend panel, the data editor and the columns of a table chosen on the
// board and the atlas's question of it. The guide's pictures are made at every build from the
// program itself, so they never fall behind it.
//   zelkov_m_shots OUTPUT_FOLDER DATA_FOLDER TABLE [en]
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "gui/data_editor_window.h"
#include "gui/main_window.h"
#include "gui/ui_fonts.h"
#include "gui/ui_language.h"

namespace {

bool Save(QWidget& widget, const QDir& folder, const char* name) {
  QApplication::processEvents();
  const QString path = folder.filePath(QString::fromUtf8(name));
  if (widget.grab().save(path, "PNG")) return true;
  std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
  return false;
}

// Runs `act` on the modal dialog that opens next, once it shows.
void WhenModalOpens(std::function<void(QDialog*)> act) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      act(modal);
    }
  });
  timer->start(10);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER DATA_FOLDER TABLE [en]\n", argv[0]);
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  const QString table = QString::fromLocal8Bit(argv[3]);
  const bool english = argc > 4 && QString::fromLatin1(argv[4]) == "en";
  QApplication::setFont(zelkov::JapaneseUiFont(12));
  zelkov::UseLanguage(english ? zelkov::UiLanguage::kEnglish : zelkov::UiLanguage::kJapanese);
  if (!QDir().mkpath(out.path())) return 1;

  // A program of its own in an empty folder: the built-in settings, the
  // bundled data, nothing written where the user keeps settings.
  const QTemporaryDir home;
  zelkov::MainWindow window(zelkov::ProgramPaths{
      home.filePath("zelkov_m").toStdString(), QString::fromLocal8Bit(argv[2]).toStdString(), ""});
  window.Create({});
  window.show();
  bool ok = Save(window, out, "window-board.png");

  window.findChild<QAction*>("DrawMapItem")->trigger();
  window.ZoomToFit();
  ok = Save(window, out, "window-sheet.png") && ok;

  window.findChild<QAction*>("EditMarkItem")->trigger();
  ok = Save(window, out, "window-legend.png") && ok;

  window.findChild<QAction*>("EdDataItem")->trigger();
  ok = Save(*window.DataEditor(), out, "window-editor.png") && ok;
  window.DataEditor()->hide();

  // The board's "..." of the data file, a table named in the open dialog.
  window.findChild<QAction*>("AllReSetItem")->trigger();
  bool columns_shown = false;
  WhenModalOpens([&](QDialog* open) {
    WhenModalOpens([&](QDialog* columns) {
      columns_shown = Save(*columns, out, "window-columns.png");
      columns->reject();
    });
    if (auto* name = open->findChild<QLineEdit*>("fileNameEdit")) name->setText(table);
    open->accept();
  });
  window.findChild<QPushButton*>("BtnGetDataFile")->click();
  ok = columns_shown && ok;

  // The atlas's question of the same table.
  bool atlas_shown = false;
  WhenModalOpens([&](QDialog* open) {
    WhenModalOpens([&](QDialog* question) {
      atlas_shown = Save(*question, out, "window-atlas.png");
      question->reject();
    });
    if (auto* name = open->findChild<QLineEdit*>("fileNameEdit")) name->setText(table);
    open->accept();
  });
  window.findChild<QAction*>("AtlasItem")->trigger();
  ok = atlas_shown && ok;
  return ok ? 0 : 1;
}

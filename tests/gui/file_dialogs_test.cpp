// The Qt file dialogs, message boxes and the about box as the user meets them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <functional>

#include "export/picture_formats.h"
#include "gui/about_box.h"
#include "gui/file_dialog_model.h"
#include "gui/main_window.h"
#include "gui/qt_convert.h"
#include "gui/qt_ui_services.h"
#include "settings/settings_file.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

// Runs `act` on the modal dialog the next call opens, once it is shown.
void WhenModalOpens(std::function<void(QWidget*)> act) {
  // The next call blocks in the dialog's own event loop, so this must be armed before it. The
  // timer lives on the heap because this function returns before any dialog exists.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      // Stopped before `act` runs: an action that spins the event loop, as the file list test does
      // with qWaitFor, would otherwise be entered again every 10 ms. deleteLater is used because
      // the timer is still emitting its signal here.
      timer->stop();
      timer->deleteLater();
      act(modal);
    }
  });
  timer->start(10);
}

class FileDialogs : public testing::Test {
 protected:
  // The process id keeps test processes that run at the same time out of each other's folders.
  fs::path dir_ = fs::temp_directory_path() / ("zelkov_dialogs_" + std::to_string(::getpid()));
  QWidget owner_;
  std::unique_ptr<QtUiServices> ui_;

  void SetUp() override {
    fs::create_directories(dir_ / "bin");
    std::ofstream(dir_ / "notes.txt") << "text";
    ui_ = std::make_unique<QtUiServices>(&owner_, ToQString((dir_ / "bin").string()));
  }
  void TearDown() override {
    // The services go first, while owner_ and the folder still exist.
    ui_.reset();
    fs::remove_all(dir_);
  }
  // Searches by object name below owner_, so it finds a dialog that is not open; null if there is
  // none of that name.
  QFileDialog* Dialog(const char* name) { return owner_.findChild<QFileDialog*>(name); }
  static QLineEdit* NameBox(QWidget* dialog) {
    // This is the object name Qt's own widget file dialog gives its name box.
    return dialog->findChild<QLineEdit*>("fileNameEdit");
  }
  // Types `name` into the open dialog's name box and presses its OK button.
  static void TypeAndAccept(QWidget* dialog, const QString& name) {
    NameBox(dialog)->setText(name);
    // Called through QDialog, where accept() is public; QFileDialog's override is protected.
    static_cast<QDialog*>(dialog)->accept();
  }
};

TEST_F(FileDialogs, TheSuffixOfTheChosenTypeIsAddedToANameWithout) {
  const struct {
    const char* filter;
    const char* suffix;
  } filters[] = {
      {"PNGファイル (*.png)", "png"}, {"EMFファイル (*.emf)", "emf"},
      {"分布データ (*.grd)", "grd"},  {"打点データ (*.geojson *.csv)", "geojson"},
      {"その他 (*.*)", ""},
  };
  for (const auto& f : filters) {
    EXPECT_EQ(DefaultSuffixOf(QString::fromUtf8(f.filter)), f.suffix) << f.filter;
  }
  const struct {
    int entry;
    const char* typed;
    const char* saved;
  } cases[] = {
      {FormatInfo(PictureFormat::kPng).dialog_entry, "sheet", "sheet.png"},
      {FormatInfo(PictureFormat::kEmf).dialog_entry, "sheet", "sheet.emf"},
      {FormatInfo(PictureFormat::kPng).dialog_entry, "sheet.PNG", "sheet.PNG"},
      {kSaveEntryAll, "sheet", "sheet"},
  };
  for (const auto& c : cases) {
    WhenModalOpens([&](QWidget* d) { TypeAndAccept(d, QString::fromUtf8(c.typed)); });
    const auto saved = ui_->ChooseSaveFile({c.entry, dir_.string(), "proposed.png"});
    ASSERT_TRUE(saved) << c.typed;
    EXPECT_EQ(*saved, (dir_ / c.saved).string()) << c.typed;
  }
}

// Every save goes through this dialog: the picture, the settings, the
// editor's data and the points.
TEST_F(FileDialogs, ChoosingAnExistingFileAsksBeforeReplacingIt) {
  std::ofstream(dir_ / "sheet.png") << "old";
  for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
    QString asked;
    bool still_open = false;
    WhenModalOpens([&](QWidget* d) {
      WhenModalOpens([&](QWidget* question) {
        auto* box = qobject_cast<QMessageBox*>(question);
        ASSERT_NE(box, nullptr);
        asked = box->text();
        box->button(answer)->click();
      });
      TypeAndAccept(d, "sheet");
      still_open = d->isVisible();
      if (still_open) static_cast<QDialog*>(d)->reject();
    });
    const auto saved =
        ui_->ChooseSaveFile({FormatInfo(PictureFormat::kPng).dialog_entry, dir_.string(), ""});
    EXPECT_TRUE(asked.contains("sheet.png")) << FromQString(asked);
    EXPECT_EQ(still_open, answer == QMessageBox::No);
    EXPECT_EQ(saved.has_value(), answer == QMessageBox::Yes);
  }
}

TEST_F(FileDialogs, TheOpenDialogStartsInTheProgramsFolderAndKeepsItsNameBox) {
  // Checked before any request, since a request may bring its own folder.
  EXPECT_EQ(Dialog("OpenDialog1")->directory().absolutePath(), ToQString((dir_ / "bin").string()));
  WhenModalOpens([&](QWidget* d) { TypeAndAccept(d, "notes.txt"); });
  ASSERT_TRUE(ui_->ChooseOpenFile({kFilterAll, dir_.string(), ""}));
  QString shown;
  WhenModalOpens([&](QWidget* d) {
    shown = NameBox(d)->text();
    // Rejecting makes the call return an empty result, which the next check expects, but the text
    // has already been copied out.
    static_cast<QDialog*>(d)->reject();
  });
  EXPECT_FALSE(ui_->ChooseOpenFile({kFilterAll, dir_.string(), ""}));
  EXPECT_EQ(shown, "notes.txt") << "an empty request keeps the last text";
  WhenModalOpens([&](QWidget* d) {
    shown = NameBox(d)->text();
    static_cast<QDialog*>(d)->reject();
  });
  ui_->ChooseOpenFile({kFilterAll, "", "*.grd"});
  EXPECT_EQ(shown, "*.grd") << "a proposed text replaces it";
}

TEST_F(FileDialogs, TheCompletionListGoesWithTheDialog) {
  // Kept outside the lambda so that the popup can be examined after the dialog has closed. It is a
  // window of its own, so closing the dialog need not hide it.
  QWidget* popup = nullptr;
  WhenModalOpens([&](QWidget* d) {
    QCompleter* completer = NameBox(d)->completer();
    ASSERT_NE(completer, nullptr);
    // Opens the list at once, without simulated typing.
    completer->complete();
    popup = completer->popup();
    static_cast<QDialog*>(d)->reject();
  });
  ui_->ChooseOpenFile({kFilterAll, dir_.string(), "no"});
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->isVisible());
}

TEST_F(FileDialogs, TheFileListIsJapaneseWithColumnsThatFit) {
  // Filled in while the dialog is open and checked after it closes.
  QString type, date, header;
  bool columns_fit = true;
  WhenModalOpens([&](QWidget* d) {
    auto* list = d->findChild<QTreeView*>("treeView");
    ASSERT_NE(list, nullptr);
    QAbstractItemModel* model = list->model();
    ASSERT_NE(qobject_cast<FileListModel*>(model), nullptr);
    // The folder is read in the background: wait for the file to be listed.
    EXPECT_TRUE(QTest::qWaitFor([&] {
      // Looked up afresh on each poll, because the model changes while the folder is being read.
      // Columns 2 and 3 hold the type and the modification date; the wait ends once notes.txt has
      // a type, or fails at qWaitFor's time limit.
      const QModelIndex root = list->rootIndex();
      for (int row = 0; row < model->rowCount(root); ++row) {
        if (model->index(row, 0, root).data().toString() != "notes.txt") continue;
        type = model->index(row, 2, root).data().toString();
        date = model->index(row, 3, root).data().toString();
      }
      return !type.isEmpty();
    }));
    header = model->headerData(3, Qt::Horizontal).toString();
    // Columns 1 to 3 must size themselves to their contents; the name in column 0 is left out of
    // the check.
    for (int column = 1; column < 4; ++column) {
      columns_fit &= list->header()->sectionResizeMode(column) == QHeaderView::ResizeToContents;
    }
    static_cast<QDialog*>(d)->reject();
  });
  ui_->ChooseOpenFile({kFilterAll, dir_.string(), ""});
  EXPECT_EQ(header, "更新日時");
  EXPECT_TRUE(columns_fit);
  // Month and day need two digits but the hour may have one: 2024/05/07 9:03 matches, 2024/5/7
  // 9:03 does not.
  EXPECT_TRUE(QRegularExpression(R"(^\d{4}/\d{2}/\d{2} \d{1,2}:\d{2}$)").match(date).hasMatch())
      << FromQString(date);
  // The type in the language of the shared MIME database's Japanese entries.
  EXPECT_FALSE(type.isEmpty());
  EXPECT_NE(type, "plain text document");
}

// The data dialog: a table chosen on the board shows its headings and first
// rows, and the columns chosen for it become the settings' column keys.
TEST_F(FileDialogs, ATableChosenOnTheBoardShowsItsColumnsToChooseFrom) {
  const fs::path table = dir_ / "蝶.csv";
  std::ofstream(table) << "KEY_CODE,species,period\n53394611,Apis,2020\n53394612,Bombus,2021\n";
  MainWindow window(ProgramPaths{(dir_ / "bin" / "zelkov_m").string(), "", ""});
  QStringList headings, first_row, group_items;
  QString code_shown;
  WhenModalOpens([&](QWidget* open) {
    WhenModalOpens([&](QWidget* form) {
      auto* glance = form->findChild<QTableWidget*>("TableGlance");
      ASSERT_NE(glance, nullptr);
      for (int c = 0; c < glance->columnCount(); ++c) {
        headings << glance->horizontalHeaderItem(c)->text();
        first_row << glance->item(0, c)->text();
      }
      auto* code = form->findChild<QComboBox*>("List0");
      auto* group = form->findChild<QComboBox*>("List3");
      ASSERT_NE(code, nullptr);
      ASSERT_NE(group, nullptr);
      code_shown = code->currentText();
      for (int i = 0; i < group->count(); ++i) group_items << group->itemText(i);
      group->setCurrentIndex(group->findText("species"));
      static_cast<QDialog*>(form)->accept();
    });
    TypeAndAccept(open, ToQString(table.string()));
  });
  window.findChild<QPushButton*>("BtnGetDataFile")->click();
  EXPECT_EQ(headings, (QStringList{"KEY_CODE", "species", "period"}));
  EXPECT_EQ(first_row, (QStringList{"53394611", "Apis", "2020"}));
  EXPECT_EQ(code_shown, "KEY_CODE") << "the column its heading gives";
  EXPECT_EQ(group_items, (QStringList{"なし", "species", "KEY_CODE", "period"}));
  EXPECT_EQ(window.Form().board.EditGrdFile, table.string());
  EXPECT_EQ(window.Form().board.GroupColumn, "species");
  EXPECT_EQ(window.Form().board.CodeColumn, "");

  window.Form().state.IniFileName = (dir_ / "z.ini").string();
  WriteIniFile(window.Form());
  std::ifstream ini(dir_ / "z.ini");
  const std::string text((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("GroupColumn=species"), std::string::npos) << text;
}

// The atlas's folder: the program's own file list, in its language, as the
// open and save dialogs have it.
TEST_F(FileDialogs, TheFolderDialogListsInTheProgramsLanguage) {
  bool own_list = false;
  QString header;
  WhenModalOpens([&](QWidget* d) {
    auto* list = d->findChild<QTreeView*>("treeView");
    ASSERT_NE(list, nullptr);
    own_list = qobject_cast<FileListModel*>(list->model()) != nullptr;
    header = list->model()->headerData(3, Qt::Horizontal).toString();
    TypeAndAccept(d, ToQString((dir_ / "bin").string()));
  });
  const auto folder = ui_->ChooseFolder(dir_.string());
  EXPECT_TRUE(own_list);
  EXPECT_EQ(header, "更新日時");
  ASSERT_TRUE(folder);
  EXPECT_EQ(fs::path(*folder), dir_ / "bin");
}

TEST(AboutBox, HasAToolWindowsBorder) {
  AboutBox about;
  const Qt::WindowFlags flags = about.windowFlags();
  // The mask strips the hints and leaves the window type. Qt::Tool shares bits with Qt::Dialog and
  // Qt::Popup, so the type is compared whole instead of tested as a flag.
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << "only the hints asked for";
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

TEST(MessageBoxes, ErrorsShowTheErrorSignAndQuestionsAnswerAllThreeWays) {
  QWidget owner;
  QtUiServices ui(&owner);
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // The icon is read before accept(), while the box is certain to exist; ShowMessage returns only
  // after that.
  WhenModalOpens([&](QWidget* d) {
    icon = static_cast<QMessageBox*>(d)->icon();
    static_cast<QMessageBox*>(d)->accept();
  });
  ui.ShowMessage("読めません", "Zelkov_M", MessageKind::kError);
  EXPECT_EQ(icon, QMessageBox::Critical);

  // Each standard button must come back as its own answer, so that No and Cancel stay distinct to
  // the caller.
  const struct {
    QMessageBox::StandardButton button;
    Answer answer;
  } cases[] = {{QMessageBox::Yes, Answer::kYes},
               {QMessageBox::No, Answer::kNo},
               {QMessageBox::Cancel, Answer::kCancel}};
  for (const auto& c : cases) {
    QString yes_text;
    WhenModalOpens([&](QWidget* d) {
      auto* box = static_cast<QMessageBox*>(d);
      // Read before the click, which closes the box. The & in the expected text marks Y as the
      // shortcut key.
      yes_text = box->button(QMessageBox::Yes)->text();
      box->button(c.button)->click();
    });
    EXPECT_EQ(ui.AskYesNoCancel("保存しますか？", "Zelkov_M"), c.answer);
    EXPECT_EQ(yes_text, "はい(&Y)");
  }
}

}  // namespace
}  // namespace zelkov

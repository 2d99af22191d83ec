/*
 * Answers the core's requests for dialogs, messages, progress, clipboard and links with Qt
 * widgets, turning UTF-8 text, colours and rasters into Qt's types and back. A dialog method first
 * calls BeforeDialog, then blocks until the user answers; a cancelled choice comes back as
 * nullopt. The open and save dialogs live as long as the object, and the last accepted colour and
 * font are kept, so a later dialog starts where the former one ended. A long drawing calls
 * ShowProgress repeatedly, reads StopRequested between calls, and must finish with a negative
 * fraction to give input back to the window.
 */
#include "gui/qt_ui_services.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QCompleter>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRawFont>
#include <QRegularExpression>
#include <QTreeView>
#include <QUrl>

#include "app/startup.h"
#include "draw/text_render.h"
#include "export/picture_formats.h"
#include "gui/core_texts.h"
#include "gui/file_dialog_model.h"
#include "gui/list_form_dialog.h"
#include "gui/qt_convert.h"

namespace zelkov {

// Captions and patterns alternate in the list: "A|*.a|B|*.b" gives "A (*.a)" and "B (*.b)". Only
// the caption goes through CoreText. A last part without a partner is dropped, and an empty list
// gives no filters.
QStringList QtNameFilters(const std::string& filter_list) {
  const QStringList parts = ToQString(filter_list).split('|');
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    filters << QStringLiteral("%1 (%2)").arg(CoreText(FromQString(parts[i])), parts[i + 1]);
  }
  return filters;
}

QString DefaultSuffixOf(const QString& name_filter) {
  // Takes the first extension after the opening bracket: "(*.jpg *.jpeg)" gives "jpg". "(*.*)"
  // does not match, and the empty result means that no suffix is added to a typed name.
  static const QRegularExpression pattern(R"(\(\*\.([A-Za-z0-9]+)[ )])");
  const QRegularExpressionMatch m = pattern.match(name_filter);
  return m.hasMatch() ? m.captured(1) : QString();
}

namespace {

constexpr int kDialogWidth = 820;
constexpr int kDialogHeight = 500;

// Looks up a child by the object name Qt gives it inside its own file dialog, so the result can be
// null and callers check it.
QLineEdit* NameBox(QFileDialog& dialog) { return dialog.findChild<QLineEdit*>("fileNameEdit"); }

// A file dialog of our own widgets, in the program's language whatever the
// platform offers: its list shows names, sizes, types and dates in full columns.
std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* owner, const char* name,
                                            QFileDialog::AcceptMode mode) {
  auto dialog = std::make_unique<QFileDialog>(owner);
  dialog->setObjectName(name);
  // Must come before the lookups of child widgets: Qt's list and name box exist only in the dialog
  // that is not the platform's.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(mode);
  dialog->setViewMode(QFileDialog::Detail);
  // The dialog is the model's parent and deletes it. The model goes in before the header is set
  // up, because the number of columns in the loop below comes from it.
  dialog->setProxyModel(new FileListModel(dialog.get()));
  dialog->resize(kDialogWidth, kDialogHeight);
  if (auto* list = dialog->findChild<QTreeView*>("treeView")) {
    QHeaderView* header = list->header();
    // Otherwise the last column would take spare width too; here the name column alone gets it,
    // and the others are as wide as their contents.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column) {
      header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
  }
  return dialog;
}

// The installed family the sheet draws a font name with: a Windows face name
// from the settings ("ＭＳ Ｐ明朝") is drawn with the face it maps to, and the
// font dialog should show that face, not a substitute of its own.
QString InstalledFamily(const Font& font) {
  const QString name = ToQString(font.name);
  // An installed name is kept as it stands, in whatever case the settings spell it.
  if (QFontDatabase::families().contains(name, Qt::CaseInsensitive)) return name;
  // Loads the font file only to read the family name in it; the size of 12 has no effect on the
  // result. If the file cannot be loaded, the name from the settings is returned.
  const QRawFont raw(ToQString(ResolvedFontFile(font)), 12);
  return raw.isValid() ? raw.familyName() : name;
}

}  // namespace

// Both dialogs are children of owner_ and are also held by this object, so it must be destroyed
// before the owner, or they would be deleted twice.
QtUiServices::QtUiServices(QWidget* owner, const QString& open_folder) : owner_(owner) {
  open_dialog_ = MakeFileDialog(owner_, "OpenDialog1", QFileDialog::AcceptOpen);
  open_dialog_->setFileMode(QFileDialog::ExistingFile);
  if (!open_folder.isEmpty()) open_dialog_->setDirectory(open_folder);

  save_dialog_ = MakeFileDialog(owner_, "SaveDialog1", QFileDialog::AcceptSave);
  save_dialog_->setFileMode(QFileDialog::AnyFile);
  // Choosing an existing file asks before it is replaced. A name typed
  // without an extension gets the one of the chosen type.
  QFileDialog* save = save_dialog_.get();
  // Follows the user's changes of type while the dialog is open; RunFileDialog sets the suffix for
  // the type it opens with.
  QObject::connect(save, &QFileDialog::filterSelected, save, [save](const QString& filter) {
    save->setDefaultSuffix(DefaultSuffixOf(filter));
  });
}

// The override cursor belongs to the whole application, so a wait cursor left set here would
// outlive this object.
QtUiServices::~QtUiServices() { ResetBusy(); }

std::optional<std::string> QtUiServices::RunFileDialog(QFileDialog& dialog,
                                                       const QStringList& filters,
                                                       const FileDialogRequest& request) {
  BeforeDialog();
  QLineEdit* name_box = NameBox(dialog);
  // Read before the filters and folder are set and written back after them, so nothing they do to
  // the name box remains.
  const QString last_name = name_box ? name_box->text() : QString();
  dialog.setNameFilters(filters);
  // The index counts from 1: 2 selects filters[1]. With 0 or a number past the end, the selection
  // is left to the dialog.
  if (request.filter_index >= 1 && request.filter_index <= filters.size()) {
    dialog.selectNameFilter(filters[request.filter_index - 1]);
  }
  if (dialog.acceptMode() == QFileDialog::AcceptSave) {
    // Has to follow the filter selection above, since the suffix is taken from the selected type.
    dialog.setDefaultSuffix(DefaultSuffixOf(dialog.selectedNameFilter()));
  }
  if (!request.initial_folder.empty()) dialog.setDirectory(ToQString(request.initial_folder));
  // A request without a name offers again what the box held when the dialog was last used.
  const QString name = request.file_name.empty() ? last_name : ToQString(request.file_name);
  if (name_box) name_box->setText(name);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  // The name box's completion list belongs to the dialog; it must not stay
  // over the sheet once the dialog is gone.
  if (name_box && name_box->completer()) name_box->completer()->popup()->hide();
  if (!accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return FromQString(chosen.front());
}

std::optional<std::string> QtUiServices::ChooseOpenFile(const FileDialogRequest& request) {
  return RunFileDialog(*open_dialog_, QtNameFilters(OpenDialogFilter()), request);
}

std::optional<std::string> QtUiServices::ChooseSaveFile(const FileDialogRequest& request) {
  return RunFileDialog(*save_dialog_, QtNameFilters(SaveDialogFilter()), request);
}

std::optional<Color> QtUiServices::ChooseColor(Color initial) {
  BeforeDialog();
  // Once a colour has been accepted, `initial` no longer counts. Cancelling gives an invalid
  // colour and leaves the remembered one as it was.
  const QColor chosen = QColorDialog::getColor(ToQColor(last_color_.value_or(initial)), owner_);
  if (!chosen.isValid()) return std::nullopt;
  last_color_ = FromQColor(chosen);
  return last_color_;
}

std::optional<std::string> QtUiServices::ChooseFromList(const std::string& prompt,
                                                        const std::vector<std::string>& items) {
  BeforeDialog();
  QStringList list;
  for (const std::string& item : items) list << ToQString(item);
  bool ok = false;
  // The first item is preselected and the text cannot be edited. The answer is the item's text,
  // not its position, so equal items cannot be told apart by the caller.
  const QString chosen =
      QInputDialog::getItem(owner_, CoreText(kMainCaption), ToQString(prompt), list, 0, false, &ok);
  if (!ok) return std::nullopt;
  return chosen.toStdString();
}

// Makes a new dialog for each call, so unlike the open and save dialogs it carries over no folder
// from the last one.
std::optional<std::string> QtUiServices::ChooseFolder(const std::string& initial) {
  BeforeDialog();
  // The program's own file list, so that folders show in its language too.
  const std::unique_ptr<QFileDialog> dialog =
      MakeFileDialog(owner_, "FolderDialog1", QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  if (!initial.empty()) dialog->setDirectory(ToQString(initial));
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return FromQString(dialog->selectedFiles().front());
}

std::optional<std::vector<std::size_t>> QtUiServices::ChooseFromLists(
    const std::string& caption, const std::string& prompt, const TableGlance& table,
    const std::vector<ListQuestion>& lists) {
  BeforeDialog();
  ListFormDialog dialog(CoreText(caption), CoreText(prompt), table, lists, owner_);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Chosen();
}

std::optional<Font> QtUiServices::ChooseFont(const Font& initial) {
  BeforeDialog();
  // The dialog opens on the font last chosen in it, like the colour dialog.
  const Font& from = last_font_ ? *last_font_ : initial;
  QFont start(InstalledFamily(from));
  // Qt accepts only point sizes above zero, so a font without one opens at 10.
  start.setPointSize(from.size > 0 ? from.size : 10);
  start.setBold(from.bold);
  start.setItalic(from.italic);
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, start, owner_, tr("文字種・サイズ変更"));
  if (!ok) return std::nullopt;
  // Starts from a copy so that fields the dialog does not set keep their values. `from` may refer
  // to last_font_ itself, so last_font_ is assigned only after the last read of `from`.
  Font font = from;
  font.name = FromQString(chosen.family());
  // Qt reports -1 for a font sized in pixels; the former size then stays.
  font.size = chosen.pointSize() > 0 ? chosen.pointSize() : from.size;
  font.bold = chosen.bold();
  font.italic = chosen.italic();
  last_font_ = font;
  return font;
}

void QtUiServices::ShowMessage(const std::string& text, const std::string& caption,
                               MessageKind kind) {
  BeforeDialog();
  const auto icon = kind == MessageKind::kError     ? QMessageBox::Critical
                    : kind == MessageKind::kWarning ? QMessageBox::Warning
                                                    : QMessageBox::Information;
  QMessageBox box(icon, CoreText(caption), CoreText(text), QMessageBox::Ok, owner_);
  box.exec();
}

Answer QtUiServices::AskYesNoCancel(const std::string& text, const std::string& caption) {
  BeforeDialog();
  QMessageBox box(QMessageBox::Question, CoreText(caption), CoreText(text),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, owner_);
  box.setObjectName("QuestionBox");
  box.button(QMessageBox::Yes)->setText(tr("はい(&Y)"));
  box.button(QMessageBox::No)->setText(tr("いいえ(&N)"));
  box.button(QMessageBox::Cancel)->setText(tr("キャンセル"));
  box.setDefaultButton(QMessageBox::Yes);
  // Esc and the title bar's close button count as Cancel, so leaving the box is never taken for a
  // yes or no.
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return Answer::kYes;
    case QMessageBox::No:
      return Answer::kNo;
    default:
      return Answer::kCancel;
  }
}

// Calls nest, as Qt stacks override cursors and needs one restore for each set. After true, true,
// false the depth is 1 and the wait cursor still shows. A surplus false does nothing, so it cannot
// remove a cursor set elsewhere.
void QtUiServices::SetBusy(bool busy) {
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++busy_depth_;
  } else if (busy_depth_ > 0) {
    QApplication::restoreOverrideCursor();
    --busy_depth_;
  }
}

namespace {

// Keeps user input away from the window while a drawing runs between event
// loop turns: only Esc gets through, as a request to stop.
class DrawingInputGuard : public QObject {
 public:
  // Holds a reference to the service's own flag, so the flag must outlive the guard.
  explicit DrawingInputGuard(bool& stop_requested) : stop_requested_(stop_requested) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) stop_requested_ = true;
        // Returning true stops the event here, so even Esc does not reach the widget; it only sets
        // the flag.
        return true;
      case QEvent::ShortcutOverride:
        // Taken as the widget's own key, so that no shortcut (Esc closing a
        // panel, Ctrl+Q) runs in the middle of the drawing and the key
        // comes here as a key press.
        event->accept();
        return true;
      case QEvent::Shortcut:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::Drop:
      // Swallowed too, so the window cannot be closed while the drawing is still running inside
      // it.
      case QEvent::Close:
        return true;
      // Painting, timers and the rest go through, which lets the progress text appear.
      default:
        return QObject::eventFilter(watched, event);
    }
  }

 private:
  bool& stop_requested_;
};

}  // namespace

void QtUiServices::ShowProgress(double fraction) {
  if (fraction < 0) {
    // Destroying the guard also removes it from the application's event filters.
    input_guard_.reset();
    if (progress_label_) progress_label_->hide();
    // Cleared for the next drawing, so a caller must read StopRequested before it ends the
    // progress.
    stop_requested_ = false;
    return;
  }
  if (!input_guard_) {
    input_guard_ = std::make_unique<DrawingInputGuard>(stop_requested_);
    // Installed on the application, so it sees the events of all its windows, and only once per
    // drawing, at the first call.
    qApp->installEventFilter(input_guard_.get());
  }
  // Without an owner or a status bar there is no text, but the guard and the event processing
  // still work.
  QWidget* bar = owner_ ? owner_->findChild<QWidget*>("StatusBar1") : nullptr;
  if (bar && !progress_label_) {
    progress_label_ = new QLabel(bar);
    progress_label_->setAutoFillBackground(true);
  }
  if (progress_label_) {
    // Set again on each call, since the bar may have been resized between two of them.
    progress_label_->setGeometry(progress_label_->parentWidget()->rect());
    // The percentage is cut, not rounded: 0.456 shows 45.
    progress_label_->setText(tr(" 描画中… %1%   Esc で中止").arg(static_cast<int>(fraction * 100)));
    progress_label_->show();
    progress_label_->raise();
  }
  // User input is included here, as this is where a waiting Esc reaches the guard. Timers and
  // other handlers can run inside this call as well.
  QCoreApplication::processEvents();
}

bool QtUiServices::StopRequested() { return stop_requested_; }

void QtUiServices::KeepResponsive() {
  // Input events stay queued rather than lost; an Esc pressed meanwhile is seen at the next
  // ShowProgress.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtUiServices::ResetBusy() {
  while (busy_depth_ > 0) SetBusy(false);
}

std::optional<std::string> QtUiServices::ClipboardText() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || !data->hasText()) return std::nullopt;
  return FromQString(data->text());
}

void QtUiServices::SetClipboardPicture(const Raster& picture) {
  QGuiApplication::clipboard()->setImage(ToQImage(picture));
}

void QtUiServices::SetClipboardSheet(const Raster& picture, const std::string& svg) {
  auto* data = new QMimeData;
  // Both forms go into one data object because setting the clipboard replaces its former content.
  // The pasting program takes the form it knows; with an empty `svg` only the picture is offered.
  data->setImageData(ToQImage(picture));
  if (!svg.empty()) {
    data->setData("image/svg+xml", QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
  }
  // The clipboard takes ownership of `data`, so it is not deleted here.
  QGuiApplication::clipboard()->setMimeData(data);
}

bool QtUiServices::OpenUrl(const std::string& url) {
  const QString address = ToQString(url);
  // A file's path may hold "#", "?" or blanks, which a URL must escape.
  constexpr int kFileScheme = 7;  // "file://"
  const QUrl target =
      address.startsWith("file://") ? QUrl::fromLocalFile(address.mid(kFileScheme)) : QUrl(address);
  return QDesktopServices::openUrl(target);
}

}  // namespace zelkov

#include "gui/qt_ui_services.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QRawFont>
#include <QUrl>

#include "app/startup.h"
#include "gui/qt_convert.h"
#include "platform/text_render.h"

namespace zelkov {

QStringList QtNameFilters(const char* filter_list) {
  const QStringList parts = QString::fromUtf8(filter_list).split('|');
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    filters << QStringLiteral("%1 (%2)").arg(parts[i], parts[i + 1]);
  }
  return filters;
}

namespace {

// The installed family the sheet draws a font name with: a Windows face name
// from the settings ("ＭＳ Ｐ明朝") is drawn with the face it maps to, and the
// font dialog should show that face, not a substitute of its own.
QString InstalledFamily(const Font& font) {
  const QString name = ToQString(font.name);
  if (QFontDatabase::families().contains(name, Qt::CaseInsensitive)) return name;
  const QRawFont raw(ToQString(ResolvedFontFile(font)), 12);
  return raw.isValid() ? raw.familyName() : name;
}

}  // namespace

QtUiServices::QtUiServices(QWidget* owner) : owner_(owner) {}

QtUiServices::~QtUiServices() { ResetBusy(); }

std::optional<std::string> QtUiServices::RunFileDialog(QFileDialog& dialog,
                                                       const QStringList& filters,
                                                       const FileDialogRequest& request) {
  dialog.setNameFilters(filters);
  if (request.filter_index >= 1 && request.filter_index <= filters.size()) {
    dialog.selectNameFilter(filters[request.filter_index - 1]);
  }
  if (!request.initial_folder.empty()) dialog.setDirectory(ToQString(request.initial_folder));
  if (!request.file_name.empty()) dialog.selectFile(ToQString(request.file_name));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return FromQString(chosen.front());
}

std::optional<std::string> QtUiServices::ChooseOpenFile(const FileDialogRequest& request) {
  if (!open_dialog_) {
    open_dialog_ = std::make_unique<QFileDialog>(owner_);
    open_dialog_->setObjectName("OpenDialog1");
    open_dialog_->setAcceptMode(QFileDialog::AcceptOpen);
    open_dialog_->setFileMode(QFileDialog::ExistingFile);
    open_dialog_->setOption(QFileDialog::DontUseNativeDialog);
  }
  return RunFileDialog(*open_dialog_, QtNameFilters(kFileFilter), request);
}

std::optional<std::string> QtUiServices::ChooseSaveFile(const FileDialogRequest& request) {
  if (!save_dialog_) {
    save_dialog_ = std::make_unique<QFileDialog>(owner_);
    save_dialog_->setObjectName("SaveDialog1");
    save_dialog_->setAcceptMode(QFileDialog::AcceptSave);
    save_dialog_->setFileMode(QFileDialog::AnyFile);
    // The name is saved as entered: no extension added, an existing file
    // replaced without asking.
    save_dialog_->setOption(QFileDialog::DontUseNativeDialog);
    save_dialog_->setOption(QFileDialog::DontConfirmOverwrite);
    save_dialog_->setDefaultSuffix(QString());
  }
  return RunFileDialog(*save_dialog_, QtNameFilters(kSaveFileFilter), request);
}

std::optional<Color> QtUiServices::ChooseColor(Color initial) {
  const QColor chosen = QColorDialog::getColor(ToQColor(last_color_.value_or(initial)), owner_);
  if (!chosen.isValid()) return std::nullopt;
  last_color_ = FromQColor(chosen);
  return last_color_;
}

std::optional<std::string> QtUiServices::ChooseFromList(const std::string& prompt,
                                                        const std::vector<std::string>& items) {
  QStringList list;
  for (const std::string& item : items) list << ToQString(item);
  bool ok = false;
  const QString chosen = QInputDialog::getItem(owner_, ToQString(kMainCaption), ToQString(prompt),
                                               list, 0, false, &ok);
  if (!ok) return std::nullopt;
  return chosen.toStdString();
}

std::optional<std::string> QtUiServices::ChooseFolder(const std::string& initial) {
  const QString folder = QFileDialog::getExistingDirectory(owner_, QString(), ToQString(initial));
  if (folder.isEmpty()) return std::nullopt;
  return folder.toStdString();
}

std::optional<Font> QtUiServices::ChooseFont(const Font& initial) {
  // The dialog opens on the font last chosen in it, like the colour dialog.
  const Font& from = last_font_ ? *last_font_ : initial;
  QFont start(InstalledFamily(from));
  start.setPointSize(from.size > 0 ? from.size : 10);
  start.setBold(from.bold);
  start.setItalic(from.italic);
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, start, owner_, "文字種・サイズ変更");
  if (!ok) return std::nullopt;
  Font font = from;
  font.name = FromQString(chosen.family());
  font.size = chosen.pointSize() > 0 ? chosen.pointSize() : from.size;
  font.bold = chosen.bold();
  font.italic = chosen.italic();
  last_font_ = font;
  return font;
}

void QtUiServices::ShowMessage(const std::string& text, const std::string& caption,
                               MessageKind kind) {
  const auto icon = kind == MessageKind::kError     ? QMessageBox::Critical
                    : kind == MessageKind::kWarning ? QMessageBox::Warning
                                                    : QMessageBox::Information;
  QMessageBox box(icon, ToQString(caption), ToQString(text), QMessageBox::Ok, owner_);
  box.exec();
}

void QtUiServices::SetBusy(bool busy) {
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++busy_depth_;
  } else if (busy_depth_ > 0) {
    QApplication::restoreOverrideCursor();
    --busy_depth_;
  }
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
  data->setImageData(ToQImage(picture));
  if (!svg.empty()) {
    data->setData("image/svg+xml", QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
  }
  QGuiApplication::clipboard()->setMimeData(data);
}

bool QtUiServices::OpenUrl(const std::string& url) {
  return QDesktopServices::openUrl(QUrl(ToQString(url)));
}

}  // namespace zelkov

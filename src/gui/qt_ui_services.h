#pragma once
#include <QCoreApplication>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui_services.h"

class QFileDialog;
class QLabel;

namespace zelkov {

// "name|*.a|name|*.b" as Qt name filters "name (*.a)", "name (*.b)". The
// open dialog's list is OpenDialogFilter(), the save dialog's SaveDialogFilter().
QStringList QtNameFilters(const std::string& filter_list);

// The extension a save dialog's name filter gives a name typed without one:
// "PNGファイル (*.png)" gives "png", one of several endings the first
// ("打点データ (*.geojson *.csv)": "geojson"); a filter of every file none.
QString DefaultSuffixOf(const QString& name_filter);

// The user interface services on Qt widgets. The open and the save dialog
// each stay one object for the program's run, so a dialog opened without an
// initial folder shows the folder of its last use, and one opened without a
// proposed name keeps what its name box last held. The open dialog first
// shows `open_folder`.
class QtUiServices : public UiServices {
  Q_DECLARE_TR_FUNCTIONS(QtUiServices)

 public:
  explicit QtUiServices(QWidget* owner, const QString& open_folder = QString());
  ~QtUiServices() override;

  std::optional<std::string> ChooseOpenFile(const FileDialogRequest& request) override;
  std::optional<std::string> ChooseSaveFile(const FileDialogRequest& request) override;
  std::optional<Color> ChooseColor(Color initial) override;
  std::optional<Font> ChooseFont(const Font& initial) override;
  std::optional<std::string> ChooseFromList(const std::string& prompt,
                                            const std::vector<std::string>& items) override;
  std::optional<std::string> ChooseFolder(const std::string& initial) override;
  std::optional<std::vector<std::size_t>> ChooseFromLists(
      const std::string& caption, const std::string& prompt, const TableGlance& table,
      const std::vector<ListQuestion>& lists) override;
  void ShowMessage(const std::string& text, const std::string& caption, MessageKind kind) override;
  Answer AskYesNoCancel(const std::string& text, const std::string& caption) override;
  void SetBusy(bool busy) override;
  std::optional<std::string> ClipboardText() override;
  void SetClipboardPicture(const Raster& picture) override;
  void SetClipboardSheet(const Raster& picture, const std::string& svg) override;
  bool OpenUrl(const std::string& url) override;
  // Shown over the status bar; while it shows, the window takes no input
  // but Esc, which asks the drawing to stop.
  void ShowProgress(double fraction) override;
  bool StopRequested() override;
  // Paints and runs timers, keeping the user's input for after the command.
  void KeepResponsive() override;

  // Drops every busy cursor still shown.
  void ResetBusy();

 private:
  std::optional<std::string> RunFileDialog(QFileDialog& dialog, const QStringList& filters,
                                           const FileDialogRequest& request);

  QPointer<QWidget> owner_;
  std::unique_ptr<QFileDialog> open_dialog_;
  std::unique_ptr<QFileDialog> save_dialog_;
  std::optional<Color> last_color_;
  std::optional<Font> last_font_;
  int busy_depth_ = 0;
  std::unique_ptr<QObject> input_guard_;  // set while progress shows
  QPointer<QLabel> progress_label_;
  bool stop_requested_ = false;
};

}  // namespace zelkov

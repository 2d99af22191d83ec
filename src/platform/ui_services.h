#pragma once
#include <cstddef>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/font.h"

namespace zelkov {

// A picture for the clipboard; the drawing layer defines it.
class Raster;

// One entry of the file dialogs' filter list, numbered from 1.
enum FileFilterIndex {
  kFilterIni = 1,
  kFilterMdt = 2,
  kFilterGrd = 3,
  kFilterPng = 4,
  kFilterAll = 5
};

// One entry of a dialog's file type list: its number in the list (from 1),
// its name and its patterns.
struct DialogEntry {
  int entry;
  const char* name;
  const char* patterns;
};

// The open dialog's entries, in their order.
inline constexpr DialogEntry kOpenDialogFiles[] = {
    {kFilterIni, "設定ファイル", "*.ini"},
    {kFilterMdt, "三面図ファイル", "*.mdt"},
    {kFilterGrd, "分布データ", "*.grd *.csv *.tsv *.txt"},
    {kFilterPng, "背景地図", "*.png"},
    {kFilterAll, "その他", "*.*"}};

static_assert(
    [] {
      for (std::size_t i = 0; i < std::size(kOpenDialogFiles); ++i) {
        if (kOpenDialogFiles[i].entry != static_cast<int>(i) + 1) return false;
      }
      return true;
    }(),
    "the open dialog's entries are numbered by their place in the list");

// The open dialog's list as "name|patterns|name|patterns...".
inline std::string OpenDialogFilter() {
  std::string list;
  for (const DialogEntry& e : kOpenDialogFiles) {
    list += std::string(list.empty() ? "" : "|") + e.name + "|" + e.patterns;
  }
  return list;
}

// The save dialog's entries for files that are no pictures. Each picture
// format brings its own (export/picture_formats.h, whose SaveDialogFilter
// makes the whole list): EMF 2, PNG 3, PDF 7, SVG 8.
enum SaveEntryIndex {
  kSaveEntryIni = 1,
  kSaveEntryAll = 4,
  kSaveEntryGrd = 5,
  kSaveEntryPoints = 6
};
inline constexpr DialogEntry kSaveDialogFiles[] = {
    {kSaveEntryIni, "設定ファイル", "*.ini"},
    {kSaveEntryAll, "その他", "*.*"},
    {kSaveEntryGrd, "分布データ", "*.grd"},
    {kSaveEntryPoints, "打点データ", "*.geojson *.csv"}};

// What a message box says by its icon.
enum class MessageKind { kInformation, kWarning, kError };

struct FileDialogRequest {
  int filter_index = kFilterAll;  // 1-based into the dialog's list
  std::string initial_folder;     // empty: as left by the dialog's last use
  std::string file_name;          // text proposed in the name box; empty: what it last held
};

// One list of a form of lists: its caption, its items, and the item chosen
// when the form opens.
struct ListQuestion {
  std::string caption;
  std::vector<std::string> items;
  std::size_t chosen = 0;
};

// A table shown to look at while choosing: its headings and first rows.
struct TableGlance {
  std::vector<std::string> headings;
  std::vector<std::vector<std::string>> rows;
};

// The answer to a yes/no/cancel question.
enum class Answer { kYes, kNo, kCancel };

// What commands ask of the user interface: dialogs, messages, the busy
// cursor, the clipboard and the browser. The window implements it with Qt,
// tests with scripted answers, the command line answers every dialog with
// cancel and writes messages to standard error.
class UiServices {
 public:
  virtual ~UiServices() = default;

  // Each dialog returns nothing when the user cancels.
  virtual std::optional<std::string> ChooseOpenFile(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> ChooseSaveFile(const FileDialogRequest& request) = 0;
  virtual std::optional<Color> ChooseColor(Color initial) = 0;
  virtual std::optional<Font> ChooseFont(const Font& initial) = 0;
  // One of `items`, asked with `prompt`; a folder, starting in `initial`.
  // Without such dialogs (the command line) they answer cancel.
  virtual std::optional<std::string> ChooseFromList(const std::string& prompt,
                                                    const std::vector<std::string>& items) {
    (void)prompt, (void)items;
    return std::nullopt;
  }
  virtual std::optional<std::string> ChooseFolder(const std::string& initial) {
    (void)initial;
    return std::nullopt;
  }
  // Several lists answered together, under `prompt` and below `table`: the
  // item chosen in each list, in their order. Cancel by default.
  virtual std::optional<std::vector<std::size_t>> ChooseFromLists(
      const std::string& caption, const std::string& prompt, const TableGlance& table,
      const std::vector<ListQuestion>& lists) {
    (void)caption, (void)prompt, (void)table, (void)lists;
    return std::nullopt;
  }

  virtual void ShowMessage(const std::string& text, const std::string& caption,
                           MessageKind kind) = 0;
  // A question answered yes, no or cancel (closing the question cancels).
  virtual Answer AskYesNoCancel(const std::string& text, const std::string& caption) = 0;

  virtual void SetBusy(bool busy) = 0;

  virtual std::optional<std::string> ClipboardText() = 0;
  virtual void SetClipboardPicture(const Raster& picture) = 0;
  // The sheet on the clipboard: the picture, and beside it the same sheet as
  // an SVG document (image/svg+xml) when `svg` is not empty. Without a
  // clipboard that takes several forms, the picture alone.
  virtual void SetClipboardSheet(const Raster& picture, const std::string& svg) {
    (void)svg;
    SetClipboardPicture(picture);
  }

  // False when no browser could be started.
  virtual bool OpenUrl(const std::string& url) = 0;

  // How far a long drawing has got, from 0 to 1; ProgressMeter calls it only
  // once the drawing has run a while, and then now and then. A negative
  // value ends the display.
  virtual void ShowProgress(double fraction) { (void)fraction; }
  // Whether the user asked the drawing under way to stop.
  virtual bool StopRequested() { return false; }
  // Called now and then while a command runs, before and between progress
  // displays: the window repaints and keeps the user's input for later.
  virtual void KeepResponsive() {}

  // Called before every dialog, question and message opens, so that the
  // window can show the state the command has reached (a board the drawing
  // has hidden, say) behind it.
  void SetBeforeDialog(std::function<void()> hook) { before_dialog_ = std::move(hook); }

 protected:
  void BeforeDialog() const {
    if (before_dialog_) before_dialog_();
  }

 private:
  std::function<void()> before_dialog_;
};

// Shows the busy cursor for its lifetime, however the command ends.
class BusyCursor {
 public:
  explicit BusyCursor(UiServices& ui) : ui_(ui) { ui_.SetBusy(true); }
  ~BusyCursor() { ui_.SetBusy(false); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  UiServices& ui_;
};

}  // namespace zelkov

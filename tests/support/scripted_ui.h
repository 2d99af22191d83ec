#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "draw/raster.h"
#include "platform/ui_services.h"

namespace zelkov {

// A UiServices that answers from scripts and records what was asked.
class ScriptedUi : public UiServices {
 public:
  std::deque<std::optional<std::string>> open_answers;  // empty: cancel
  std::deque<std::optional<std::string>> save_answers;
  std::optional<Color> color_answer;
  std::optional<Font> font_answer;
  std::optional<std::string> list_answer, folder_answer;
  std::vector<std::string> list_items;  // what the last list offered
  // Answers of forms of lists (empty: cancel), and what each form asked.
  std::deque<std::optional<std::vector<std::size_t>>> lists_answers;
  std::vector<std::vector<ListQuestion>> list_forms;
  std::vector<TableGlance> glances;
  bool url_opens = true;
  std::deque<Answer> answers;  // empty: cancel
  // Called as each dialog opens, to look at the window behind it.
  std::function<void()> on_dialog;

  std::vector<FileDialogRequest> open_requests, save_requests;
  std::vector<std::string> messages, questions;
  std::vector<MessageKind> kinds;
  std::vector<std::string> opened_urls;
  int busy_depth = 0;
  int busy_changes = 0;

  std::optional<std::string> ChooseOpenFile(const FileDialogRequest& r) override {
    Opening();
    open_requests.push_back(r);
    return Next(open_answers);
  }
  std::optional<std::string> ChooseSaveFile(const FileDialogRequest& r) override {
    Opening();
    save_requests.push_back(r);
    return Next(save_answers);
  }
  std::optional<Color> ChooseColor(Color) override { return color_answer; }
  std::optional<Font> ChooseFont(const Font&) override { return font_answer; }
  std::optional<std::string> ChooseFromList(const std::string&,
                                            const std::vector<std::string>& items) override {
    list_items = items;
    return list_answer;
  }
  std::optional<std::string> ChooseFolder(const std::string&) override { return folder_answer; }
  std::optional<std::vector<std::size_t>> ChooseFromLists(
      const std::string&, const std::string&, const TableGlance& table,
      const std::vector<ListQuestion>& lists) override {
    Opening();
    list_forms.push_back(lists);
    glances.push_back(table);
    if (lists_answers.empty()) return std::nullopt;
    // The vector is moved out on its own: g++ 12 at -O1 takes a copy of the
    // whole optional for a use of uninitialised memory.
    const bool answered = lists_answers.front().has_value();
    std::vector<std::size_t> a =
        answered ? std::move(*lists_answers.front()) : std::vector<std::size_t>{};
    lists_answers.pop_front();
    if (!answered) return std::nullopt;
    return a;
  }
  void ShowMessage(const std::string& text, const std::string& caption, MessageKind kind) override {
    Opening();
    kinds.push_back(kind);
    messages.push_back(caption + ": " + text);
  }
  Answer AskYesNoCancel(const std::string& text, const std::string&) override {
    Opening();
    questions.push_back(text);
    if (answers.empty()) return Answer::kCancel;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  void SetBusy(bool busy) override {
    busy_depth += busy ? 1 : -1;
    ++busy_changes;
  }
  std::optional<std::string> ClipboardText() override { return clipboard_text; }
  void SetClipboardPicture(const Raster& picture) override { clipboard_picture = picture; }
  void SetClipboardSheet(const Raster& picture, const std::string& svg) override {
    clipboard_picture = picture;
    clipboard_svg = svg;
  }
  bool OpenUrl(const std::string& url) override {
    opened_urls.push_back(url);
    return url_opens;
  }

  // Progress shown, and the number of looks at StopRequested after which
  // it answers yes (negative: never).
  void ShowProgress(double fraction) override { progress.push_back(fraction); }
  // The count moves only while stop_after is not negative, because && ends at the first test. With
  // stop_after = 2 the calls compare 0, 1 and 2, so the third is the first to answer yes.
  bool StopRequested() override { return stop_after >= 0 && stop_checks++ >= stop_after; }
  std::vector<double> progress;
  int stop_after = -1;
  int stop_checks = 0;

  std::optional<std::string> clipboard_text;
  Raster clipboard_picture;
  std::string clipboard_svg;

 private:
  void Opening() {
    BeforeDialog();
    if (on_dialog) on_dialog();
  }
  // An entry holding nullopt cancels one dialog in the middle of a script; once the entries run
  // out, further dialogs are cancelled too.
  static std::optional<std::string> Next(std::deque<std::optional<std::string>>& answers) {
    if (answers.empty()) return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
};

}  // namespace zelkov

#pragma once
// A UiServices that answers every dialog at once from a seeded generator and
// keeps what was asked and answered, for the stress test's log.
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui_services.h"

namespace zelkov {

class RandomUi : public UiServices {
 public:
  // Answers a file dialog; `save` tells the save dialog from the open one.
  using FileChooser =
      std::function<std::optional<std::string>(const FileDialogRequest& request, bool save)>;

  RandomUi(std::mt19937& rng, FileChooser choose_file)
      : rng_(rng), choose_file_(std::move(choose_file)) {}

  // Answers the next open dialogs get before any random one.
  std::deque<std::string> forced_open;
  // When set, every question gets this answer instead of a random one.
  std::optional<Answer> forced_answer;
  std::optional<std::string> clipboard_text;

  std::vector<std::string> messages;
  std::vector<MessageKind> kinds;
  // What the current command asked of the user, cleared by the test.
  std::vector<std::string> events;
  int busy_depth = 0;
  int clipboard_pictures = 0;

  std::optional<std::string> ChooseOpenFile(const FileDialogRequest& r) override {
    std::optional<std::string> answer;
    if (!forced_open.empty()) {
      answer = forced_open.front();
      forced_open.pop_front();
    } else {
      answer = choose_file_(r, false);
    }
    Log("open", r, answer);
    return answer;
  }
  std::optional<std::string> ChooseSaveFile(const FileDialogRequest& r) override {
    const auto answer = choose_file_(r, true);
    Log("save", r, answer);
    return answer;
  }
  std::optional<Color> ChooseColor(Color) override {
    if (Roll(3) == 0) {
      events.push_back("colour: cancel");
      return std::nullopt;
    }
    const Color c = static_cast<Color>(rng_() & 0xFFFFFFu);
    events.push_back("colour: " + std::to_string(c));
    return c;
  }
  // A table's columns: now and then cancelled, else any item of each list.
  std::optional<std::vector<std::size_t>> ChooseFromLists(
      const std::string&, const std::string&, const TableGlance&,
      const std::vector<ListQuestion>& lists) override {
    if (Roll(4) == 0) {
      events.push_back("lists: cancel");
      return std::nullopt;
    }
    std::vector<std::size_t> chosen;
    std::string shown = "lists:";
    for (const ListQuestion& list : lists) {
      chosen.push_back(Roll(3) == 0 || list.items.empty() ? list.chosen : Roll(list.items.size()));
      shown += " " + std::to_string(chosen.back());
    }
    events.push_back(shown);
    return chosen;
  }
  std::optional<Font> ChooseFont(const Font& initial) override {
    if (Roll(3) == 0) {
      events.push_back("font: cancel");
      return std::nullopt;
    }
    static const char* const kNames[] = {
        "IPAGothic",  "IPAMincho", "ＭＳ Ｐ明朝", "ＭＳ ゴシック", "DejaVu Sans",
        "NoSuchFace", "",          "桜🌸"};
    Font font = initial;
    font.name = kNames[Roll(std::size(kNames))];
    // Mostly ordinary sizes, some up to 100 points. (Larger ones are taken
    // too, but every axis label is drawn in an opaque box of that size: with
    // thousands of ticks that is seconds of work asked for.)
    font.size = Roll(10) < 7 ? 6 + Roll(19) : 1 + Roll(100);
    font.bold = Roll(2) == 0;
    font.italic = Roll(4) == 0;
    events.push_back("font: '" + font.name + "' " + std::to_string(font.size));
    return font;
  }
  void ShowMessage(const std::string& text, const std::string& caption, MessageKind kind) override {
    kinds.push_back(kind);
    messages.push_back(caption + ": " + text);
    events.push_back("message: " + messages.back());
  }
  Answer AskYesNoCancel(const std::string& text, const std::string&) override {
    static const Answer kAnswers[] = {Answer::kYes, Answer::kNo, Answer::kCancel};
    static const char* const kNames[] = {"yes", "no", "cancel"};
    const unsigned i = forced_answer ? static_cast<unsigned>(*forced_answer) : Roll(3);
    events.push_back("question '" + text + "': " + kNames[i]);
    return kAnswers[i];
  }
  void SetBusy(bool busy) override { busy_depth += busy ? 1 : -1; }
  std::optional<std::string> ClipboardText() override { return clipboard_text; }
  void SetClipboardPicture(const Raster&) override { ++clipboard_pictures; }
  bool OpenUrl(const std::string& url) override {
    const bool opened = Roll(2) == 0;
    events.push_back("url: " + url + (opened ? " opened" : " failed"));
    return opened;
  }

 private:
  unsigned Roll(std::size_t n) {
    return static_cast<unsigned>(std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_));
  }
  void Log(const char* kind, const FileDialogRequest& r, const std::optional<std::string>& a) {
    std::string e =
        std::string(kind) + "(" + std::to_string(r.filter_index) + ", '" + r.file_name + "'): ";
    e += a ? "'" + a->substr(0, 200) + (a->size() > 200 ? "...'" : "'") : "cancel";
    events.push_back(e);
  }

  std::mt19937& rng_;
  FileChooser choose_file_;
};

}  // namespace zelkov

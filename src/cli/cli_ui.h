#pragma once
#include <unistd.h>

#include <cmath>
#include <iostream>

#include "platform/ui_services.h"
#include "text/catalogue.h"

namespace zelkov {

// The command line's user interface: every dialog is cancelled, a question
// about unsaved work is answered "discard" (no), messages go to standard
// error, there is no cursor, clipboard or browser. The progress of a long
// drawing is one line on standard error that rewrites itself, shown only
// when standard error is a terminal.
class CliUi : public UiServices {
 public:
  explicit CliUi(std::ostream& err = std::cerr, bool show_progress = isatty(STDERR_FILENO) == 1)
      : err_(err), show_progress_(show_progress) {}

  std::optional<std::string> ChooseOpenFile(const FileDialogRequest&) override { return {}; }
  std::optional<std::string> ChooseSaveFile(const FileDialogRequest&) override { return {}; }
  std::optional<Color> ChooseColor(Color) override { return {}; }
  std::optional<Font> ChooseFont(const Font&) override { return {}; }
  void ShowMessage(const std::string& text, const std::string&, MessageKind kind) override {
    EndProgressLine();
    err_ << "zelkov: " << (kind == MessageKind::kWarning ? Tr("警告: ") : "") << text << '\n';
  }
  Answer AskYesNoCancel(const std::string&, const std::string&) override { return Answer::kNo; }
  void SetBusy(bool) override {}
  std::optional<std::string> ClipboardText() override { return {}; }
  void SetClipboardPicture(const Raster&) override {}
  bool OpenUrl(const std::string&) override { return false; }

  void ShowProgress(double fraction) override {
    if (!show_progress_) return;
    if (fraction < 0) return EndProgressLine();
    err_ << "\rzelkov: plotting " << static_cast<int>(std::floor(fraction * 100)) << "%"
         << std::flush;
    progress_shown_ = true;
  }

 private:
  // Clears the progress line, so that what follows starts at the left edge.
  void EndProgressLine() {
    if (!progress_shown_) return;
    err_ << "\r\033[K" << std::flush;
    progress_shown_ = false;
  }

  std::ostream& err_;
  bool show_progress_;
  bool progress_shown_ = false;
};

}  // namespace zelkov

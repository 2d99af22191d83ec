#pragma once
#include <iostream>

#include "platform/ui_services.h"

namespace zelkov {

// The command line's user interface: every dialog is cancelled, a question
// about unsaved work is answered "discard" (no), messages go to standard
// error, there is no cursor, clipboard or browser.
class CliUi : public UiServices {
 public:
  std::optional<std::string> ChooseOpenFile(const FileDialogRequest&) override { return {}; }
  std::optional<std::string> ChooseSaveFile(const FileDialogRequest&) override { return {}; }
  std::optional<Color> ChooseColor(Color) override { return {}; }
  std::optional<Font> ChooseFont(const Font&) override { return {}; }
  void ShowMessage(const std::string& text, const std::string&, MessageKind kind) override {
    std::cerr << "zelkov: " << (kind == MessageKind::kWarning ? "警告: " : "") << text << '\n';
  }
  Answer AskYesNoCancel(const std::string&, const std::string&) override { return Answer::kNo; }
  void SetBusy(bool) override {}
  std::optional<std::string> ClipboardText() override { return {}; }
  void SetClipboardPicture(const Raster&) override {}
  bool OpenUrl(const std::string&) override { return false; }
};

}  // namespace zelkov

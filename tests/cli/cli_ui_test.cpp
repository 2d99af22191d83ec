/*
 * Drives a terminal and a non-terminal CliUi through the same calls and compares the exact text
 * each one wrote.
 */
#include "cli/cli_ui.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zelkov {
namespace {

TEST(CliUi, ProgressIsOneLineThatRewritesItselfOnATerminalOnly) {
  std::ostringstream terminal, file;
  CliUi on(terminal, true), off(file, false);
  for (UiServices* ui : {static_cast<UiServices*>(&on), static_cast<UiServices*>(&off)}) {
    ui->ShowProgress(0.25);
    // 0.999 must print as 99%: the percentage is cut, not rounded, so 100% waits for a full 1.
    ui->ShowProgress(0.999);
    ui->ShowMessage("読めません", "エラー", MessageKind::kError);
    ui->ShowProgress(1);
    ui->ShowProgress(-1);
    ui->ShowProgress(-1);
  }
  EXPECT_EQ(terminal.str(),
            "\rzelkov: plotting 25%\rzelkov: plotting 99%\r\033[Kzelkov: 読めません\n"
            "\rzelkov: plotting 100%\r\033[K")
      << "a message first clears the line; ending twice clears once";
  EXPECT_EQ(file.str(), "zelkov: 読めません\n");
}

}  // namespace
}  // namespace zelkov

/*
 * Checks when the program asks before settings or typed data are lost, and what the answers lead
 * to. The settings tests start a form, alter it and look at SettingsChanged and
 * ConfirmSettingsMayGo; the editor tests set the Modified flag and run commands that load a file
 * over the text. ScriptedUi supplies the answers and records the questions, while the last test
 * uses the real command-line CliUi, which answers by itself.
 */
#include "app/unsaved_work.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "app/draw_map.h"
#include "app/plot_commands.h"
#include "app/settings_commands.h"
#include "app/startup.h"
#include "cli/cli_ui.h"
#include "settings/settings_file.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace zelkov {
namespace {

// Returns the file's exact bytes, or an empty string if it cannot be opened.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The comparison is with the values last read or written. An absent file must not make a fresh
// form look changed, or every first start would end in a question.
TEST(UnsavedSettings, AFileJustReadOrWrittenNeedsNoQuestion) {
  TempDir dir;
  for (const bool file_exists : {true, false}) {
    const std::string ini = dir.Path(file_exists ? "z.ini" : "absent.ini");
    if (file_exists) dir.Write("z.ini", "[DataFile]\r\nTitle=蛾類\r\n[Map]\r\nSheetSize=2\r\n");
    MainForm form;
    ScriptedUi ui;
    StartForm(form, "", ini);
    EXPECT_FALSE(SettingsChanged(form)) << file_exists;
    EXPECT_TRUE(ConfirmSettingsMayGo(form, ui));
    EXPECT_TRUE(ui.questions.empty()) << "defaults of an absent file count as saved";
  }
  MainForm form;
  StartForm(form, "", dir.Path("z.ini"));
  form.board.EditTitle = "changed";
  // The settings go to own.ini, not to the file that was loaded, and they still count as saved
  // afterwards.
  QuitBtnClick(form, dir.Path("own.ini"));
  EXPECT_FALSE(SettingsChanged(form)) << "quitting wrote them";
}

// A fresh form is started for each entry and altered in one place, so a kind of setting left out
// of the comparison fails under its own label.
TEST(UnsavedSettings, EveryKindOfSettingCountsAsAChange) {
  const std::pair<const char*, std::function<void(MainForm&)>> changes[] = {
      {"board edit", [](MainForm& f) { f.board.EditGX1 = "130"; }},
      {"board radio", [](MainForm& f) { f.board.MapType.Check(1); }},
      {"line colour", [](MainForm& f) { f.board.MshColorBtn.FontColor = 0x0000FF; }},
      {"legend size", [](MainForm& f) { f.legend.Row(2).SizeText = "9"; }},
      {"legend swatch", [](MainForm& f) { f.legend.Row(6).SwatchColor = 0x123456; }},
      {"legend switch", [](MainForm& f) { f.legend.ShowLegend = false; }},
      {"sheet font", [](MainForm& f) { f.sheet_font.name = "IPAGothic"; }},
  };
  for (const auto& [what, change] : changes) {
    MainForm form;
    StartForm(form, "", "");
    change(form);
    EXPECT_TRUE(SettingsChanged(form)) << what;
  }
}

TEST(UnsavedSettings, TheQuestionOnClosingIsAnsweredEachWay) {
  TempDir dir;
  const std::string ini = dir.Write("z.ini", "[DataFile]\r\nTitle=蛾類\r\n");
  struct Case {
    Answer answer;
    bool closes;
    bool written;
  };
  for (const Case c : {Case{Answer::kYes, true, true}, Case{Answer::kNo, true, false},
                       Case{Answer::kCancel, false, false}}) {
    // The kYes round overwrites the file, so it is restored for the rounds that must find the old
    // title in it.
    dir.Write("z.ini", "[DataFile]\r\nTitle=蛾類\r\n");
    MainForm form;
    ScriptedUi ui;
    StartForm(form, "", ini);
    form.board.EditTitle = "蝶類";
    ui.answers = {c.answer};
    EXPECT_EQ(ConfirmSettingsMayGo(form, ui), c.closes);
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0], kUnsavedSettingsQuestion);
    EXPECT_EQ(ReadAll(ini).find("Title=蝶類") != std::string::npos, c.written);
    // After kNo the form may close, but its settings still differ from the file: permission to go
    // does not mark them as saved.
    EXPECT_EQ(SettingsChanged(form), !c.written);
  }
}

// The commands that put a file's text into the editor ask before edited text
// goes; a cancel leaves the text and the sheet as they were.
TEST(UnsavedEditorText, EveryCommandThatReplacesItAsks) {
  TempDir dir;
  const std::string mdt = dir.Write("japan.mdt", "*H-MAP\n0,0\n130.0,31.0\n135.0,34.0\n*END\n");
  const std::string grd = dir.Write("points.grd", "東京駅\n53394611\n");
  const std::string dropped = dir.Write("two.grd", "札幌市内\n64414277\n那覇市内\n39272590\n");
  const std::pair<const char*, std::function<void(MainForm&, UiServices&)>> commands[] = {
      {"分布データを読込む", [](MainForm& f, UiServices& ui) { NewPlotItemClick(f, ui); }},
      {"drop", [&](MainForm& f, UiServices& ui) { DropFiles(f, ui, {dropped}); }},
  };
  for (const auto& [what, command] : commands) {
    for (const Answer answer : {Answer::kCancel, Answer::kNo}) {
      MainForm form;
      ScriptedUi ui;
      StartForm(form, "", dir.Path("z.ini"));
      form.board.EditMapFile = mdt;
      form.board.EditGrdFile = grd;
      form.board.SheetSize.Check(0);
      ASSERT_TRUE(DrawMap(form, ui, true));
      form.editor.Lines = {"typed"};
      // The flag is set by hand, since assigning Lines does not raise it and the commands would
      // then ask nothing.
      form.editor.Modified = true;
      ui.answers = {answer};
      command(form, ui);
      EXPECT_EQ(ui.questions.size(), 1u) << what;
      if (answer == Answer::kCancel) {
        EXPECT_EQ(form.editor.Lines, std::vector<std::string>{"typed"}) << what;
        EXPECT_EQ(form.state.GrdFileName, grd) << what;
        // The question comes before the open dialog, so after a cancel no file is asked for.
        EXPECT_TRUE(ui.open_requests.empty()) << what << ": no file dialog after a cancel";
      } else {
        // With kNo, the menu command's own dialog has no queued answer and counts as cancelled. It
        // then reads the current file again, so the typed text is replaced in that case too.
        EXPECT_NE(form.editor.Lines, std::vector<std::string>{"typed"}) << what;
        EXPECT_FALSE(form.editor.Modified) << what;
      }
    }
  }
}

// With nobody to ask, CliUi answers kNo at once, which means discard. The confirmation therefore
// succeeds and clears Modified, so a command-line run is not stopped by edited text.
TEST(UnsavedEditorText, TheCommandLineDiscardsIt) {
  CliUi cli;
  EXPECT_EQ(cli.AskYesNoCancel(kUnsavedDataQuestion, kQuestionCaption), Answer::kNo);
  MainForm form;
  form.editor.Modified = true;
  EXPECT_TRUE(ConfirmEditorTextMayGo(form, cli));
  EXPECT_FALSE(form.editor.Modified);
}

}  // namespace
}  // namespace zelkov

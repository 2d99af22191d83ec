/*
 * Runs the drawing, settings and help commands against real files in a temporary folder, with a
 * scripted UI that answers the dialogs and records what was asked. The Driver fixture starts from
 * a form that draws without a question; a test changes what it is about, queues its answers, calls
 * the command and checks the form and the recorded requests. A file dialog with no queued answer
 * counts as cancelled. The Help tests build their own forms and look at the address opened or the
 * message shown.
 */
#include "app/draw_map.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "app/settings_commands.h"
#include "app/startup.h"
#include "platform/error.h"
#include "support/in_language.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

// Each test gets its own folder, named by process id and test name so that runs side by side do
// not share files, and TearDown removes it.
class Driver : public testing::Test {
 protected:
  fs::path dir_ =
      fs::temp_directory_path() / ("zelkov_driver_" + std::to_string(::getpid()) + "_" +
                                   testing::UnitTest::GetInstance()->current_test_info()->name());
  MainForm form_;
  ScriptedUi ui_;

  void SetUp() override {
    fs::create_directories(dir_);
    // A temporary stream creates the file and closes it at once; empty files are enough for
    // DrawMap to find both present and ask nothing.
    std::ofstream(dir_ / "japan.mdt");
    std::ofstream(dir_ / "points.grd");
    StartForm(form_, "", (dir_ / "z.ini").string());
    form_.board.EditMapFile = (dir_ / "japan.mdt").string();
    form_.board.EditGrdFile = (dir_ / "points.grd").string();
    form_.board.SheetSize.Check(2);
    form_.board.EditGX2 = "149";
    form_.board.ShowTitle = false;
  }
  void TearDown() override { fs::remove_all(dir_); }
};

TEST_F(Driver, BothFilesPresentAsksNothingAndLaysOutTheSheet) {
  EXPECT_TRUE(DrawMap(form_, ui_, true));
  EXPECT_TRUE(ui_.open_requests.empty());
  EXPECT_EQ(form_.status.Panel(StatusPanel::kSheetSize), "1240×1221");
  EXPECT_EQ(form_.status.Panel(StatusPanel::kDataFile), "points.grd");
  EXPECT_FALSE(form_.board.Visible);
  EXPECT_EQ(ui_.busy_depth, 0);
  // Depth 0 alone would also hold if the busy state had not been set at all; the change count
  // shows that it was.
  EXPECT_GT(ui_.busy_changes, 0);
}

TEST_F(Driver, CancellingTheTerrainDialogDrawsNothingAndAsksNoMore) {
  form_.board.EditMapFile = "nowhere.mdt";
  form_.board.EditGrdFile = "nowhere.grd";
  // A marker size: a new layout, 1240 wide with this board, would replace it.
  form_.layers.CanvasM.Reset(7, 7);
  EXPECT_FALSE(DrawMap(form_, ui_, true));
  // Both files are missing, yet there is one request: the terrain file is asked for first, and its
  // cancel ends the drawing before the data file's turn.
  ASSERT_EQ(ui_.open_requests.size(), 1u);
  EXPECT_EQ(ui_.open_requests[0].filter_index, kFilterMdt);
  EXPECT_EQ(form_.layers.CanvasM.Width(), 7) << "the old picture stays";
  EXPECT_EQ(form_.status.Panel(StatusPanel::kDataFile), "nowhere.grd") << "the board was applied";
  EXPECT_EQ(ui_.busy_depth, 0);
}

TEST_F(Driver, AChosenDataFileRenewsTheTitle) {
  form_.board.EditGrdFile = "missing.grd";
  const std::string chosen = (dir_ / "points.grd").string();
  ui_.open_answers.push_back(chosen);
  EXPECT_TRUE(DrawMap(form_, ui_, true));
  ASSERT_EQ(ui_.open_requests.size(), 1u);
  EXPECT_EQ(ui_.open_requests[0].filter_index, kFilterGrd);
  EXPECT_EQ(form_.board.EditGrdFile, chosen);
  EXPECT_EQ(form_.board.EditMapTitle, "三面分布図points");
}

TEST_F(Driver, EditorTextIsReplacedByTheFileAtEveryDrawing) {
  std::ofstream(dir_ / "points.grd") << "蝶\n53394611\n";
  ASSERT_TRUE(DrawMap(form_, ui_, true));
  EXPECT_EQ(form_.status.Panel(StatusPanel::kPlotCount), "1");
  for (bool is_new : {true, false}) {
    // Changes the text but leaves Modified alone, which is what decides whether the user is asked.
    form_.editor.Lines = {"set by a command, not typed"};
    ASSERT_TRUE(DrawMap(form_, ui_, is_new));
    EXPECT_EQ(form_.editor.Lines, (std::vector<std::string>{"蝶", "53394611"})) << is_new;
    EXPECT_EQ(form_.state.PlotCount, 1) << is_new;
  }
  EXPECT_TRUE(ui_.questions.empty()) << "text nobody edited goes without a question";
}

// Eight runs: four answers, each with is_new true and false. The editor holds unsaved text in all
// of them, and a stopped drawing must leave the text, the Modified flag, the state and the canvas
// as they were.
TEST_F(Driver, EditedTextIsAskedAboutBeforeEitherDrawingReplacesIt) {
  std::ofstream(dir_ / "points.grd") << "蝶\n53394611\n";
  const std::vector<std::string> file_text = {"蝶", "53394611"};
  const std::vector<std::string> typed = {"蛾", "53394611", "53394622"};
  const std::string saved_as = (dir_ / "typed.grd").string();
  struct Case {
    Answer answer;
    std::optional<std::string> save_to;  // the save dialog's answer
    bool draws;
    const char* why;
  };
  const Case cases[] = {
      {Answer::kNo, {}, true, "discard: the file's text replaces the edits"},
      {Answer::kYes, saved_as, true, "save: written first, then the file drawn"},
      {Answer::kYes, {}, false, "save with the dialog cancelled stops the drawing"},
      {Answer::kCancel, {}, false, "cancel stops the drawing"},
  };
  for (bool is_new : {true, false}) {
    for (const Case& c : cases) {
      // Brings each case to the same start: an unmodified editor lets this drawing go through
      // without a question, and it loads the file's text and applies 149 again.
      form_.editor.Modified = false;
      ASSERT_TRUE(DrawMap(form_, ui_, true));
      fs::remove(saved_as);
      form_.editor.Lines = typed;
      form_.editor.Modified = true;
      form_.board.EditGX2 = "150";  // applied only by a new drawing that goes ahead
      ui_.questions.clear();
      ui_.answers = {c.answer};
      ui_.save_answers = {c.save_to};
      const int sheet_width_before = form_.layers.CanvasM.Width();
      EXPECT_EQ(DrawMap(form_, ui_, is_new), c.draws) << c.why << is_new;
      EXPECT_EQ(ui_.questions.size(), 1u) << c.why;
      EXPECT_EQ(form_.editor.Lines, c.draws ? file_text : typed) << c.why << is_new;
      // After a drawing the editor holds what was read from points.grd, even when the edits were
      // saved to typed.grd, so it counts as unmodified.
      EXPECT_EQ(form_.editor.Modified, !c.draws) << c.why << is_new;
      EXPECT_EQ(fs::exists(saved_as), c.save_to.has_value()) << c.why;
      if (!c.draws) {
        EXPECT_EQ(form_.state.GX2, 149.0) << "nothing applied: " << c.why;
        EXPECT_EQ(form_.layers.CanvasM.Width(), sheet_width_before);
      }
      EXPECT_EQ(ui_.busy_depth, 0);
      form_.board.EditGX2 = "149";
    }
  }
}

TEST_F(Driver, MissingFileDialogsOpenBehindAHiddenBoardAndKeepTheirNameBox) {
  form_.board.EditMapFile = (dir_ / "maps" / "nowhere.mdt").string();
  form_.board.EditGrdFile = (dir_ / "data" / "nowhere.grd").string();
  std::vector<bool> board_shown;
  // Visible is sampled while each dialog is open, since the state after DrawMap returns could not
  // show it.
  ui_.on_dialog = [&] { board_shown.push_back(form_.board.Visible); };
  ui_.open_answers = {(dir_ / "japan.mdt").string(), std::nullopt};
  EXPECT_FALSE(DrawMap(form_, ui_, true));
  ASSERT_EQ(ui_.open_requests.size(), 2u);
  const std::string folders[] = {(dir_ / "maps/").string(), (dir_ / "data/").string()};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(ui_.open_requests[i].initial_folder, folders[i]);
    EXPECT_EQ(ui_.open_requests[i].file_name, "") << "the name box keeps its last text";
  }
  EXPECT_EQ(board_shown, (std::vector<bool>{false, false}));
}

TEST_F(Driver, ErrorsStillRestoreTheCursor) {
  form_.board.EditGY1 = "south";
  // The text "south" cannot be read as a number, so DrawMap leaves by an exception; the busy state
  // has to be undone on that way out too.
  EXPECT_THROW(DrawMap(form_, ui_, true), UserError);
  EXPECT_EQ(ui_.busy_depth, 0);
}

TEST_F(Driver, SheetFontSurvivesANewLayout) {
  form_.sheet_font = Font{"ＭＳ ゴシック", 12};
  form_.state.FontSize = 12;
  DrawMap(form_, ui_, true);
  EXPECT_EQ(form_.layers.CanvasM.font().name, "ＭＳ ゴシック");
  EXPECT_EQ(form_.layers.CanvasM.font().size, 12);
  EXPECT_EQ(form_.layers.CanvasP.font().name, "ＭＳ ゴシック") << "legend and title face";
}

TEST_F(Driver, OpeningSettingsCancelledChangesNothing) {
  form_.board.EditTitle = "unsaved";
  const std::string ini = form_.state.IniFileName;
  OpenIniFileItemClick(form_, ui_, dir_.string());
  EXPECT_EQ(form_.board.EditTitle, "unsaved");
  EXPECT_EQ(form_.state.IniFileName, ini);
  ASSERT_EQ(ui_.open_requests.size(), 1u);
  EXPECT_EQ(ui_.open_requests[0].filter_index, kFilterIni);
  EXPECT_EQ(ui_.open_requests[0].file_name, "*.ini");
}

TEST_F(Driver, SavingElsewhereKeepsTheFileInUseAndQuitWritesTheProgramsOwn) {
  const std::string in_use = form_.state.IniFileName;
  ui_.save_answers.push_back((dir_ / "other.ini").string());
  form_.board.EditTitle = "saved";
  SaveIniFileItemClick(form_, ui_);
  EXPECT_EQ(form_.state.IniFileName, in_use);
  EXPECT_EQ(ui_.save_requests.at(0).file_name, "Zelkov_MS.ini");
  EXPECT_TRUE(fs::exists(dir_ / "other.ini"));
  // The test does not create the folder own, so the save on quit must make it.
  QuitBtnClick(form_, (dir_ / "own" / "zelkov_m.ini").string());
  EXPECT_TRUE(fs::exists(dir_ / "own" / "zelkov_m.ini"));
  MainForm back;
  StartForm(back, "", (dir_ / "other.ini").string());
  EXPECT_EQ(back.board.EditTitle, "saved");
}

TEST(Help, TheManualIsTheInstalledGuideOrAWebAddress) {
  TempDir docs;
  fs::create_directories(docs.path() / "guide");
  const std::string guide = docs.Write("guide/index.html", "<html></html>");
  const std::string text = docs.Write("guide/notes.txt", "not a page");
  const struct {
    const char* address;  // empty: the default
    bool with_docs;
    std::string opened;  // empty: nothing opened, a message instead
  } cases[] = {
      {"", true, "file://" + guide},
      {"", false, ""},
      {"https://example.org/manual.html", false, "https://example.org/manual.html"},
      {"file:///etc/passwd", true, ""},
      {"guide/notes.txt", true, ""},
      {"guide/missing.html", true, ""},
      {"javascript:alert(1)", true, ""},
  };
  for (const auto& c : cases) {
    MainForm form;
    ScriptedUi ui;
    if (*c.address) form.manual_url = c.address;
    if (c.with_docs) form.doc_dir = docs.path().string();
    WebHelpItemClick(form, ui);
    if (c.opened.empty()) {
      EXPECT_TRUE(ui.opened_urls.empty()) << c.address;
      ASSERT_EQ(ui.messages.size(), 1u) << c.address;
      // rfind with position 0 matches only at the start, so the check covers the prefix and leaves
      // the rest of the message open.
      EXPECT_EQ(ui.messages[0].rfind("エラー: 説明書が見つかりません: ", 0), 0u) << ui.messages[0];
    } else {
      EXPECT_EQ(ui.opened_urls, std::vector<std::string>{c.opened}) << c.address;
      EXPECT_TRUE(ui.messages.empty()) << c.address;
    }
  }
  MainForm form;
  ScriptedUi ui;
  ui.url_opens = false;
  form.manual_url = "https://example.org/";
  WebHelpItemClick(form, ui);
  EXPECT_EQ(ui.messages.back(), "エラー: ブラウザの起動に失敗しました");
  MainForm absolute;
  absolute.manual_url = "file://" + guide;
  WebHelpItemClick(absolute, ui);
  EXPECT_EQ(ui.opened_urls.back(), "file://" + guide) << "an absolute page needs no folder";
}

TEST(Help, InEnglishTheGuidesEnglishPageWhereThereIsOne) {
  TempDir docs;
  fs::create_directories(docs.path() / "guide" / "en");
  const std::string japanese = docs.Write("guide/index.html", "<html></html>");
  const std::string english = docs.Write("guide/en/index.html", "<html></html>");
  const std::string only = docs.Write("guide/only.html", "<html></html>");
  // Held by pointer so that English can be ended before the scope does; the last call then runs in
  // the former language and opens the Japanese page.
  auto in_english = std::make_unique<InLanguage>(Language::kEnglish);
  const struct {
    std::string address, opened;
  } cases[] = {
      {"guide/index.html", english},
      {"file://" + japanese, english},
      {"guide/only.html", only},  // no English page: the one there is
  };
  for (const auto& c : cases) {
    MainForm form;
    ScriptedUi ui;
    form.manual_url = c.address;
    form.doc_dir = docs.path().string();
    WebHelpItemClick(form, ui);
    EXPECT_EQ(ui.opened_urls, std::vector<std::string>{"file://" + c.opened}) << c.address;
  }
  in_english.reset();
  MainForm form;
  form.doc_dir = docs.path().string();
  ScriptedUi ui;
  WebHelpItemClick(form, ui);
  EXPECT_EQ(ui.opened_urls, std::vector<std::string>{"file://" + japanese});
}

}  // namespace
}  // namespace zelkov

namespace zelkov {
namespace {

// Past kMostShapeLines lines the plot layer keeps no shapes; a vector save
// draws it again keeping them, and the next smaller run keeps them anyway.
TEST_F(Driver, ManyLinesAreDrawnWithoutShapesUntilAVectorSaveAsksForThem) {
  {
    // The inner scope closes the stream, so the whole file is written out before DrawMap reads it.
    std::ofstream out(dir_ / "points.grd");
    out << "53394611\n";
    // With the code line above this makes kMostShapeLines + 1 lines, one past the limit. The ";"
    // lines plot nothing, as PlotCount is still 1 further down.
    for (std::size_t i = 0; i < kMostShapeLines; ++i) out << ";\n";
  }
  form_.layers.KeepShapes(true);
  ASSERT_TRUE(DrawMap(form_, ui_, true));
  EXPECT_TRUE(form_.layers.CanvasM.KeepsShapes());
  EXPECT_FALSE(form_.layers.KeepsShapes());
  EXPECT_TRUE(form_.layers.CanvasP.Drawing().Items().empty()) << "nothing kept";
  EXPECT_TRUE(DrawKeepingShapes(form_, ui_));
  EXPECT_TRUE(form_.layers.KeepsShapes());
  EXPECT_FALSE(form_.layers.CanvasP.Drawing().Items().empty());
  EXPECT_EQ(form_.state.PlotCount, 1);

  // Opening for output empties the file, leaving one line, so the redraw is under the limit and
  // shapes stay on.
  std::ofstream(dir_ / "points.grd") << "53394611\n";
  ASSERT_TRUE(DrawMap(form_, ui_, false));
  EXPECT_TRUE(form_.layers.KeepsShapes());
}

}  // namespace
}  // namespace zelkov

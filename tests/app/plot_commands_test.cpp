/*
 * Runs the commands that plot data files, editor text and clipboard points on a map sheet, on a
 * whole MainForm without a user. The ScriptedUi gives the answers a test sets, takes a missing
 * answer as a cancel, and records each request so that the test can look at it. Most tests first
 * lay out a sheet with DrawMap, then call one command and compare the form's state, editor, status
 * bar and canvases with what they were. CanvasM carries the base map and CanvasP the points,
 * legend and title, so a pixel painted by hand on CanvasM survives just as long as the base map is
 * not drawn again.
 */
#include "app/plot_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/draw_map.h"
#include "app/startup.h"
#include "platform/error.h"
#include "settings/settings_file.h"
#include "support/scripted_ui.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

// Any colour other than exactly kWhite counts, so a faint edge pixel does too; the tests therefore
// compare counts with each other or with 0 instead of expecting an exact number.
int NonWhite(const Raster& r) {
  int n = 0;
  for (Color c : r.Pixels()) n += c != kWhite;
  return n;
}

// Binary mode keeps the line ends as they were written. A file that cannot be opened gives an
// empty string, not an error.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The default three-view sheet at the A6 width with a tiny terrain file and
// two data files beside the settings file.
class PlotCommands : public testing::Test {
 protected:
  // The process id and the test's name keep tests that run at the same time in separate folders.
  // The initializer runs while the fixture is built for a running test, so current_test_info() is
  // not null here.
  fs::path dir_ =
      fs::temp_directory_path() / ("zelkov_plot_commands_" + std::to_string(::getpid()) + "_" +
                                   testing::UnitTest::GetInstance()->current_test_info()->name());
  MainForm form_;
  ScriptedUi ui_;

  // Each stream below is a temporary that closes at the end of its statement, so the files are
  // complete on disk before StartForm and the commands look for them.
  void SetUp() override {
    fs::create_directories(dir_);
    std::ofstream(dir_ / "japan.mdt") << "*H-MAP\n0,0\n130.0,31.0\n135.0,34.0\n*END\n";
    // A heading line opens a group and the code lines after it are its points: this file gives one
    // group with one point, and two.grd gives two groups with one point each. The counts expected
    // in the tests follow from this.
    std::ofstream(dir_ / "points.grd") << "東京駅\n53394611\n";
    std::ofstream(dir_ / "two.grd") << "札幌市内\n64414277\n那覇市内\n39272590\n";
    // Opening the stream is enough to create the file, with no bytes in it.
    std::ofstream(dir_ / "empty.grd");
    StartForm(form_, "", (dir_ / "z.ini").string());
    form_.board.EditMapFile = (dir_ / "japan.mdt").string();
    form_.board.EditGrdFile = (dir_ / "points.grd").string();
    form_.board.SheetSize.Check(2);
    // Without a title, the sheet's own text does not depend on the name of the data file.
    form_.board.ShowTitle = false;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const char* name) const { return (dir_ / name).string(); }
};

TEST(IsDataFileName, ExactlyDotGrdOrATableInTheFileName) {
  const struct {
    const char* path;
    bool taken;
    // Shown only when a case fails, to tell which rule it stood for.
    const char* why;
  } cases[] = {
      {"/data/points.grd", true, "plain"},
      {"/data/points.GRD", false, "capitals refused"},
      {"/data/points.Grd", false, "mixed case refused"},
      {"/data/points", false, "no extension"},
      {"/data.grd/points", false, "a dot in the folder is no extension"},
      {"/data/points.grd.bak", false, "the last dot counts"},
      {"/data/a.b.grd", true, "several dots"},
      {"points.grd", true, "no folder"},
      {"/data/estat.csv", true, "a table"},
      {"/data/ESTAT.CSV", true, "tables in any case, as spreadsheets write them"},
      {"/data/gps.tsv", true, "tab-separated"},
      {"/data/gps.txt", true, "text, a table when its first line heads one"},
      {"/data/gps.xlsx", false, "no workbook"},
  };
  for (const auto& c : cases) EXPECT_EQ(IsDataFileName(c.path), c.taken) << c.why;
}

// Both copies hold the valid data of two.grd, so the name alone can be the reason for the refusal.
TEST_F(PlotCommands, DropOfAnotherExtensionChangesNothing) {
  ASSERT_TRUE(DrawMap(form_, ui_, true));
  // The lines and the raster are copies taken before the drops; comparing them afterwards shows
  // that a refused file neither reached the editor nor caused a new plot.
  const std::vector<std::string> lines = form_.editor.Lines.ToVector();
  const Raster plot = form_.layers.CanvasP.Pixels();
  fs::copy_file(dir_ / "two.grd", dir_ / "two.GRD");
  fs::copy_file(dir_ / "two.grd", dir_ / "two");
  for (const char* name : {"two.GRD", "two"}) {
    EXPECT_FALSE(DropFiles(form_, ui_, {Path(name)})) << name;
    EXPECT_EQ(form_.board.EditGrdFile, Path("points.grd")) << name;
    EXPECT_EQ(form_.editor.Lines, lines) << name;
    EXPECT_EQ(form_.layers.CanvasP.Pixels().Pixels(), plot.Pixels()) << name;
  }
  EXPECT_FALSE(DropFiles(form_, ui_, {})) << "nothing dropped";
}

TEST_F(PlotCommands, DropPlotsOnlyTheFirstFileOnTheCurrentSheet) {
  ASSERT_TRUE(DrawMap(form_, ui_, true));
  form_.layers.CanvasM.Pixels().SetPixel(1, 1, 0x123456);  // the base map stays
  // The second path is the file already plotted. Had it been taken as well, the name, the editor
  // and the counts of 2 below would be those of points.grd.
  EXPECT_TRUE(DropFiles(form_, ui_, {Path("two.grd"), Path("points.grd")}));
  EXPECT_EQ(form_.state.GrdFileName, Path("two.grd"));
  EXPECT_EQ(form_.board.EditGrdFile, Path("two.grd"));
  EXPECT_EQ(form_.board.EditMapTitle, "三面分布図two") << "the title follows the file";
  EXPECT_EQ(form_.editor.Lines,
            (std::vector<std::string>{"札幌市内", "64414277", "那覇市内", "39272590"}));
  EXPECT_EQ(form_.state.PlotCount, 2);
  EXPECT_EQ(form_.state.GroupNo, 2);
  EXPECT_EQ(form_.status.Panel(StatusPanel::kDataFile), "two.grd");
  EXPECT_EQ(form_.layers.CanvasM.Pixels().Pixel(1, 1), 0x123456u);
  // The busy state must be left as often as it was entered, or the window would go on looking busy
  // after the command.
  EXPECT_EQ(ui_.busy_depth, 0);
}

TEST_F(PlotCommands, ATableTheColumnKeysDoNotFitIsDroppedOnlyWithItsColumns) {
  ASSERT_TRUE(DrawMap(form_, ui_, true));
  std::ofstream(dir_ / "t.csv") << "code,species\n53394611,Apis\n53394612,Bombus\n";
  // The table has the headings code and species but no period, so the group key set here cannot be
  // found and the form has to ask for the columns.
  form_.board.GroupColumn = "period";
  // An empty answer cancels the list form. The drop must then return false and keep the old data
  // file and text.
  ui_.lists_answers = {std::nullopt};
  EXPECT_FALSE(DropFiles(form_, ui_, {Path("t.csv")}));
  EXPECT_EQ(ui_.list_forms.size(), 1u);
  EXPECT_EQ(form_.board.EditGrdFile, Path("points.grd"));
  EXPECT_EQ(form_.editor.Lines, (std::vector<std::string>{"東京駅", "53394611"}));

  // One index for each list on the form. The fourth picks the group column, which becomes species;
  // its two values, Apis and Bombus, make the two groups counted below.
  ui_.lists_answers = {std::vector<std::size_t>{0, 0, 0, 1, 0}};
  EXPECT_TRUE(DropFiles(form_, ui_, {Path("t.csv")}));
  EXPECT_EQ(form_.board.GroupColumn, "species");
  EXPECT_EQ(form_.state.PlotCount, 2);
  EXPECT_EQ(form_.state.GroupNo, 2);

  // The column keys chosen in the second drop are still set and fit the same table, so the number
  // of forms stays at 2: one from the cancelled drop and one from the answered one.
  EXPECT_TRUE(DropFiles(form_, ui_, {Path("t.csv")}));
  EXPECT_EQ(ui_.list_forms.size(), 2u) << "keys that fit ask nothing";
}

// An empty file is accepted, unlike one with a refused name: the drop returns true, yet it wipes
// the plot without starting a plotting run.
TEST_F(PlotCommands, DropOfAnEmptyFileClearsAndStartsNoRun) {
  ASSERT_TRUE(DrawMap(form_, ui_, true));
  // Taken before the drop, because without a run nothing updates the panels and they go on showing
  // the last plot.
  const std::string count = form_.status.Panel(StatusPanel::kPlotCount);
  EXPECT_TRUE(DropFiles(form_, ui_, {Path("empty.grd")}));
  EXPECT_TRUE(form_.editor.Lines.empty());
  EXPECT_EQ(NonWhite(form_.layers.CanvasP.Pixels()), 0) << "no points, legend or title";
  EXPECT_EQ(form_.status.Panel(StatusPanel::kDataFile), "points.grd")
      << "the status bar keeps its panels";
  EXPECT_EQ(form_.status.Panel(StatusPanel::kPlotCount), count);
}

TEST_F(PlotCommands, DropOfAnUnreadableFileLeavesTheEditorEmptyAndThePoints) {
  ASSERT_TRUE(DrawMap(form_, ui_, true));
  const Raster plot = form_.layers.CanvasP.Pixels();
  // The editor is emptied before the read fails, while the canvas is touched only after a
  // successful read. The exception must also leave the busy state on its way out.
  EXPECT_THROW(DropFiles(form_, ui_, {Path("gone.grd")}), UserError);
  EXPECT_TRUE(form_.editor.Lines.empty());
  EXPECT_EQ(form_.layers.CanvasP.Pixels().Pixels(), plot.Pixels());
  EXPECT_EQ(ui_.busy_depth, 0);
}

TEST_F(PlotCommands, DropAcceptsAPathOfAnyLength) {
  ASSERT_TRUE(DrawMap(form_, ui_, true));
  // Each turn of the loop adds a separator and 60 characters, so a path that starts shorter ends
  // at 1100 to 1160 characters. Single names stay under the usual limit of 255 and the whole under
  // Linux's 4096, so the file system itself accepts it.
  fs::path deep = dir_;
  while (deep.string().size() < 1100) deep /= std::string(60, 'd');
  fs::create_directories(deep);
  fs::copy_file(dir_ / "two.grd", deep / "two.grd");
  EXPECT_TRUE(DropFiles(form_, ui_, {(deep / "two.grd").string()}));
  EXPECT_EQ(form_.state.PlotCount, 2);
}

TEST_F(PlotCommands, BeforeTheFirstSheetTheSheetIsLaidOutAndTheEditorKept) {
  // SetUp starts the form but draws nothing; the test is about this state and would prove nothing
  // if a sheet existed already.
  ASSERT_FALSE(SheetLaidOut(form_.state));
  // One heading and two codes make one group of two points. The board still names points.grd, so a
  // command that loaded that file would replace these lines and plot one point.
  form_.editor.Lines = {"貼付データ", "53394611", "64414277"};
  BtnReDrawMapClick(form_, ui_);
  EXPECT_TRUE(SheetLaidOut(form_.state));
  EXPECT_EQ(form_.status.Panel(StatusPanel::kSheetSize),
            "1240×" + std::to_string(form_.state.SheetHeight));
  EXPECT_GT(NonWhite(form_.layers.CanvasM.Pixels()), 1000) << "the base map";
  EXPECT_FALSE(form_.board.Visible);
  EXPECT_EQ(form_.editor.Lines, (std::vector<std::string>{"貼付データ", "53394611", "64414277"}));
  EXPECT_EQ(form_.state.PlotCount, 2);
  // Text plotted from the editor has no file of its own, and the panel shows this name in place of
  // points.grd.
  EXPECT_EQ(form_.status.Panel(StatusPanel::kDataFile), "memo.grd");
  EXPECT_EQ(form_.legend.Row(1).LegString, "貼付データ");

  // Once laid out, the sheet is not laid out again.
  form_.layers.CanvasM.Pixels().SetPixel(1, 1, 0x123456);
  BtnReDrawMapClick(form_, ui_);
  EXPECT_EQ(form_.layers.CanvasM.Pixels().Pixel(1, 1), 0x123456u);
}

// No open answer is set, so the request for the terrain file is cancelled. The command then gives
// up before it lays out the sheet or plots the editor's code.
TEST_F(PlotCommands, PreparingASheetAsksForAMissingTerrainFileAndACancelEndsIt) {
  form_.board.EditMapFile = Path("nowhere.mdt");
  form_.editor.Lines = {"53394611"};
  BtnReDrawMapClick(form_, ui_);
  ASSERT_EQ(ui_.open_requests.size(), 1u);
  EXPECT_EQ(ui_.open_requests[0].filter_index, kFilterMdt);
  EXPECT_FALSE(SheetLaidOut(form_.state));
  EXPECT_EQ(form_.state.PlotCount, 0);
  EXPECT_EQ(ui_.busy_depth, 0);
}

TEST_F(PlotCommands, EditorSaveWritesTheLinesAndKeepsTheDataFile) {
  ASSERT_TRUE(DrawMap(form_, ui_, true));
  form_.editor.Lines = {"編集", "53394611"};
  // With no save answer the dialog counts as cancelled; the request is still recorded, which lets
  // the test check the filter and the proposed name.
  EXPECT_FALSE(BtnEdSaveClick(form_, ui_)) << "cancelled";
  ASSERT_EQ(ui_.save_requests.size(), 1u);
  EXPECT_EQ(ui_.save_requests[0].filter_index, kSaveEntryGrd);
  EXPECT_EQ(ui_.save_requests[0].file_name, "noname.grd");
  ui_.save_answers.push_back(Path("saved.grd"));
  EXPECT_TRUE(BtnEdSaveClick(form_, ui_));
  EXPECT_EQ(ReadAll(dir_ / "saved.grd"), "編集\n53394611\n") << "as the file was loaded";
  // Saving is an export of the text: the form goes on working with points.grd, not with the file
  // just written.
  EXPECT_EQ(form_.state.GrdFileName, Path("points.grd"));
}

TEST_F(PlotCommands, ReadingADataFilePlotsItWithoutANewBaseMap) {
  ASSERT_TRUE(DrawMap(form_, ui_, true));
  form_.layers.CanvasM.Pixels().SetPixel(1, 1, 0x123456);
  ui_.open_answers.push_back(Path("two.grd"));
  NewPlotItemClick(form_, ui_);
  ASSERT_EQ(ui_.open_requests.size(), 1u);
  EXPECT_EQ(ui_.open_requests[0].filter_index, kFilterGrd);
  EXPECT_EQ(ui_.open_requests[0].file_name, "*.grd");
  // The dialog opens in the folder of the current data file, given with a slash at its end.
  EXPECT_EQ(ui_.open_requests[0].initial_folder, dir_.string() + "/");
  EXPECT_EQ(form_.board.EditGrdFile, Path("two.grd"));
  EXPECT_EQ(form_.editor.Lines.size(), 4u);
  EXPECT_EQ(form_.state.PlotCount, 2);
  EXPECT_EQ(form_.layers.CanvasM.Pixels().Pixel(1, 1), 0x123456u);

  // A cancel does not leave the editor alone: two.grd is read again, so this one line gives way to
  // the file's four and the count is again 2.
  form_.editor.Lines = {"unsaved"};
  NewPlotItemClick(form_, ui_);  // cancelled: the current file again
  EXPECT_EQ(form_.editor.Lines.size(), 4u);
  EXPECT_EQ(form_.state.PlotCount, 2);
}

TEST_F(PlotCommands, ClipboardPointsAddBlackCirclesAndLeaveTheCount) {
  ASSERT_TRUE(DrawMap(form_, ui_, true));
  const int count = form_.state.PlotCount;
  const int drawn = NonWhite(form_.layers.CanvasP.Pixels());
  PlotClipBoardClick(form_, ui_);
  EXPECT_EQ(NonWhite(form_.layers.CanvasP.Pixels()), drawn) << "no clipboard text";
  // The heading and the blank line are no points and must not stop the reading of the two codes
  // around them.
  ui_.clipboard_text = "見出し\n64414277\n\n39272590\n";
  PlotClipBoardClick(form_, ui_);
  EXPECT_GT(NonWhite(form_.layers.CanvasP.Pixels()), drawn);
  // Clipboard points are laid over the plot and belong to no data file, so neither the state nor
  // the status bar counts them.
  EXPECT_EQ(form_.state.PlotCount, count);
  EXPECT_EQ(form_.status.Panel(StatusPanel::kPlotCount), std::to_string(count));
}

TEST_F(PlotCommands, TitleItemTogglesTheTitleAndAsksForANewSheet) {
  // The menu's mark is the starting value for both checks. SetUp switches off only the board's
  // flag, so the two may differ before the first click, and the board has to take the menu's new
  // value instead of flipping its own.
  const bool shown = form_.menus.ShowTitleItem;
  EXPECT_EQ(ShowTitleItemClick(form_.menus, form_.board), Redraw::kNew);
  EXPECT_EQ(form_.menus.ShowTitleItem, !shown);
  EXPECT_EQ(form_.board.ShowTitle, !shown);
  EXPECT_EQ(ShowTitleItemClick(form_.menus, form_.board), Redraw::kNew);
  EXPECT_EQ(form_.board.ShowTitle, shown);
}

TEST_F(PlotCommands, EachSwatchSetsOnlyItsOwnGroup) {
  // A copy of the whole row, so that a change to any of its fields would show, not just one to the
  // colour.
  const LegendRow third = form_.legend.Row(3);
  MrkColorClick(form_.legend, ui_, 2);  // cancelled
  EXPECT_EQ(form_.legend.Row(2).SwatchColor, 0xFF00FFu);
  ui_.color_answer = 0x00FF00;
  MrkColorClick(form_.legend, ui_, 2);
  EXPECT_EQ(form_.legend.Row(2).SwatchColor, 0x00FF00u);
  EXPECT_EQ(form_.legend.Row(3), third);
}

TEST_F(PlotCommands, LegendPanelRedrawAppliesRowsUpToTheGroupCount) {
  ASSERT_TRUE(DrawMap(form_, ui_, true));
  ASSERT_EQ(form_.state.GroupNo, 1);
  // The style before the click, to show that the edit to row 2 below is not carried over while the
  // data has one group.
  const TMarkStyle second = form_.state.MarkStyles[2];
  // Shown first, so that the check after the click proves that the command hides the panel.
  form_.legend.Visible = true;
  form_.legend.Row(1).MarkIndex = 2;
  // Without a rim both colours of the style become the swatch's colour, which is why 0x00FF00
  // stands twice in the expected value.
  form_.legend.Row(1).Rim = false;
  form_.legend.Row(1).SwatchColor = 0x00FF00;
  form_.legend.Row(2).MarkIndex = 5;
  BtnReDrawClick(form_, ui_);
  EXPECT_EQ(form_.state.MarkStyles[1], (TMarkStyle{MarkShape::kSquare, 4, 0x00FF00, 0x00FF00}));
  EXPECT_EQ(form_.state.MarkStyles[2], second) << "row 2 is above GroupNo";
  EXPECT_FALSE(form_.legend.Visible);
  EXPECT_EQ(form_.state.PlotCount, 1);
}

TEST_F(PlotCommands, ChosenFontReachesTheSheetAndTheSettingsFile) {
  ASSERT_TRUE(DrawMap(form_, ui_, true));
  ui_.font_answer = Font{"IPAGothic", 14};
  SelectLegFontClick(form_, ui_);
  EXPECT_EQ(form_.sheet_font.name, "IPAGothic");
  EXPECT_EQ(form_.state.FontSize, 14);
  EXPECT_EQ(form_.layers.CanvasP.font().name, "IPAGothic");
  EXPECT_EQ(form_.layers.CanvasM.font().size, 14);
  EXPECT_EQ(form_.state.PlotCount, 1) << "replotted";

  // A new layout keeps it, and so does the settings file.
  ASSERT_TRUE(DrawMap(form_, ui_, true));
  EXPECT_EQ(form_.layers.CanvasP.font().name, "IPAGothic");
  WriteIniFile(form_);
  // A second form started from the same settings file can know the font only from what
  // WriteIniFile stored.
  MainForm back;
  StartForm(back, "", form_.state.IniFileName);
  EXPECT_EQ(back.sheet_font.name, "IPAGothic");
  EXPECT_EQ(back.state.FontSize, 14);

  // Cancelled: the font stays and the points are drawn again all the same.
  ui_.font_answer.reset();
  // Set to 0 by hand, so that the count of 1 after the cancelled dialog can only come from a new
  // plot.
  form_.state.PlotCount = 0;
  SelectLegFontClick(form_, ui_);
  EXPECT_EQ(form_.sheet_font.name, "IPAGothic");
  EXPECT_EQ(form_.state.PlotCount, 1);
}

}  // namespace
}  // namespace zelkov

/*
 * Draws atlases, one sheet for each value of a table's column, and checks the pictures, the two
 * index files and the form afterwards. RunAtlas takes a form, a scripted user interface and a job,
 * and returns one AtlasSheet per key, with sheets that were not drawn among them. The job names
 * the table, the column, a path pattern in which {key} stands for the value, and last the number
 * of sheets drawn at once. The form is only borrowed: its sheet and editor text must come back as
 * they were.
 */
#include "atlas/atlas_run.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/draw_map.h"
#include "app/startup.h"
#include "platform/error.h"
#include "support/expect_throw.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

TEST(RunAtlas, ACancelStopsStartingSheetsAndListsTheRest) {
  TempDir dir;
  const std::string table =
      dir.Write("t.csv", "species,code\na,53394611\nb,53394612\nc,53394613\nd,53394614\n");
  MainForm form;
  StartForm(form, ZELKOV_DATA, "");
  form.board.SheetSize.Check(0);
  ScriptedUi ui;
  // One sheet at a time makes the order certain: the cancel set after the second sheet falls
  // before the third is started.
  AtlasJob job{table, "species", dir.Path("out/{key}.png"), false, 1};
  std::atomic<bool> cancel{false};
  std::vector<std::size_t> seen;
  const auto sheets = RunAtlas(
      form, ui, job,
      [&](std::size_t done, std::size_t total) {
        seen.push_back(done);
        EXPECT_EQ(total, 4u);
        if (done == 2) cancel = true;
      },
      &cancel);
  ASSERT_EQ(sheets.size(), 4u);
  // Progress is reported for finished sheets alone, so the two that were given up cause no further
  // calls.
  EXPECT_EQ(seen, (std::vector<std::size_t>{1, 2}));
  EXPECT_TRUE(sheets[0].ok && sheets[1].ok);
  EXPECT_FALSE(sheets[2].ok || sheets[3].ok);
  EXPECT_EQ(sheets[3].message, "取り消しました");
  EXPECT_TRUE(fs::exists(dir.path() / "out" / "b.png"));
  EXPECT_FALSE(fs::exists(dir.path() / "out" / "c.png"));
  // A sheet that was not drawn still has its row, with its one record, no file name and the reason
  // as its message.
  EXPECT_NE(ReadFileBytes(dir.path() / "out" / "index.csv").find("d,1,,0,,取り消しました"),
            std::string::npos)
      << ReadFileBytes(dir.path() / "out" / "index.csv");
  EXPECT_EQ(ui.busy_depth, 0);
}

TEST(RunAtlas, TheIndexesCountRowsBeyondTheSixthGroupAndShowKeysSafely) {
  TempDir dir;
  std::string text = "species,group,code\n";
  // Key a gets one row in each of eight groups. A sheet draws six, so the rows of g7 and g8 are
  // left out, which gives the 6 groups and the 2 rows beyond them below.
  for (int g = 1; g <= 8; ++g) text += "a,g" + std::to_string(g) + ",53394611\n";
  text += "=HYPERLINK(\"x\"),g1,53394612\nbell\x07,g2,53394613\n";
  const std::string table = dir.Write("t.csv", text);
  MainForm form;
  StartForm(form, ZELKOV_DATA, "");
  form.board.SheetSize.Check(0);
  ScriptedUi ui;
  AtlasJob job{table, "species", dir.Path("out/{key}.png"), false, 1};
  const auto sheets = RunAtlas(form, ui, job);
  ASSERT_EQ(sheets.size(), 3u);
  EXPECT_EQ(sheets[0].beyond_sixth_group, 2u);
  EXPECT_EQ(sheets[0].groups, 6);
  const std::string csv = ReadFileBytes(dir.path() / "out" / "index.csv");
  EXPECT_NE(csv.find("\r\na,8,2,6,a.png,,2\r\n"), std::string::npos) << csv;
  // The apostrophe in front makes a spreadsheet read the cell as text. Because the key contains
  // quotes, CSV wants the field quoted and each inner quote doubled.
  EXPECT_NE(csv.find("\r\n\"'=HYPERLINK(\"\"x\"\")\",1,0,1,"), std::string::npos)
      << "a formula is text\n"
      << csv;
  // The control character is spelled out as the four characters \x07; the raw byte must not reach
  // either index.
  EXPECT_NE(csv.find("\r\nbell\\x07,1,"), std::string::npos) << csv;
  const std::string html = ReadFileBytes(dir.path() / "out" / "index.html");
  EXPECT_NE(html.find("グループ 7 以降の行 2 行を描きませんでした"), std::string::npos) << html;
  EXPECT_NE(html.find("bell\\x07"), std::string::npos);
  EXPECT_EQ(html.find('\x07'), std::string::npos);
}

// The window draws an atlas beside the user's sheet: the sheet, the data in
// the editor and the status bar are as they were, whatever the atlas's
// sheet size.
TEST(RunAtlas, LeavesTheFormsSheetEditorAndStatusAsTheyWere) {
  TempDir dir;
  const std::string table = dir.Write("t.csv", "species,code\na,53394611\nb,64414277\n");
  const std::string data = dir.Write("d.grd", "東京\n53394611\n");
  MainForm form;
  StartForm(form, ZELKOV_DATA, "");
  form.board.SheetSize.Check(0);
  form.board.EditGrdFile = data;
  ScriptedUi ui;
  ASSERT_TRUE(DrawMap(form, ui, true));
  // Copies, not references, since RunAtlas works on this same form.
  const Raster base = form.layers.CanvasM.Pixels(), plot = form.layers.CanvasP.Pixels();
  const std::vector<std::string> lines = form.editor.Lines.ToVector();
  const StatusBar status = form.status;
  const MapState state = form.state;
  // Changed after the user's sheet was drawn, so the atlas needs canvases of another size and has
  // to put the old ones back.
  form.board.SheetSize.Check(1);  // the atlas's sheets are another size
  const auto sheets = RunAtlas(form, ui, {table, "species", dir.Path("out/{key}.png"), false, 1});
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_TRUE(sheets[0].ok && sheets[1].ok);
  EXPECT_EQ(form.layers.CanvasM.Pixels().Pixels(), base.Pixels());
  EXPECT_EQ(form.layers.CanvasP.Pixels().Pixels(), plot.Pixels());
  EXPECT_EQ(form.editor.Lines.ToVector(), lines);
  EXPECT_EQ(form.status.Panels, status.Panels);
  EXPECT_EQ(form.state.SheetWidth, state.SheetWidth);
  EXPECT_EQ(form.state.PlotCount, state.PlotCount);
  EXPECT_TRUE(form.board.SheetSize.IsChecked(1)) << "the board as the user left it";
}

TEST(RunAtlas, NoSheetOrIndexReplacesTheTable) {
  TempDir dir;
  const std::string text = "species,code\na,53394611\nindex,53394612\n";
  // The second table is written into this folder, so it has to exist before any atlas would create
  // it.
  fs::create_directories(dir.path() / "out");
  // With the first pattern key a gives a.csv.png, which is the table itself. With the second no
  // sheet hits the table, but the index goes beside the sheets as out/index.csv, and that is the
  // table.
  for (const char* pattern : {"{key}.csv.png", "out/{key}.png"}) {
    SCOPED_TRACE(pattern);
    // The table is where the index, or a sheet, would go.
    const std::string table =
        dir.Write(std::string(pattern) == "out/{key}.png" ? "out/index.csv" : "a.csv.png", text);
    MainForm form;
    StartForm(form, ZELKOV_DATA, "");
    ScriptedUi ui;
    EXPECT_THROW_MSG(RunAtlas(form, ui, {table, "species", dir.Path(pattern), false, 1}), UserError,
                     testing::HasSubstr("と同じファイルです"));
    // The refusal must come before anything is written; the bytes show that the table was not
    // replaced first.
    EXPECT_EQ(ReadFileBytes(table), text);
  }
}

// Six records for each species, half of them old and half new. The digits stay within what a mesh
// code allows, 0 to 7 in the fifth and sixth place, and the last digit r keeps a species' codes
// apart: s = 1, r = 0 gives 53391370.
std::string Species(int count) {
  std::string csv = "species,period,code\n";
  for (int r = 0; r < 6; ++r) {
    for (int s = 0; s < count; ++s) {
      csv += "sp" + std::to_string(s) + "," + (r % 2 ? "old" : "new") + ",5339" +
             std::to_string((s + r) % 8) + std::to_string((3 * s + r) % 8) +
             std::to_string((7 * s + r) % 10) + std::to_string(r) + "\n";
    }
  }
  return csv;
}

// Sheets drawn side by side on threads, each over the one base layer, come
// out as those drawn one by one; the form gets its base layer and its
// editor's text back.
TEST(RunAtlas, SheetsSideBySideAreTheSheetsOneByOne) {
  TempDir dir;
  const std::string table = dir.Write("t.csv", Species(9));
  MainForm form;
  StartForm(form, ZELKOV_DATA, "");
  form.board.SheetSize.Check(0);
  form.board.GroupColumn = "period";
  form.editor.Lines = {"53394611"};
  ScriptedUi ui;
  std::vector<std::vector<AtlasSheet>> runs;
  for (const int jobs : {1, 4}) {
    const AtlasJob job{table, "species", dir.Path("j" + std::to_string(jobs) + "/{key}.png"), false,
                       jobs};
    runs.push_back(RunAtlas(form, ui, job));
    EXPECT_EQ(form.layers.CanvasM.Width(), form.layers.CanvasP.Width());
    // Equal widths alone would also hold for two empty canvases.
    EXPECT_GT(form.layers.CanvasM.Width(), 0);
    EXPECT_EQ(form.editor.Lines, std::vector<std::string>{"53394611"});
  }
  ASSERT_EQ(runs[1].size(), 9u);
  for (std::size_t i = 0; i < 9; ++i) {
    const AtlasSheet& s = runs[1][i];
    EXPECT_TRUE(s.ok) << s.key << ": " << s.message;
    EXPECT_EQ(s.groups, 2) << s.key;
    const std::string name = s.key + ".png";
    // The files are compared byte for byte, so the number of threads may not show in the pixels or
    // in the encoding.
    EXPECT_EQ(ReadFileBytes(dir.path() / "j4" / name), ReadFileBytes(dir.path() / "j1" / name))
        << name;
    EXPECT_EQ(ReadFileBytes(dir.path() / "j4" / "thumbs" / name),
              ReadFileBytes(dir.path() / "j1" / "thumbs" / name))
        << name;
  }
  EXPECT_EQ(ReadFileBytes(dir.path() / "j4" / "index.csv"),
            ReadFileBytes(dir.path() / "j1" / "index.csv"));
}

// A disk that takes no more (here a limit on the size of a file): every
// sheet is listed with the message of its write, none is left half in
// place, and the index, small enough to fit, is written.
TEST(RunAtlas, SheetsThatCannotBeWrittenAreListedWithTheReason) {
  TempDir dir;
  const std::string table = dir.Write("t.csv", Species(3));
  MainForm form;
  StartForm(form, ZELKOV_DATA, "");
  form.board.SheetSize.Check(0);
  ScriptedUi ui;
  const AtlasJob job{table, "species", dir.Path("out/{key}.png"), false, 2};
  // By default this signal ends the process when a file grows past the limit. Ignored, it lets the
  // write fail with an error that RunAtlas can report.
  const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{}, small{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  small = saved;
  // Only the soft limit is lowered, to 4096 bytes: a process may raise it again up to the hard
  // limit, and the saved value goes back right after the run, before an assertion can leave the
  // test.
  small.rlim_cur = 4096;
  ::setrlimit(RLIMIT_FSIZE, &small);
  const std::vector<AtlasSheet> sheets = RunAtlas(form, ui, job);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, old_handler);
  const std::string csv = ReadFileBytes(dir.path() / "out" / "index.csv");
  ASSERT_EQ(sheets.size(), 3u);
  for (const AtlasSheet& s : sheets) {
    EXPECT_FALSE(s.ok) << s.key;
    // rfind with position 0 finds the text only at the very start, so the message must begin with
    // the sheet's own path.
    EXPECT_EQ(s.message.rfind(s.path + " に書き込めません: ", 0), 0u) << s.message;
    EXPECT_NE(csv.find(s.key + ",6,,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(s.message), std::string::npos) << csv;
  }
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir.path() / "out")) {
    names.push_back(e.path().filename().string());
  }
  // A directory is listed in no fixed order.
  std::sort(names.begin(), names.end());
  // The walk goes into subfolders and sees hidden names too, so this list also shows that thumbs
  // is empty and no partly written file remains.
  EXPECT_EQ(names, (std::vector<std::string>{"index.csv", "index.html", "thumbs"}));
}

}  // namespace
}  // namespace zelkov

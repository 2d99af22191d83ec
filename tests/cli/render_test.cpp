/*
 * Checks the zelkov command line from outside and from within. The RenderCommand tests run the
 * built program through the shell in a scratch folder, then judge it by exit status, by its
 * messages and by the files it leaves. The RenderOptions tests start no process: they parse
 * arguments, apply the result to a MainForm and read the fields back. Across the command tests,
 * status 2 means the command line itself was refused, 1 that a well-formed request failed, and 0
 * that the picture was drawn, possibly with warnings.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "cli/render_options.h"
#include "support/expect_throw.h"
#include "support/temp_dir.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

// Runs the command in `dir` (the current folder when empty).
int RunZelkov(const std::string& args, const fs::path& dir = {}) {
  // The cd is joined with &&, so if the folder cannot be entered the command does not run and the
  // shell's own failure status comes back.
  const std::string cd = dir.empty() ? "" : "cd '" + dir.string() + "' && ";
  const std::string command = cd + ZELKOV_CLI + " " + args + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  // A command ended by a signal, or a shell that could not be started, gives -1, which matches
  // none of the statuses the tests expect.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Width and height from a PNG's IHDR chunk.
std::pair<int, int> PngSize(const fs::path& path) {
  // IHDR has to be the first chunk of a PNG, so its fields sit at fixed places: 8 bytes of
  // signature, 4 of length and 4 of chunk type put the width at byte 16 and the height at byte 20.
  // The zeroed buffer makes a file that is not there read as 0 x 0 instead of leaving stray
  // values.
  std::ifstream in(path, std::ios::binary);
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  // PNG numbers are big-endian. A width of 1240 is stored as 00 00 04 D8, which gives 4 * 256 +
  // 216 = 1240.
  auto be32 = [&](int at) {
    return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
  };
  return {be32(16), be32(20)};
}

// Gives each test a folder of its own, made before the body and removed after it. The commands are
// run with that folder as the current one, so relative names in their arguments, and the default
// terrain and data files, are looked for there.
class RenderCommand : public testing::Test {
 protected:
  // The process id keeps test processes running side by side apart, and the test's name keeps
  // apart the tests within one process. The running test is already known when the fixture is
  // constructed, so this initializer can ask for its name.
  fs::path dir_ =
      fs::temp_directory_path() / ("zelkov_render_" + std::to_string(::getpid()) + "_" +
                                   testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override {
    fs::create_directories(dir_);
    // Empty terrain and data files of the default names, found in the
    // current folder.
    std::ofstream(dir_ / "三面図日本全国.mdt");
    // The stream is a temporary, closed at the end of the statement, so the empty file is complete
    // on disk before a command looks for it. The other files written this way in the tests rely on
    // the same thing.
    std::ofstream(dir_ / "ZKSample.grd");
  }
  // Runs even when an ASSERT ends the test body early, so a failed test leaves no folder behind.
  void TearDown() override { fs::remove_all(dir_); }
};

TEST_F(RenderCommand, SheetSizesOfTheWorkedLayouts) {
  struct Case {
    const char* type;
    int width, height;
  } cases[] = {{"3", 1240, 1221}, {"1", 1240, 1223}, {"2", 1240, 682}};
  for (const auto& c : cases) {
    const fs::path out = dir_ / (std::string("type") + c.type + ".png");
    ASSERT_EQ(RunZelkov(std::string("render --type ") + c.type +
                            " --sheet A6 --lat 24,46 --lon 122,149 --no-title -o " + out.string(),
                        dir_),
              0)
        << "type " << c.type;
    EXPECT_EQ(PngSize(out), std::make_pair(c.width, c.height)) << "type " << c.type;
  }
}

// Covers values out of range, lists of the wrong length, a value given to a switch, a missing
// value, a missing output and an unknown subcommand. The last line shows that asking for help does
// not excuse an unknown option before it.
TEST_F(RenderCommand, BadCommandLinesExitWithStatusTwo) {
  const char* bad[] = {
      "render --type 4 -o x.png",
      "render --sheet B5 -o x.png",
      "render --lat 24 -o x.png",
      "render --lon 122,abc -o x.png",
      "render --frobnicate -o x.png",
      "render --type 3",
      "render --hmax",
      "paint",
      "render -o x.jpg",
      "render --lines 5 -o x.png",
      "render --ticks 30,60 -o x.png",
      "render --line-colors red,#00FF00,#0000FF -o x.png",
      "render --precision 3 -o x.png",
      "render --legend-at 1.5,2 -o x.png",
      "render --admin=false -o x.png",
      "render stray -o x.png",
      "render --frobnicate --help",
  };
  for (const char* args : bad) EXPECT_EQ(RunZelkov(args), 2) << args;
  // Help needs no output file and counts as success, unlike "render --type 3" above, which is
  // refused for want of -o.
  EXPECT_EQ(RunZelkov("--help"), 0);
  EXPECT_EQ(RunZelkov("render --help"), 0);
}

// Looks at the first bytes of what was written rather than at its name, so a picture in the wrong
// format under the right extension fails. S.SVG shows that the extension's case does not matter.
TEST_F(RenderCommand, TheOutputsExtensionChoosesThePicture) {
  const struct {
    const char* name;
    const char* starts_with;
  } cases[] = {{"s.png", "\x89PNG"},
               {"s.emf", "\x01\x00\x00\x00"},
               {"s.pdf", "%PDF-"},
               {"s.svg", "<?xml"},
               {"S.SVG", "<?xml"}};
  for (const auto& c : cases) {
    ASSERT_EQ(RunZelkov(std::string("render --sheet 600 -o ") + c.name, dir_), 0) << c.name;
    std::ifstream in(dir_ / c.name, std::ios::binary);
    // Five bytes hold the longest of the signatures, "%PDF-" and "<?xml". If the file is missing
    // or shorter, the NULs stay in place and the comparison fails.
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head.substr(0, std::string(c.starts_with).size()), c.starts_with) << c.name;
  }
}

TEST_F(RenderCommand, JoinedValuesAndAnyCaseSheetNames) {
  // Three spellings in one line: a value joined with "=", a value attached to the short -o, and a
  // sheet name in lower case. A4 is 210 mm wide, and 210 / 25.4 * 300 is 2480 px, so the width
  // proves that "a4" was understood.
  ASSERT_EQ(RunZelkov("render --lat=35,37 -ox.png --sheet a4", dir_), 0);
  EXPECT_EQ(PngSize(dir_ / "x.png").first, 2480);
}

// The two longitudes are well formed, so parsing accepts them; it is the empty range between them
// that fails. Hence status 1 and not 2, and no picture file is left.
TEST_F(RenderCommand, BoundsWithoutExtentFailWithStatusOne) {
  EXPECT_EQ(RunZelkov("render --lon 130,130 -o x.png", dir_), 1);
  EXPECT_FALSE(fs::exists(dir_ / "x.png"));
}

TEST_F(RenderCommand, SettingsFileInAndOut) {
  // SheetSize=0 is the 600 px sheet, the same choice as --sheet 600.
  std::ofstream(dir_ / "small.ini") << "[Map]\r\nSheetSize=0\r\n";
  ASSERT_EQ(RunZelkov("render --ini small.ini --save-ini saved.ini -o small.png", dir_), 0);
  EXPECT_EQ(PngSize(dir_ / "small.png").first, 600);
  // The second run gets its sheet size from saved.ini alone. It changes the layout with --type 2,
  // which alters the height but not the width, so a width of 600 shows that the size was saved and
  // read back.
  ASSERT_EQ(RunZelkov("render --ini saved.ini --type 2 -o again.png", dir_), 0);
  EXPECT_EQ(PngSize(dir_ / "again.png").first, 600) << "--save-ini round-trips";
}

TEST_F(RenderCommand, MissingFilesAreNamedAndFail) {
  // Takes away the empty default data file made by SetUp, so the run cannot succeed by falling
  // back on it.
  fs::remove(dir_ / "ZKSample.grd");
  const std::string cmd = std::string(ZELKOV_CLI) + " render --ini none.ini -o x.png 2>&1";
  // Despite its name this settings file exists. What is missing is the data file it points to,
  // gone.grd, and that is the name the message has to carry.
  std::ofstream(dir_ / "none.ini") << "[DataFile]\nGrdFile=gone.grd\n";
  FILE* p = ::popen(("cd '" + dir_.string() + "' && " + cmd).c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[512] = {};
  std::string out;
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  // pclose waits for the command and returns its status, so it comes after the output has been
  // read to the end.
  EXPECT_NE(WEXITSTATUS(::pclose(p)), 0);
  EXPECT_NE(out.find("gone.grd"), std::string::npos) << out;
}

// Runs the command in `dir`; its exit status and what it wrote on standard
// error.
std::pair<int, std::string> RunForMessages(const std::string& args, const fs::path& dir) {
  // The order of the redirections matters: standard error is first pointed at the pipe, then
  // standard output alone is sent to /dev/null. The other way round both would be discarded and
  // the message would be empty.
  const std::string command =
      "cd '" + dir.string() + "' && " + ZELKOV_CLI + " " + args + " 2>&1 >/dev/null";
  FILE* p = ::popen(command.c_str(), "r");
  std::string out;
  char buf[512];
  while (p && std::fgets(buf, sizeof buf, p)) out += buf;
  // If popen fails, the status stays -1, which WIFEXITED does not take for a normal exit, so the
  // caller gets -1 and an empty text.
  const int status = p ? ::pclose(p) : -1;
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// --threads and ZELKOV_THREADS: a bad count is refused, naming it, and any
// count draws the same picture.
TEST_F(RenderCommand, ThreadCountsChangeNothingDrawn) {
  // Ends in "-o " so that each case only has to add its file name.
  const std::string sheet = "--sheet A6 --lat 30,40 --lon 130,140 -o ";
  const struct {
    const char* variable;  // ZELKOV_THREADS, or none
    std::string args;
    int status;
    const char* message;  // a part of what it says on standard error
  } cases[] = {
      {nullptr, sheet + "default.png", 0, ""},
      {nullptr, "--threads 1 " + sheet + "one.png", 0, ""},
      {"7", sheet + "seven.png", 0, ""},
      {"1", "--threads 3 " + sheet + "three.png", 0, ""},
      {nullptr, "--threads 0 -o x.png", 2, "--threads must be a whole number from 1 to 64"},
      {nullptr, "--threads 65 -o x.png", 2, "not '65'"},
      {nullptr, "--threads two -o x.png", 2, "not 'two'"},
      {"lots", sheet + "x.png", 2,
       "ZELKOV_THREADS must be a whole number from 1 to 64, not 'lots'"},
      {"0", sheet + "x.png", 2, "not '0'"},
  };
  for (const auto& c : cases) {
    // Put in front of the program's name, the assignment holds for that one command and does not
    // leak into the next case. With no variable in the case, the command inherits whatever
    // environment the test itself was started with.
    const std::string variable = c.variable ? std::string("ZELKOV_THREADS=") + c.variable : "";
    const std::string command = "cd '" + dir_.string() + "' && " + variable + " " + ZELKOV_CLI +
                                " render " + c.args + " 2>&1 >/dev/null";
    FILE* p = ::popen(command.c_str(), "r");
    std::string said;
    char buf[512];
    while (p && std::fgets(buf, sizeof buf, p)) said += buf;
    const int status = p ? ::pclose(p) : -1;
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.status) << command << "\n" << said;
    // An empty message is found at position 0 of any text, so the successful cases put no
    // condition on what was said.
    EXPECT_NE(said.find(c.message), std::string::npos) << command << "\n" << said;
  }
  const auto bytes = [&](const char* name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // A file that cannot be opened reads as an empty string. Without this check, four missing
  // pictures would compare equal and the test would pass.
  EXPECT_FALSE(bytes("default.png").empty());
  for (const char* name : {"one.png", "seven.png", "three.png"}) {
    // Compares whole files byte for byte, so even a difference in metadata or compression counts,
    // not just one in the pixels.
    EXPECT_EQ(bytes(name), bytes("default.png")) << name;
  }
}

TEST_F(RenderCommand, NamesOnTheCommandLineAreFromTheCurrentFolder) {
  // The settings file's folder holds a data file of the same name with a
  // point; the one in the current folder has none.
  fs::create_directories(dir_ / "settings");
  std::ofstream(dir_ / "settings" / "s.ini") << "[Map]\r\nSheetSize=0\r\n";
  std::ofstream(dir_ / "settings" / "same.grd") << "53394611\n";
  std::ofstream(dir_ / "same.grd") << "; nothing\n";
  // The two same.grd files tell the folders apart: a count of 0 points means the one in the
  // current folder was read, not the one beside s.ini.
  const auto [status, out] =
      RunForMessages("render --ini settings/s.ini --data ./same.grd -o x.png", dir_);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("点 0 個"), std::string::npos) << out;
  EXPECT_EQ(RunForMessages("render --ini settings/s.ini --data ./none.grd -o y.png", dir_).first, 1)
      << "a name from the current folder that is not there is not looked up elsewhere";
}

TEST_F(RenderCommand, ASettingsFileThatIsNotThereIsAnError) {
  // A settings file asked for by name is not replaced by defaults: the run stops with status 1,
  // repeats the name as it was typed and draws nothing.
  const auto [status, out] = RunForMessages("render --ini gone.ini -o x.png", dir_);
  EXPECT_EQ(status, 1);
  EXPECT_NE(out.find("設定ファイルが見つかりません: gone.ini"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(dir_ / "x.png"));
}

TEST_F(RenderCommand, SaysWhatItDrewAndWarnsWithoutFailing) {
  std::ofstream(dir_ / "groups.grd") << "53394611\n533946\nGroup A\n53394622\nGroup B\nGroup C\n"
                                        "Group D\nGroup E\nGroup F\n53394633\nGroup G\n53394644\n";
  std::ofstream(dir_ / "map.mdt") << "; no sections\n";
  const auto [status, out] = RunForMessages(
      "render --sheet 600 --precision 1 --lat 35,36 --lon 139,140 --map map.mdt --data "
      "groups.grd -o x.png",
      dir_);
  EXPECT_EQ(status, 0) << out;
  EXPECT_TRUE(fs::exists(dir_ / "x.png")) << "the seventh group draws the sheet";
  EXPECT_NE(out.find("zelkov: 警告: "), std::string::npos) << out;
  EXPECT_NE(out.find("groups.grd の 11 行目「Group G」で7つ目のグループになります"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("map.mdt に *H-MAP などの区分がありません"), std::string::npos) << out;
  // 53394611, 53394622 and 53394633 are drawn; 533946 does not reach the
  // third-order precision; the data have no elevation, so the profiles
  // leave all three out.
  EXPECT_NE(out.find("点 3 個、グループ 6 個を描きました。枠の外で一部の図に描かなかった点 3 個、"
                     "精度に合わず飛ばしたデータ行 1 行"),
            std::string::npos)
      << out;
}

TEST(RenderOptions, ReachTheBoardAsTypedText) {
  // Nothing is opened here, so obs/moths.grd and kanto.mdt need not exist. The three line colours
  // are spelled differently on purpose: upper case, lower case, and without the "#".
  const std::string args[] = {"--type",
                              "1",
                              "--sheet",
                              "A4",
                              "--lat",
                              "30.5,40",
                              "--lon",
                              "130,145.25",
                              "--hmax",
                              "3000",
                              "--no-title",
                              "--data",
                              "obs/moths.grd",
                              "--map",
                              "kanto.mdt",
                              "--lines",
                              "4",
                              "--admin",
                              "--no-frame",
                              "--ticks",
                              "30,60,500",
                              "--line-colors",
                              "#FF0000,#00ff00,0000FF",
                              "--precision",
                              "14",
                              "--no-legend",
                              "--legend-at",
                              "300,40",
                              "--no-legend-frame",
                              "-o",
                              "a.emf"};
  MainForm form;
  ApplyRenderOptions(ParseRenderOptions(args), form);
  const Board& b = form.board;
  EXPECT_TRUE(b.MapType.IsChecked(1));
  EXPECT_TRUE(b.SheetSize.IsChecked(4));
  EXPECT_EQ(b.EditGY1, "30.5");
  EXPECT_EQ(b.EditGX2, "145.25");
  EXPECT_EQ(b.EditGH2, "3000");
  EXPECT_FALSE(b.ShowTitle);
  const fs::path here = fs::current_path();
  EXPECT_EQ(b.EditGrdFile, (here / "obs/moths.grd").string()) << "from the current folder";
  // The name added to the title is the data file's, without its folder or extension: obs/moths.grd
  // gives "moths".
  EXPECT_EQ(b.EditMapTitle, "三面分布図moths") << "the data file renews the title";
  EXPECT_EQ(b.EditMapFile, (here / "kanto.mdt").string());
  EXPECT_TRUE(b.MScale.IsChecked(4));
  EXPECT_TRUE(b.WithAdmin);
  EXPECT_FALSE(b.IsMapFrame);
  EXPECT_EQ(b.EditWLat, "30");
  EXPECT_EQ(b.EditWEle, "500");
  EXPECT_EQ(b.MapColorBtn.FontColor, 0x0000FFu) << "#RRGGBB becomes 0x00BBGGRR";
  // Pure green reads the same in both byte orders, so it is the red and blue lines that prove the
  // swap: #FF0000 becomes 0x0000FF and 0000FF becomes 0xFF0000.
  EXPECT_EQ(b.SubColorBtn.FontColor, 0x00FF00u);
  EXPECT_EQ(b.MshColorBtn.FontColor, 0xFF0000u);
  EXPECT_TRUE(b.GScale.IsChecked(14));
  EXPECT_FALSE(form.legend.ShowLegend);
  EXPECT_FALSE(form.legend.LegendFrame);
  EXPECT_EQ(form.legend.EditLabelX, "300");
  EXPECT_EQ(form.legend.EditLabelY, "40");
}

// Each case is read twice, by a fresh parser and by the reused one, and both results must give the
// same latitude, sheet and output. The third case also shows that "-5,3" is taken as a value
// although it starts with a dash, and the fourth that the last -o counts.
TEST(RenderOptions, SpellingsOfOneOptionMeanTheSame) {
  const struct {
    std::vector<std::string> args;
    const char* lat_south;
    int sheet;
    const char* output;
  } cases[] = {
      {{"--lat", "35,37", "--sheet", "A4", "-o", "x.png"}, "35", 4, "x.png"},
      {{"--lat=35,37", "--sheet=a4", "-ox.png"}, "35", 4, "x.png"},
      {{"--sheet", "a6", "--output=y.emf", "--lat", "-5,3"}, "-5", 2, "y.emf"},
      {{"-o", "z.png", "--sheet", "600", "-o", "w.png"}, "", 0, "w.png"},
  };
  // One parser used for every line, each after a line it refused part way,
  // reads as a fresh one: nothing of an earlier parse is kept.
  RenderOptionsParser reused;
  // Refused at its last word, when the latitude and the output name have already been read, so
  // there is something that could wrongly be kept.
  const std::vector<std::string> refused = {"--lat", "1,2", "-o", "r.png", "--bogus"};
  for (const auto& c : cases) {
    EXPECT_THROW(reused.Parse(refused), UsageError);
    for (const RenderOptions& options : {ParseRenderOptions(c.args), reused.Parse(c.args)}) {
      MainForm form;
      // Empties the form's own starting value, so an empty field afterwards means no latitude was
      // applied. The case without --lat depends on this: a leftover from the refused line would
      // show up as "1".
      form.board.EditGY1.clear();
      ApplyRenderOptions(options, form);
      EXPECT_EQ(form.board.EditGY1, c.lat_south) << c.args[0];
      EXPECT_TRUE(form.board.SheetSize.IsChecked(c.sheet)) << c.args[0];
      EXPECT_EQ(options.output, c.output) << c.args[0];
    }
  }
  // The parser has by now accepted several lines with an output name. That this one is still
  // refused shows that none of those names was kept.
  EXPECT_THROW_MSG(reused.Parse(std::vector<std::string>{"--lat", "35,37"}), UsageError,
                   testing::HasSubstr("no output file"));
}

// Each pair of settings is tried in both orders. A parser that always preferred --admin, or the
// first --lon, would pass one case and fail the other.
TEST(RenderOptions, EditsFollowTheCommandLineOrder) {
  const struct {
    std::vector<std::string> args;
    bool admin;
    const char* lon_west;
  } cases[] = {
      {{"--no-admin", "--admin", "--lon", "130,140", "--lon", "131,141"}, true, "131"},
      {{"--admin", "--no-admin", "--lon=131,141", "--lon", "130,140"}, false, "130"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", "x.png"});
    MainForm form;
    ApplyRenderOptions(ParseRenderOptions(args), form);
    EXPECT_EQ(form.board.WithAdmin, c.admin) << c.args[0];
    EXPECT_EQ(form.board.EditGX1, c.lon_west) << c.args[0];
  }
}

TEST(RenderOptions, EveryOptionTheHelpNamesIsKnownToTheParser) {
  const std::string help = RenderHelp();
  int named = 0;
  // Walks the help text from one "--" to the next and cuts each name at the following space, comma
  // or newline.
  for (std::size_t at = help.find("--"); at != std::string::npos; at = help.find("--", at + 2)) {
    const std::size_t end = help.find_first_of(" ,\n", at);
    const std::string name = help.substr(at, end - at);
    // Skips a bare "--" and dashes inside a longer word or after punctuation: a name counts when a
    // space stands before it.
    if (name == "--" || help.compare(at - 1, 1, " ") != 0) continue;
    ++named;
    try {
      // The "1" serves as the value for options that need one. It is often not a fitting value,
      // and after a switch it is a stray word, so a UsageError is expected here and only the words
      // "unknown option" count as a failure.
      ParseRenderOptions(std::vector<std::string>{name, "1", "-o", "x.png"});
    } catch (const UsageError& e) {
      EXPECT_EQ(std::string(e.what()).find("unknown option"), std::string::npos) << e.what();
    }
  }
  // Guards against passing on nothing: if the help's layout changed so that the loop found no
  // names, the checks above would not run at all.
  EXPECT_GT(named, 20) << help;
}

}  // namespace
}  // namespace zelkov

namespace zelkov {
namespace {

// The same table is written out in two formats that treat the code differently: GeoJSON keeps it
// as typed, 5339-46-11, while the CSV has it without hyphens, 53394611. The semicolons and the
// .csv name are recognized without further options.
TEST_F(RenderCommand, PointsOutWritesThePlottedRecordsOfATable) {
  std::ofstream(dir_ / "obs.csv") << "species;mesh;alt\r\n欅;5339-46-11;120\r\n楡;53394622;\r\n";
  ASSERT_EQ(RunZelkov("render --data obs.csv --precision 1 -o s.png --points-out p.geojson", dir_),
            0);
  const std::string json = ReadFileBytes(dir_ / "p.geojson");
  EXPECT_NE(json.find("\"code\": \"5339-46-11\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"elevation\": 120.0"), std::string::npos) << json;
  // With --group-column the species become groups, numbered in the order they appear, which gives
  // the 1 and 2 that start the CSV rows.
  ASSERT_EQ(
      RunZelkov("render --data obs.csv --group-column species -o s.png --points-out p.csv", dir_),
      0);
  const std::string csv = ReadFileBytes(dir_ / "p.csv");
  EXPECT_TRUE(csv.starts_with("\xEF\xBB\xBFgroup,")) << "a byte-order mark for spreadsheets";
  EXPECT_NE(csv.find("\r\n1,欅,53394611,"), std::string::npos) << "the bare code\n" << csv;
  EXPECT_NE(csv.find("\r\n2,楡,53394622,"), std::string::npos) << csv;
  EXPECT_EQ(RunZelkov("render -o s.png --points-out p.txt", dir_), 2) << "unknown points format";
}

// Whether a heading exists is known only once the file has been read, so a wrong column name gives
// status 1, not the 2 of a bad command line. The middle run shows that the same table is fine once
// its code column is named.
TEST_F(RenderCommand, BadTableColumnsFailNamingThem) {
  std::ofstream(dir_ / "obs.dat") << "id,where\r\n1,53394611\r\n";
  EXPECT_EQ(RunZelkov("render --data obs.dat --table -o s.png", dir_), 1) << "no code heading";
  EXPECT_EQ(RunZelkov("render --data obs.dat --table --code-column where -o s.png", dir_), 0);
  EXPECT_EQ(RunZelkov("render --data obs.dat --table --code-column wrong -o s.png", dir_), 1);
}

TEST(RenderOptions, TableSwitchesAndPaletteReachTheForm) {
  const std::string args[] = {"--code-column",
                              "KEY",
                              "--group-column",
                              "種",
                              "--elevation-column",
                              "標高(m)",
                              "--snap",
                              "--jis-2km",
                              "--table",
                              "--palette",
                              "Okabe-Ito",
                              "--lat-column",
                              "y",
                              "--lon-column",
                              "x",
                              "--max-uncertainty",
                              "250.5",
                              "-o",
                              "a.png"};
  MainForm form;
  // Comes before the options are applied, so that nothing it sets can overwrite them.
  InitializeVariables(form);
  ApplyRenderOptions(ParseRenderOptions(args), form);
  EXPECT_EQ(form.board.CodeColumn, "KEY");
  EXPECT_EQ(form.board.LatColumn, "y");
  EXPECT_EQ(form.board.LonColumn, "x");
  EXPECT_EQ(form.board.MaxUncertainty, 250.5);
  EXPECT_EQ(form.board.GroupColumn, "種");
  EXPECT_EQ(form.board.ElevationColumn, "標高(m)");
  EXPECT_TRUE(form.board.SnapToCell);
  EXPECT_TRUE(form.board.Jis2km);
  EXPECT_TRUE(form.board.DataIsTable);
  // The palette's orange is #E69F00; stored as 0x00BBGGRR it becomes 0x009FE6.
  EXPECT_EQ(form.legend.Row(1).SwatchColor, 0x009FE6u);
  EXPECT_EQ(form.state.MarkStyles[1].FillColor, 0x009FE6u) << "the styles follow the swatches";
  const std::string bad[] = {"--palette", "rainbow", "-o", "a.png"};
  // Unknown palettes and negative distances are refused while parsing, before there is a form to
  // change.
  EXPECT_THROW(ParseRenderOptions(bad), UsageError);
  const std::string negative[] = {"--max-uncertainty", "-1", "-o", "a.png"};
  EXPECT_THROW(ParseRenderOptions(negative), UsageError);
}

// Each case reaches an input file by a different way: by the same name, by another spelling of its
// path, as the settings file, as data named only inside the settings, and through standard input.
// The --format png lets a picture be asked for under a .csv name, so that the clash of files is
// what stops the run.
TEST_F(RenderCommand, NoOutputReplacesTheDataOrTheSettingsFile) {
  const std::string data = "lat,lon\r\n35.68,139.76\r\n";
  std::ofstream(dir_ / "obs.csv") << data;
  std::ofstream(dir_ / "s.ini") << "[DataFile]\nGrdFile=obs.csv\n";
  std::ofstream(dir_ / "s.csv") << "[DataFile]\nGrdFile=obs.csv\n";  // settings under any name
  const struct {
    const char* args;
    const char* message;
  } cases[] = {
      {"render --data obs.csv -o s.png --points-out obs.csv",
       "--points-out obs.csv はデータファイル"},
      {"render --data obs.csv -o ./obs.csv --format png", "-o ./obs.csv はデータファイル"},
      {"render --ini s.ini -o a.png --points-out s.csv --ini s.csv",
       "--points-out s.csv は設定ファイル s.csv と同じファイルです"},
      {"render --ini s.ini -o x.png --save-ini obs.csv", "--save-ini obs.csv はデータファイル"},
      {"render --data - -o obs.csv --format png < obs.csv",
       "-o obs.csv はデータファイル /dev/stdin"},
  };
  for (const auto& c : cases) {
    const auto [status, out] = RunForMessages(c.args, dir_);
    EXPECT_EQ(status, 1) << c.args;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.args << "\n" << out;
    // The status and message alone would not show that the refusal came in time; the data must
    // also be unchanged, byte for byte.
    EXPECT_EQ(ReadFileBytes(dir_ / "obs.csv"), data) << c.args;
  }
  EXPECT_EQ(RunForMessages("render --ini s.ini -o x.png --save-ini s.ini", dir_).first, 0)
      << "settings saved back to their own file";
}

TEST_F(RenderCommand, TheSummaryCountsPointsInNoViewApart) {
  // Three points: one on the plan map, one north of it (in no view: the
  // profiles leave out every point without elevation) and one absent record.
  std::ofstream(dir_ / "obs.csv")
      << "lat,lon,occurrenceStatus\r\n35.68,139.76,present\r\n45.5,139.76,present\r\n"
         "35.7,139.7,absent\r\n";
  // The first point is counted twice, as drawn and as left out of some views, because it is on the
  // plan map but has no elevation for the profiles. The second lies at 45.5 degrees, beyond the
  // northern bound of 36, and goes into the count of points in no view.
  const auto [status, out] =
      RunForMessages("render --sheet 600 --lat 35,36 --lon 139,140 --data obs.csv -o x.png", dir_);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("点 1 個、グループ 1 個を描きました。枠の外で一部の図に描かなかった点 1 個、"
                     "精度に合わず飛ばしたデータ行 0 行、どの図の枠にも入らず描かなかった点 1 個、"
                     "occurrenceStatus が absent (見られなかった記録) の行 1 行"),
            std::string::npos)
      << out;
}

// The summary names the terrain file drawn: the scale picks the detailed one
// for the bundled Japan file, --detail overrides, a bad value is bad usage,
// and a file of the user's of the same name is drawn as it is.
TEST_F(RenderCommand, DetailChoosesTheCoastlineAndTheSummaryNamesIt) {
  const std::string boso = "render --type 1 --sheet A4 --lat 34.9,35.8 --lon 139.7,140.9 -o b.png";
  // Removes the empty terrain file made by SetUp. Lying in the current folder, it would be taken
  // for the user's own and drawn in place of the bundled one.
  fs::remove(dir_ / "三面図日本全国.mdt");
  const struct {
    const char* why;
    std::string args;
    const char* names;
  } cases[] = {
      {"a zoomed sheet", boso, "。地形図 三面図日本全国詳細.mdt"},
      {"--detail normal", boso + " --detail normal", "。地形図 三面図日本全国.mdt"},
      {"all Japan", "render -o j.png", "。地形図 三面図日本全国.mdt"},
      {"--detail fine for all Japan", "render --detail FINE -o j.png",
       "。地形図 三面図日本全国詳細.mdt"},
  };
  for (const auto& c : cases) {
    const auto [status, out] = RunForMessages(c.args, dir_);
    EXPECT_EQ(status, 0) << c.why << ": " << out;
    // The extension is part of the text looked for, so the normal file's name is not found inside
    // the detailed one's, where 詳細 stands before ".mdt".
    EXPECT_NE(out.find(c.names), std::string::npos) << c.why << ": " << out;
  }
  EXPECT_EQ(RunZelkov(boso + " --detail high", dir_), 2);
  // Puts a file of the default name back in the current folder. Even --detail fine must then leave
  // it in use and not switch to the bundled detailed file.
  std::ofstream(dir_ / "三面図日本全国.mdt") << "*H-MAP\n*END\n";
  const auto [status, out] = RunForMessages(boso + " --detail fine", dir_);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("。地形図 三面図日本全国.mdt"), std::string::npos) << out;
}

}  // namespace
}  // namespace zelkov

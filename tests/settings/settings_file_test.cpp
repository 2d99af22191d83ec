/*
 * Checks how ReadIniFile fills a form from an INI file and how WriteIniFile puts it back. Reading
 * sets the board, legend, fonts and state, brings the menus in line, and replaces bad values by
 * defaults, in some cases with a line in form.warnings. Writing changes the file in place: foreign
 * lines, line ends and the text encoding survive, and optional keys are added only once they are
 * in use. Most tests write exact bytes, read them into a fresh form, and compare the form or the
 * bytes saved afterwards. Both functions take the path from form.state.IniFileName.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/error.h"
#include "support/expect_throw.h"
#include "text/text_codec.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

// Gives each test its own folder, named after the process and the test, so that parallel runs do
// not touch each other's files.
class SettingsFile : public testing::Test {
 protected:
  fs::path dir_ =
      fs::temp_directory_path() / ("zelkov_ini_" + std::to_string(::getpid()) + "_" +
                                   testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { fs::create_directories(dir_); }
  void TearDown() override {
    // Entries can only be removed from a folder its owner may write to, so those rights are
    // restored before the clean-up.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  std::string Path(const char* name) { return (dir_ / name).string(); }
  static void Write(const std::string& path, std::string_view bytes) {
    // Binary mode keeps \r\n and \n exactly as given. The temporary stream closes at the end of
    // the statement, so the bytes are on disk before anything reads them.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Plays a program start. The path is set after InitializeVariables and before ReadIniFile, which
  // takes it from the state. The returned form keeps it, so a later WriteIniFile goes to the same
  // file.
  static MainForm FormReading(const std::string& path) {
    MainForm form;
    InitializeVariables(form);
    form.state.IniFileName = path;
    ReadIniFile(form);
    return form;
  }
};

TEST_F(SettingsFile, AbsentFileGivesTheDefaults) {
  MainForm form = FormReading(Path("none.ini"));
  const Board defaults;
  EXPECT_EQ(form.board.EditTitle, "三面分布図");
  EXPECT_EQ(form.board.EditMapTitle, "三面分布図ZKSample");
  EXPECT_EQ(form.board.EditGX2, "150.000");
  EXPECT_TRUE(form.board.MapType.IsChecked(3));
  EXPECT_TRUE(form.board.SheetSize.IsChecked(3));
  EXPECT_TRUE(form.board.GScale.IsChecked(10));
  EXPECT_TRUE(form.board.MScale.IsChecked(1));
  EXPECT_EQ(form.board.SubColorBtn.FontColor, 0x808080u);
  EXPECT_EQ(form.board.MshColorBtn.FontColor, 0xFFFF00u);
  EXPECT_EQ(form.board.SubColorBtn.Caption, "------");
  EXPECT_FALSE(form.board.WithAdmin);
  EXPECT_TRUE(form.board.ShowTitle);
  EXPECT_TRUE(form.legend.ShowLegend);
  EXPECT_EQ(form.state.FontSize, 10);
  EXPECT_EQ(form.state.ScaleFactorLegend, 1.2);
  EXPECT_EQ(form.state.ScaleFactorHeader, 1.5);
  EXPECT_EQ(form.layers.CanvasM.font().name, "ＭＳ Ｐ明朝");
  // By default the six groups differ only in shape, which is the group's own number; entry 0
  // stands apart as a black circle.
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(form.state.MarkStyles[i], (TMarkStyle{FromCode<MarkShape>(i), 4, 0xFF00FF, 0}))
        << "group " << i;
  }
  EXPECT_EQ(form.state.MarkStyles[0], (TMarkStyle{MarkShape::kCircle, 4, 0, 0}));
  EXPECT_TRUE(form.menus.SheetSizeItems.IsChecked(3));
  EXPECT_TRUE(form.menus.PlotSizeItems.IsChecked(10));
}

// Section names match in any letter case, as [map] here and [Map] elsewhere show. A value the
// board cannot show does not stop the reading; each kind of key has its own fallback.
TEST_F(SettingsFile, StoredValuesAndTheirReadingRules) {
  const std::string path = Path("odd.ini");
  Write(path,
        "[map]\r\nmapstype=7\r\nWcoastL=2\r\nWmeshL=2\r\nGX1=abc\r\nGridSize=14\r\n"
        "[PMark1]\r\nbcol=0x0000FF\r\npcol=2\r\nStyl=12\r\n[PMark2]\r\npcol=yes\r\nSize= 6\r\n");
  MainForm form = FormReading(path);
  EXPECT_TRUE(form.board.MapType.IsChecked(3)) << "7 checks nothing, the old button stays";
  // The state takes the raw 7 although the board still shows button 3, so the two disagree until
  // the next write or drawing.
  EXPECT_EQ(form.state.MapsType, FromCode<MapType>(7));
  EXPECT_EQ(form.board.MapColorBtn.Caption, "━━━");
  EXPECT_EQ(form.board.MshColorBtn.Caption, "━━━");
  EXPECT_EQ(form.board.SubColorBtn.Caption, "------");
  EXPECT_EQ(form.board.EditGX1, "abc") << "fails only at the next drawing";
  EXPECT_TRUE(form.board.GScale.IsChecked(14));
  EXPECT_EQ(form.legend.Row(1).SwatchColor, 0x0000FFu) << "hexadecimal is red";
  // Any non-zero number turns the rim on, here 2.
  EXPECT_TRUE(form.legend.Row(1).Rim);
  EXPECT_EQ(form.legend.Row(1).MarkIndex, -1) << "no such list item";
  EXPECT_TRUE(form.legend.Row(2).Rim) << "letters give the default, on";
  EXPECT_EQ(form.state.MarkStyles[2].Size, 6) << "leading blanks are accepted";

  // Saving takes the type from the board, so the stray 7 in the file becomes 3 and the next read
  // finds a valid value.
  WriteIniFile(form);
  MainForm again = FormReading(path);
  EXPECT_EQ(again.state.MapsType, MapType::kThreeView)
      << "the write stores the checked button's type";
}

TEST_F(SettingsFile, AChoiceKeyChecksTheButtonOfItsCodeAndNoneForAnotherNumber) {
  // The codes each board group has buttons for; any other number keeps the
  // default button.
  const struct {
    const char* key;
    // A pointer to member lets one loop check three different groups of the board.
    RadioGroup<int> Board::*group;
    std::vector<int> codes;
    int by_default;
  } keys[] = {
      {"GridSize", &Board::GScale, {0, 1, 2, 5, 10, 12, 14}, 10},
      {"MScale", &Board::MScale, {0, 1, 2, 3, 4}, 1},
      {"SheetSize", &Board::SheetSize, {0, 1, 2, 3, 4}, 3},
  };
  const std::string path = Path("choices.ini");
  for (const auto& k : keys) {
    // The range runs one past both ends of the lists and through their gaps: GridSize=3 must leave
    // button 10 checked, while GridSize=5 checks 5.
    for (int code = -1; code <= 15; ++code) {
      Write(path, "[Map]\n" + std::string(k.key) + "=" + std::to_string(code) + "\n");
      const bool listed = std::find(k.codes.begin(), k.codes.end(), code) != k.codes.end();
      EXPECT_EQ((FormReading(path).board.*k.group).Checked(), listed ? code : k.by_default)
          << k.key << "=" << code;
    }
  }
}

// The limit applies to the absolute value and includes 200 itself, so -200 is read and -201 is
// not. The warning gives the file, section, key, reason and the default used instead.
TEST_F(SettingsFile, MarkerSizesBeyondTheLimitTakeTheDefaultNamingGroupAndValue) {
  const struct {
    const char* size;
    const char* message;  // the reason of the warning, or nullptr when it is read
  } cases[] = {
      {"200", nullptr},
      {"-200", nullptr},
      {"201", "マーカーの大きさ 201 は大きすぎます（200 まで）"},
      {"-201", "マーカーの大きさ -201 は大きすぎます（200 まで）"},
      {"100000", "マーカーの大きさ 100000 は大きすぎます（200 まで）"},
  };
  const std::string path = Path("sizes.ini");
  for (const auto& c : cases) {
    Write(path, std::string("[PMark2]\nSize=") + c.size + "\n");
    MainForm form;
    InitializeVariables(form);
    form.state.IniFileName = path;
    ReadIniFile(form);
    if (c.message) {
      EXPECT_EQ(form.warnings, (std::vector<std::string>{path + " の [PMark2] Size: " + c.message +
                                                         ": 既定の 4 にしました"}));
      EXPECT_EQ(form.state.MarkStyles[2].Size, 4);
    } else {
      EXPECT_TRUE(form.warnings.empty());
      EXPECT_EQ(form.state.MarkStyles[2].Size, std::stoi(c.size));
    }
  }
}

// One unreadable value must not cost the user the rest of the file. The bad entry sits between
// good ones, so that settings on both sides of it, and in later sections, can be checked.
TEST_F(SettingsFile, ABadSizeTakesItsDefaultAndReadingGoesOn) {
  const std::string path = Path("bad.ini");
  Write(path,
        "[PMark1]\nbcol=255\n[PMark3]\nSize=4x\n[PMark4]\nbcol=1\n[PMark5]\nSize=12\n"
        "[Font]\nFontSize=20\nScaleFactorLegend=1.4\n[Map]\nShowTitle=0\n");
  MainForm form;
  InitializeVariables(form);
  form.state.IniFileName = path;
  // Set against the file's ShowTitle=0, so the mark can only be off at the end if the menus were
  // updated after the bad value.
  form.menus.ShowTitleItem = true;
  ReadIniFile(form);
  EXPECT_EQ(form.warnings,
            (std::vector<std::string>{
                path + " の [PMark3] Size: '4x' は整数ではありません: 既定の 4 にしました"}));
  EXPECT_EQ(form.legend.Row(3).SizeText, "4");
  EXPECT_EQ(form.state.MarkStyles[3].Size, 4);
  // bcol accepts decimal as well as hexadecimal: 255 is the same red as 0x0000FF.
  EXPECT_EQ(form.state.MarkStyles[1].FillColor, 255u) << "groups before it are applied";
  EXPECT_EQ(form.legend.Row(4).SwatchColor, 1u) << "groups after it too";
  EXPECT_EQ(form.state.MarkStyles[5].Size, 12);
  EXPECT_EQ(form.state.FontSize, 20) << "the font section is read";
  EXPECT_EQ(form.state.ScaleFactorLegend, 1.4);
  EXPECT_EQ(form.state.ScaleFactorHeader, 1.5) << "a key the file lacks takes its default";
  EXPECT_FALSE(form.board.ShowTitle);
  EXPECT_FALSE(form.menus.ShowTitleItem) << "menus brought in line";

  // Quitting writes the defaults back, never zeros.
  WriteIniFile(form);
  const std::string bytes = ReadFileBytes(path);
  // The corrected size replaces "4x" on its own line, and the file's plain \n line ends are kept.
  EXPECT_NE(bytes.find("[PMark3]\nSize=4\n"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("Size=12"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("ScaleFactorHeader=1.5"), std::string::npos) << bytes;
}

TEST_F(SettingsFile, WrittenAndReadBackGivesTheSameSettings) {
  const std::string path = Path("round.ini");
  // A comment, a section the program does not know and uneven spacing, all of which the save must
  // leave alone.
  Write(path, "; my settings\r\n[Extra]\r\n  odd = spacing \r\n");
  MainForm form = FormReading(path);
  form.board.EditTitle = "チョウ類分布";
  form.board.EditGrdFile = "調査/2026年.grd";
  form.board.MapType.Check(1);
  form.board.SheetSize.Check(0);
  form.board.GScale.Check(2);
  form.board.MScale.Check(4);
  form.board.WithAdmin = true;
  form.board.MshColorBtn.FontColor = 0x123456;
  form.legend.Row(5) = LegendRow{8, "12", 0x00FF00, false, "x"};
  form.legend.EditLabelX = "300";
  form.sheet_font.name = "ＭＳ ゴシック";
  // Font size and line width are saved from the state, whereas map type and sheet size are saved
  // from the board's buttons.
  form.state.FontSize = 12;
  form.state.WadminL = 2;
  WriteIniFile(form);

  MainForm back = FormReading(path);
  EXPECT_EQ(back.board.EditTitle, "チョウ類分布");
  EXPECT_EQ(back.board.EditGrdFile, "調査/2026年.grd");
  EXPECT_EQ(back.board.MapType, form.board.MapType);
  EXPECT_EQ(back.board.SheetSize, form.board.SheetSize);
  EXPECT_EQ(back.board.GScale, form.board.GScale);
  EXPECT_EQ(back.board.MScale, form.board.MScale);
  EXPECT_EQ(back.board.MshColorBtn, form.board.MshColorBtn);
  // The caption is not stored; it is worked out again from the saved width of 2.
  EXPECT_EQ(back.board.SubColorBtn.Caption, "━━━");
  EXPECT_TRUE(back.menus.AdminLineItem);
  EXPECT_TRUE(back.menus.MScaleItems.IsChecked(4));
  EXPECT_EQ(back.legend.Row(5).MarkIndex, 8);
  // List item 8 is the diamond. With the rim off, the outline takes the fill colour, so both
  // colours are 0x00FF00 instead of the outline being black.
  EXPECT_EQ(back.state.MarkStyles[5], (TMarkStyle{MarkShape::kDiamond, 12, 0x00FF00, 0x00FF00}));
  EXPECT_EQ(back.legend.EditLabelX, "300");
  EXPECT_EQ(back.sheet_font.name, "ＭＳ ゴシック");
  EXPECT_EQ(back.state.FontSize, 12);

  const std::string text = ReadFileBytes(path);
  // rfind with position 0 can only match at the very start, which makes this a "starts with"
  // check.
  EXPECT_EQ(text.rfind("; my settings\r\n[Extra]\r\n  odd = spacing \r\n", 0), 0u)
      << "lines the program does not own stay as they were";
  EXPECT_NE(text.find("ScaleFactorLegend=1.2\r\n"), std::string::npos);
}

// In memory all text is UTF-8; only the file keeps its own encoding. A save that switched to UTF-8
// would change a file the user may also edit with other Windows tools.
TEST_F(SettingsFile, Cp932FileComesInRightAndGoesBackInCp932) {
  const std::string path = Path("windows.ini");
  Write(path, EncodeText("[DataFile]\r\nTitle=高山植物\r\n[Font]\r\nFontName=ＭＳ 明朝\r\n",
                         TextEncoding::kCp932));
  MainForm form = FormReading(path);
  EXPECT_EQ(form.board.EditTitle, "高山植物");
  EXPECT_EQ(form.sheet_font.name, "ＭＳ 明朝");
  WriteIniFile(form);
  const std::string bytes = ReadFileBytes(path);
  EXPECT_EQ(DetectEncoding(bytes), TextEncoding::kCp932);
  EXPECT_NE(DecodeText(bytes).utf8.find("Title=高山植物"), std::string::npos);
}

TEST_F(SettingsFile, ACp932CommentInAUtf8FileLosesNothing) {
  // Read, saved (what quitting does) and read again: the Japanese values stay
  // right and the comment keeps its bytes.
  const std::string path = Path("mixed.ini");
  // The bytes 0x81 0x8B cannot start a character in UTF-8, so the file is not valid UTF-8 as a
  // whole. It must still not be taken for CP932, which would garble the values below.
  const std::string comment = "; 35\x81\x8BN\r\n";
  Write(path, comment + "[DataFile]\r\nTitle=高山植物\r\n[Font]\r\nFontName=ＭＳ 明朝\r\n");
  // The second round reads what the first one saved, so damage done by saving would show up here.
  for (int round = 0; round < 2; ++round) {
    MainForm form = FormReading(path);
    EXPECT_EQ(form.board.EditTitle, "高山植物") << round;
    EXPECT_EQ(form.sheet_font.name, "ＭＳ 明朝") << round;
    form.board.EditGrdFile = "丹沢.grd";
    WriteIniFile(form);
    const std::string bytes = ReadFileBytes(path);
    EXPECT_EQ(bytes.rfind(comment + "[DataFile]\r\nTitle=高山植物\r\n", 0), 0u) << round;
    EXPECT_NE(bytes.find("GrdFile=丹沢.grd\r\n"), std::string::npos) << "written in UTF-8";
  }
}

// Saving does not create missing folders; it throws, with the full path in the message so the user
// knows which file failed.
TEST_F(SettingsFile, UnwritableTargetNamesTheFile) {
  MainForm form = FormReading(Path("none.ini"));
  form.state.IniFileName = (dir_ / "no such folder" / "x.ini").string();
  EXPECT_THROW_MSG(WriteIniFile(form), UserError,
                   testing::HasSubstr(form.state.IniFileName + " に書き込めません"));
}

}  // namespace
}  // namespace zelkov

namespace zelkov {
namespace {

// An optional key is written when its setting is in use or when the file already has it. Files
// that never used these settings therefore gain no new lines.
TEST_F(SettingsFile, DataReadingKeysRoundTripAndStayOutOfFilesWithoutThem) {
  const std::string plain = Path("plain.ini");
  MainForm form = FormReading(plain);
  WriteIniFile(form);
  const std::string text = ReadFileBytes(plain);
  for (const char* key : {"CodeColumn", "LatColumn", "LonColumn", "GroupColumn", "ElevationColumn",
                          "Table=", "SnapToCell", "Jis2km"}) {
    EXPECT_EQ(text.find(key), std::string::npos) << key << " is left out while off";
  }
  form.board.CodeColumn = "KEY_CODE";
  form.board.LatColumn = "緯度(度)";
  form.board.LonColumn = "decimalLongitude";
  form.board.GroupColumn = "種名";
  form.board.ElevationColumn = "標高";
  form.board.DataIsTable = true;
  form.board.SnapToCell = true;
  form.board.Jis2km = true;
  WriteIniFile(form);
  MainForm back = FormReading(plain);
  EXPECT_EQ(back.board.CodeColumn, "KEY_CODE");
  EXPECT_EQ(back.board.LatColumn, "緯度(度)");
  EXPECT_EQ(back.board.LonColumn, "decimalLongitude");
  EXPECT_EQ(back.board.GroupColumn, "種名");
  EXPECT_EQ(back.board.ElevationColumn, "標高");
  EXPECT_TRUE(back.board.DataIsTable);
  EXPECT_TRUE(back.board.SnapToCell);
  EXPECT_TRUE(back.menus.SnapToCellItem);
  EXPECT_TRUE(back.board.Jis2km);
  EXPECT_TRUE(back.menus.Jis2kmItem);
  // Once in the file, a key must be rewritten even when switched off or emptied. If it were
  // skipped, the old SnapToCell=1 would come back at the next read.
  back.board.SnapToCell = false;
  back.board.GroupColumn.clear();
  WriteIniFile(back);
  const std::string again = ReadFileBytes(plain);
  EXPECT_NE(again.find("SnapToCell=0"), std::string::npos) << "a key the file has is rewritten";
  EXPECT_NE(again.find("GroupColumn=\r\n"), std::string::npos);
}

TEST_F(SettingsFile, CoastDetailIsLeftOutWhileAutoAndRoundTripsOtherwise) {
  const std::string plain = Path("plain.ini");
  MainForm form = FormReading(plain);
  WriteIniFile(form);
  EXPECT_EQ(ReadFileBytes(plain).find("CoastDetail"), std::string::npos);
  // Auto comes last on purpose: by then the file holds the key, so going back to auto has to be
  // written out as 0 rather than left out.
  for (CoastDetail d : {CoastDetail::kFine, CoastDetail::kNormal, CoastDetail::kAuto}) {
    form.board.Detail = d;
    WriteIniFile(form);
    EXPECT_EQ(FormReading(plain).board.Detail, d) << CodeOf(d);
  }
  EXPECT_NE(ReadFileBytes(plain).find("CoastDetail=0"), std::string::npos)
      << "a key the file has is rewritten";
}

TEST_F(SettingsFile, PrintKeysRoundTripAndStayOutOfFilesWithoutThem) {
  const std::string plain = Path("plain.ini");
  MainForm form = FormReading(plain);
  EXPECT_EQ(form.board.EditWidthMm, "");
  EXPECT_EQ(form.state.MinTextPt, 0);
  EXPECT_FALSE(form.board.BlackK);
  WriteIniFile(form);
  for (const char* key : {"WidthMm", "MinTextPt", "BlackK"}) {
    EXPECT_EQ(ReadFileBytes(plain).find(key), std::string::npos) << key << " is left out while off";
  }
  // The field is stored as text, not as a number; SetParameter converts it when a drawing starts,
  // so the user gets back exactly what was typed.
  form.board.EditWidthMm = "８５";  // as typed, full-width digits and all
  form.state.MinTextPt = 6.5;
  form.board.BlackK = true;
  WriteIniFile(form);
  const std::string text = ReadFileBytes(plain);
  // New keys must land inside the section they are read from: the width under [Map], the smallest
  // text size after the other font keys.
  EXPECT_LT(text.find("[Map]"), text.find("WidthMm="));
  EXPECT_LT(text.find("ScaleFactorHeader="), text.find("MinTextPt=6.5"));
  const MainForm back = FormReading(plain);
  EXPECT_EQ(back.board.EditWidthMm, "８５");
  EXPECT_EQ(back.state.MinTextPt, 6.5);
  EXPECT_TRUE(back.board.BlackK);
  EXPECT_TRUE(back.warnings.empty());
}

// 0 means the limit is off, and it is also the fallback: a negative or far too large size is not
// clamped to the nearest valid one.
TEST_F(SettingsFile, ASmallestTextSizeOutOfRangeIsWarnedOfAndLeftOff) {
  for (const char* value : {"-3", "500"}) {
    const std::string path = Path("bad.ini");
    Write(path, std::string("[Font]\r\nMinTextPt=") + value + "\r\n");
    const MainForm form = FormReading(path);
    EXPECT_EQ(form.state.MinTextPt, 0) << value;
    // ASSERT stops the test here if there is no warning, since the next line reads the first
    // element.
    ASSERT_EQ(form.warnings.size(), 1u) << value;
    EXPECT_NE(form.warnings[0].find("MinTextPt"), std::string::npos) << form.warnings[0];
  }
  Write(Path("letters.ini"), "[Font]\r\nMinTextPt=six\r\n");
  const MainForm letters = FormReading(Path("letters.ini"));
  EXPECT_EQ(letters.state.MinTextPt, 0) << "unreadable: the default, off";
}

}  // namespace
}  // namespace zelkov

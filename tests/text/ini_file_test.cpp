/*
 * Checks IniFile against exact bytes, mostly in a real file in a temporary folder. A typical test
 * puts raw bytes at path_, constructs an IniFile, which loads them, then reads values or writes
 * some and calls Save, and compares the file's bytes with those expected. The order matters: the
 * bytes must be in place before the object is constructed, and written values reach the disk at
 * Save. Between them the tests pin down the parsing rules, what an edit may touch, how the
 * encoding is kept, and that a failed save leaves the old file whole.
 */
#include "text/ini_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/error.h"
#include "support/expect_throw.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

// Each test runs on a fixture object of its own, so each has a private folder and none sees a file
// another one wrote.
class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X's in this very buffer, so the string must be writable, and it
    // holds the real folder name only after the call.
    std::string pattern = (fs::path(::testing::TempDir()) / "ini_file_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // Just the name is set here; no file exists until a test calls Put or Save.
    path_ = (dir_ / "Zelkov_M.ini").string();
  }
  void TearDown() override {
    // A test may have taken the write permission off the folder, and without it remove_all could
    // not delete what is inside.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  // Replaces the whole file. The temporary stream closes at the end of the statement, so the bytes
  // are on the disk before an IniFile opens the path.
  void Put(std::string_view bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }
  // Returns the bytes untranslated, so comparisons see CR, LF and byte-order marks as they are
  // stored.
  std::string Get() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  fs::path dir_;
  std::string path_;
};

TEST_F(IniFileTest, MissingFileGivesDefaultsAndSaveCreatesIt) {
  IniFile ini(path_);
  EXPECT_FALSE(ini.SectionExists("DataFile"));
  EXPECT_EQ(ini.ReadString("DataFile", "Title", "三面分布図"), "三面分布図");
  EXPECT_EQ(ini.ReadInteger("Map", "MapsType", 3), 3);
  EXPECT_TRUE(ini.ReadBool("Map", "IsMapFrame", true));
  EXPECT_FALSE(ini.ReadBool("Map", "WithAdmin", false));
  EXPECT_EQ(ini.ReadFloat("Font", "ScaleFactorLegend", 1.2), 1.2);
  // A missing folder is no error for reading either; it matters first at Save.
  EXPECT_EQ(IniFile((dir_ / "no/such/folder.ini").string()).ReadInteger("Map", "GridSize", 10), 10);

  // The values equal the defaults read above, yet they must be stored: a write is not dropped for
  // matching a default.
  ini.WriteString("DataFile", "Title", "三面分布図");
  ini.WriteInteger("Map", "MapsType", 3);
  ini.Save();
  EXPECT_EQ(Get(), "[DataFile]\r\nTitle=三面分布図\r\n\r\n[Map]\r\nMapsType=3\r\n")
      << "a new file is UTF-8 without mark, with CR LF line ends";
}

TEST_F(IniFileTest, ReadsValuesByTheProfileRules) {
  Put("Orphan=before any section\r\n"
      "; Title=commented out\r\n"
      "[DataFile]\r\n"
      "  Title =  三面分布図  \r\n"
      "Empty=\r\n"
      "Quoted=\"  padded  \"\r\n"
      "Half=\"open\r\n"
      "  Spaced Key\t=\tv\r\n"
      "Eq=a=b\r\n"
      "title=second spelling loses\r\n"
      "[map]\n"  // an LF among CR LF lines
      "GY1=24.000\r\n"
      "Hex=0x0000FF\r\n"
      "HEX2=0X10\r\n"
      "Dollar=$FF\r\n"
      "Neg=-5\r\n"
      "Bad=12a\r\n"
      "Blank=   \r\n"
      "Switch2=2\r\n"
      "Switch0=0\r\n"
      "Letters=abc\r\n"
      "Real=1.2\r\n"
      "Exp=-2.5e3\r\n"
      "Comma=1,2\r\n"
      "[MAP]\r\n"
      "GY1=the duplicate section loses\r\n"
      "Extra=1\r\n");
  // Reading needs no more than a const object.
  const IniFile ini(path_);
  const struct {
    const char* section;
    const char* key;
    std::string expected;
    const char* why;
  } strings[] = {
      {"DATAFILE", "TITLE", "三面分布図", "names match in any case; blanks around are dropped"},
      {"DataFile", "Empty", "", "present but empty is empty, not the default"},
      {"DataFile", "Quoted", "  padded  ", "matching quotes are removed, inner blanks stay"},
      {"DataFile", "Half", "\"open", "a lone quote stays"},
      {"DataFile", "spaced key", "v", "tabs and blanks around the key"},
      {"DataFile", "Eq", "a=b", "the first = splits"},
      {"DataFile", "Missing", "(default)", "missing key"},
      {"Map", "GY1", "24.000", "the first of duplicate sections wins"},
      {"Map", "Extra", "(default)", "keys of a duplicate section are not read"},
      {"", "Orphan", "(default)", "lines before the first section belong to none"},
      {"Nowhere", "Title", "(default)", "missing section"},
  };
  for (const auto& c : strings)
    EXPECT_EQ(ini.ReadString(c.section, c.key, "(default)"), c.expected) << c.why;

  // The default 77 shows that a text was refused as a whole: "12a" is not cut to 12, nor is
  // "24.000" rounded to 24.
  const struct {
    const char* key;
    int expected;
  } integers[] = {{"Hex", 255}, {"HEX2", 16},  {"Dollar", 255}, {"Neg", -5},
                  {"Bad", 77},  {"Blank", 77}, {"GY1", 77},     {"Missing", 77}};
  for (const auto& c : integers) EXPECT_EQ(ini.ReadInteger("Map", c.key, 77), c.expected) << c.key;

  // A switch is read as an integer, and other than zero is true, so "0x0000FF" (255) is true.
  // "Letters" is tried with both defaults, since one alone could not tell a fallback from a fixed
  // answer.
  const struct {
    const char* key;
    bool default_value;
    bool expected;
  } switches[] = {{"Switch2", false, true},  {"Switch0", true, false}, {"Letters", true, true},
                  {"Letters", false, false}, {"Missing", true, true},  {"Hex", false, true}};
  for (const auto& c : switches)
    EXPECT_EQ(ini.ReadBool("Map", c.key, c.default_value), c.expected) << c.key;

  // The decimal sign is a point whatever the user's locale: "1,2" gives the default 9.5, not 1 or
  // 1.2.
  const struct {
    const char* key;
    double expected;
  } reals[] = {{"Real", 1.2}, {"Exp", -2500}, {"Comma", 9.5}, {"Blank", 9.5}, {"Letters", 9.5}};
  for (const auto& c : reals) EXPECT_EQ(ini.ReadFloat("Map", c.key, 9.5), c.expected) << c.key;

  EXPECT_TRUE(ini.SectionExists("dataFILE"));
  EXPECT_FALSE(ini.SectionExists("Legend"));
}

TEST_F(IniFileTest, WritesChangeOnlyTheirOwnLine) {
  // Whole files are compared, so a change to any line besides the written one fails the case.
  const struct {
    const char* why;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
  } cases[] = {
      {"replace in place keeps the key's spelling, odd spacing and every other line",
       "; settings\r\n[Other]\r\nTitle=not this one\r\n[DataFile]\r\n  title =  old\r\n"
       "junk line\r\n\r\n",
       "DATAFILE", "Title", "新しい標題",
       "; settings\r\n[Other]\r\nTitle=not this one\r\n[DataFile]\r\n  title =  新しい標題\r\n"
       "junk line\r\n\r\n"},
      {"new key after the section's last key, before comments and blank lines",
       "[A]\r\nx=1\r\n; note\r\n\r\n[B]\r\ny=2\r\n", "a", "z", "3",
       "[A]\r\nx=1\r\nz=3\r\n; note\r\n\r\n[B]\r\ny=2\r\n"},
      {"new key in a section without keys goes under its header", "[A]\r\n\r\n[B]\r\n", "A", "z",
       "3", "[A]\r\nz=3\r\n\r\n[B]\r\n"},
      {"new section at the end; LF style kept; the last line gets its end", "[A]\nx=1", "B", "y",
       "2", "[A]\nx=1\n\n[B]\ny=2\n"},
      {"no extra blank line when the file already ends in one", "[A]\r\nx=1\r\n\r\n", "B", "y", "2",
       "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"},
      {"the first of duplicate keys is the one replaced", "[A]\r\nk=1\r\nK=2\r\n", "A", "k", "9",
       "[A]\r\nk=9\r\nK=2\r\n"},
      {"a value that would lose its blanks is quoted", "[A]\r\nk=1\r\n", "A", "k", " x ",
       "[A]\r\nk=\" x \"\r\n"},
      {"line breaks cannot be stored and become blanks", "[A]\r\nk=1\r\n", "A", "k", "one\r\ntwo",
       "[A]\r\nk=one  two\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Put(c.before);
    // Constructed anew in each round, after Put, so that no lines of the case before remain in
    // memory.
    IniFile ini(path_);
    ini.WriteString(c.section, c.key, c.value);
    ini.Save();
    EXPECT_EQ(Get(), c.after);
  }
}

TEST_F(IniFileTest, WrittenValuesReadBackUnchanged) {
  // Texts the parser would alter or misread if stored carelessly: outer blanks are dropped and one
  // pair of quotes is removed on reading, while "=", ";" and "[" have meanings of their own
  // elsewhere in a line.
  const char* texts[] = {
      "三面分布図", "三面図日本全国.mdt", "ＭＳ Ｐ明朝",    "", " lead", "trail\t", "\"quoted\"",
      "a=b",        "; not a comment",    "[not a section]"};
  {
    IniFile ini(path_);
    for (std::size_t i = 0; i < std::size(texts); ++i)
      ini.WriteString("Texts", "K" + std::to_string(i), texts[i]);
    ini.WriteInteger("Map", "MshLineColor", 16776960);
    ini.WriteInteger("Map", "Negative", -1);
    ini.WriteBool("Map", "IsMapFrame", true);
    ini.WriteBool("Map", "WithAdmin", false);
    ini.WriteFloat("Font", "ScaleFactorLegend", 1.2);
    ini.WriteFloat("Font", "ScaleFactorHeader", 1.5);
    ini.Save();
  }
  // The stored spelling counts too: switches are 1 and 0, and 1.2 is written in its short form,
  // not with the digits of its nearest binary value.
  const std::string saved = Get();
  EXPECT_NE(saved.find("MshLineColor=16776960\r\n"), std::string::npos);
  EXPECT_NE(saved.find("IsMapFrame=1\r\nWithAdmin=0\r\n"), std::string::npos);
  EXPECT_NE(saved.find("ScaleFactorLegend=1.2\r\n"), std::string::npos);

  // A second object loads the file from the disk, so the values cannot come from the writer's
  // memory. Each default below differs from the value expected, so a lost key shows.
  const IniFile ini(path_);
  for (std::size_t i = 0; i < std::size(texts); ++i)
    EXPECT_EQ(ini.ReadString("Texts", "K" + std::to_string(i), "?"), texts[i]) << texts[i];
  EXPECT_EQ(ini.ReadInteger("Map", "MshLineColor", 0), 16776960);
  EXPECT_EQ(ini.ReadInteger("Map", "Negative", 0), -1);
  EXPECT_TRUE(ini.ReadBool("Map", "IsMapFrame", false));
  EXPECT_FALSE(ini.ReadBool("Map", "WithAdmin", true));
  EXPECT_EQ(ini.ReadFloat("Font", "ScaleFactorLegend", 0), 1.2);
  EXPECT_EQ(ini.ReadFloat("Font", "ScaleFactorHeader", 0), 1.5);
}

TEST_F(IniFileTest, LongValuesAreCutAt2047BytesOnACharacterBoundary) {
  const std::string ascii(3000, 'a');
  std::string kanji;  // 3 bytes each: 2047 falls inside the 683rd
  for (int i = 0; i < 700; ++i) kanji += "面";
  // The number's line has 2040 blanks and 9 digits after the "=", 2049 bytes in all. Cutting at
  // 2047 before dropping the blanks would leave 1234567.
  Put("[A]\r\nascii=" + ascii + "\r\nkanji=" + kanji + "\r\nnum=" + std::string(2040, ' ') +
      "123456789\r\n");
  const IniFile ini(path_);
  EXPECT_EQ(ini.ReadString("A", "ascii", ""), ascii.substr(0, 2047));
  // 682 characters take 2046 bytes; the one byte left cannot hold another, so it is given up
  // rather than filled with a broken character.
  EXPECT_EQ(ini.ReadString("A", "kanji", ""), kanji.substr(0, 682 * 3));
  EXPECT_EQ(ini.ReadInteger("A", "num", -1), 123456789) << "blanks before the value do not count";
}

TEST_F(IniFileTest, Cp932FileIsReadAndWrittenBackInCp932) {
  // "三面分布図" in CP932, and a comment holding a pair CP932 has no character
  // for: untouched lines keep their bytes even then.
  const std::string before =
      "[DataFile]\r\nTitle=\x8E\x4F\x96\xCA\x95\xAA\x95\x7A\x90\x7D\r\n; \x85\x40\r\n";
  Put(before);
  {
    IniFile ini(path_);
    // The file has no mark; its encoding is told from the bytes, which are not valid UTF-8.
    EXPECT_EQ(ini.Encoding(), TextEncoding::kCp932);
    EXPECT_EQ(ini.ReadString("DataFile", "Title", ""), "三面分布図");
    // Half-width kana take one byte each in CP932 but three in UTF-8, so the bytes compared below
    // show which encoding the new line got.
    ini.WriteString("DataFile", "GrdFile", "ｻﾝﾌﾟﾙ.grd");
    ini.Save();
  }
  EXPECT_EQ(Get(),
            "[DataFile]\r\nTitle=\x8E\x4F\x96\xCA\x95\xAA\x95\x7A\x90\x7D\r\nGrdFile=\xBB\xDD\xCC"
            "\xDF\xD9.grd\r\n; \x85\x40\r\n");
  const IniFile again(path_);
  EXPECT_EQ(again.ReadString("DataFile", "GrdFile", ""), "ｻﾝﾌﾟﾙ.grd");
}

TEST_F(IniFileTest, AValueCp932CannotHoldIsWrittenInUtf8AndReadsBack) {
  Put("[DataFile]\r\nTitle=\x8E\x4F\x96\xCA\r\n");
  {
    IniFile ini(path_);
    ASSERT_EQ(ini.Encoding(), TextEncoding::kCp932);
    // The first character, U+20BB7, is not in CP932. Its line alone turns to UTF-8 and the Title
    // line stays as it was, so the file then mixes two encodings.
    ini.WriteString("DataFile", "GrdFile", "𠮷野.grd");
    ini.Save();
  }
  EXPECT_EQ(Get(), "[DataFile]\r\nTitle=\x8E\x4F\x96\xCA\r\nGrdFile=𠮷野.grd\r\n");
  // Both values must come out right, so a line's encoding has to be judged by itself and not once
  // for the file.
  const IniFile again(path_);
  EXPECT_EQ(again.ReadString("DataFile", "Title", ""), "三面");
  EXPECT_EQ(again.ReadString("DataFile", "GrdFile", ""), "𠮷野.grd");

  // The file now has a UTF-8 line; writing the same values again keeps
  // every line's bytes, the CP932 one too.
  IniFile twice(path_);
  twice.WriteString("DataFile", "Title", "三面");
  twice.WriteString("DataFile", "GrdFile", "𠮷野.grd");
  twice.Save();
  EXPECT_EQ(Get(), "[DataFile]\r\nTitle=\x8E\x4F\x96\xCA\r\nGrdFile=𠮷野.grd\r\n");
}

TEST_F(IniFileTest, MarkedFilesKeepTheirEncoding) {
  for (TextEncoding encoding :
       {TextEncoding::kUtf8Bom, TextEncoding::kUtf16Le, TextEncoding::kUtf16Be}) {
    SCOPED_TRACE(static_cast<int>(encoding));
    // LF ends are used so that the comparison after Save also shows that the line style survives
    // in each encoding.
    Put(EncodeText("[DataFile]\nTitle=三面\n", encoding));
    IniFile ini(path_);
    EXPECT_EQ(ini.Encoding(), encoding);
    EXPECT_EQ(ini.ReadString("DataFile", "Title", ""), "三面")
        << "the mark is not part of the name";
    ini.WriteString("DataFile", "Title", "分布図");
    ini.Save();
    EXPECT_EQ(Get(), EncodeText("[DataFile]\nTitle=分布図\n", encoding));
  }
}

// A file held in memory reads and writes as the same bytes on the disk do,
// and Bytes is what Save writes.
TEST_F(IniFileTest, BytesInMemoryReadAndWriteAsTheFileDoes) {
  // The inputs cover odd spacing with quotes, CP932 known by two last bytes that are not UTF-8,
  // UTF-16 without a final line end, and an empty file.
  for (const std::string& bytes :
       {std::string("[Map]\r\nGX1 = 122\r\n; note\r\n[Font]\r\nFontName=\"ＭＳ\"\r\n"),
        EncodeText("[Map]\nGX1=122\n", TextEncoding::kCp932) + "\x82\xA0",
        EncodeText("[Map]\nGX1=122", TextEncoding::kUtf16Be), std::string()}) {
    SCOPED_TRACE(bytes);
    Put(bytes);
    IniFile on_disk(path_);
    // With bytes given, the path is just a name; nothing is read from it.
    IniFile in_memory("elsewhere.ini", bytes);
    EXPECT_EQ(in_memory.Path(), "elsewhere.ini");
    EXPECT_EQ(in_memory.Encoding(), on_disk.Encoding());
    EXPECT_EQ(in_memory.ReadInteger("map", "gx1", 0), on_disk.ReadInteger("map", "gx1", 0));
    EXPECT_EQ(in_memory.Bytes(), bytes) << "unchanged lines keep their bytes";
    // Both objects get the same edits: a section that none of the inputs has, and a key that is
    // replaced, or added where the input is empty.
    for (IniFile* ini : {&on_disk, &in_memory}) {
      ini->WriteString("Legend", "LabX", "三十");
      ini->WriteInteger("Map", "GX1", 123);
    }
    on_disk.Save();
    EXPECT_EQ(in_memory.Bytes(), Get());
  }
}

TEST_F(IniFileTest, UnwritableTargetNamesTheFileAndKeepsTheOldOne) {
  const std::string no_folder = (dir_ / "missing" / "a.ini").string();
  IniFile lost(no_folder);
  lost.WriteString("A", "k", "v");
  // Just the start is compared, as more text may follow the fixed words.
  EXPECT_THROW_MSG(lost.Save(), UserError, testing::StartsWith(no_folder + " に書き込めません"));

  // A file size limit makes the write fail half-way, even for root.
  const std::string old_bytes = "; keep\r\n[Map]\r\nGY1=24.000\r\n";
  Put(old_bytes);
  IniFile ini(path_);
  ini.WriteString("Map", "GY1", std::string(200, '9'));
  // By default this signal ends the process; ignored, it lets the write fail with an error that
  // Save can report.
  const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // 16 bytes are fewer than the 200 of the new value alone, so the write must fail. The soft limit
  // alone is lowered, because without privileges a lowered hard limit could not be raised again.
  small.rlim_cur = 16;
  ::setrlimit(RLIMIT_FSIZE, &small);
  // EXPECT, not ASSERT: the test has to go on and restore the limit and the handler, which hold
  // for the whole process.
  EXPECT_THROW(ini.Save(), UserError);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, old_handler);
  // The old file has 27 bytes; had Save written over it in place, at most 16 would be left.
  EXPECT_EQ(Get(), old_bytes);
}

TEST_F(IniFileTest, ReadOnlyFolderKeepsTheOldFile) {
  // For root the save would succeed and the expected error never come.
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores permissions";
  const std::string old_bytes = "[Map]\r\nGY1=24.000\r\n";
  Put(old_bytes);
  IniFile ini(path_);
  ini.WriteString("Map", "GY1", "30.000");
  ::chmod(dir_.c_str(), 0555);
  // The file's own permissions are unchanged, so the refusal comes from the folder: Save has to
  // create something there, not just open the old file.
  EXPECT_THROW_MSG(ini.Save(), UserError,
                   testing::Eq(path_ + " に書き込めません: Permission denied"));
  EXPECT_EQ(Get(), old_bytes);
}

TEST_F(IniFileTest, UnreadableFileIsAnError) {
  fs::create_directory(path_);
  // Braces are needed: as a statement, IniFile(path_) would declare a variable named path_ instead
  // of opening the file. Unlike a missing file, one that exists but cannot be read must not pass
  // for empty.
  EXPECT_THROW(IniFile{path_}, UserError) << "a folder in place of the file";
}

}  // namespace
}  // namespace zelkov

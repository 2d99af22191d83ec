/*
 * Runs small terrain files through ReadTerrainFile and checks what reaches the sinks, what the
 * call returns and what it throws. Read builds one RecordingSink per wanted section, and these
 * append to one shared log, so a single comparison covers the numbers, the section ends and the
 * order across sections. When the reading throws, the log gathered so far can be handed out, which
 * lets the error tests see what was drawn before the bad line. Two tables of texts carry the
 * rules; separate tests cover long files on several threads, refused files, the return value and
 * TerrainLines on its own.
 */
#include "basemap/terrain_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "basemap/terrain_lines.h"
#include "platform/error.h"
#include "support/expect_throw.h"
#include "support/temp_dir.h"
#include "text/number_conv.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

// Writes what it receives as "<name> <first>,<second>" and "<name> end".
class RecordingSink : public TerrainSink {
 public:
  RecordingSink(std::string name, std::vector<std::string>& log)
      : name_(std::move(name)), log_(log) {}
  // Numbers are logged as text, which shows more than comparing doubles would: -0 appears as "-0",
  // although it equals 0 as a double, and 35.123456789012345 appears with 15 significant digits.
  void Record(double first, double second) override {
    log_.push_back(name_ + " " + FloatToStr(first) + "," + FloatToStr(second));
  }
  void SectionEnd() override { log_.push_back(name_ + " end"); }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

// Short names for the sections in a case's wanted list and log.
std::string_view MarkerOf(std::string_view name) {
  if (name == "H") return kCoastMarker;
  if (name == "G") return kAdminMarker;
  if (name == "WE") return kWestEastMarker;
  // Reached by SN and by a name that matches none of the above, so a mistyped name in a case asks
  // for the south-north section.
  return kSouthNorthMarker;
}

// Returns the log of a complete reading. If ReadTerrainFile throws, the exception goes on to the
// caller, and the log up to that point is left in partial when one is given. The executor lets a
// test fix the number of threads.
std::vector<std::string> Read(const std::string& path, std::vector<std::string> names,
                              std::vector<std::string>* partial = nullptr,
                              const Executor& executor = ProcessExecutor()) {
  std::vector<std::string> log;
  std::vector<RecordingSink> sinks;
  // The wanted list keeps pointers into this vector. Without the reserve, a later emplace_back
  // could move the sinks to new storage and leave the earlier pointers dangling.
  sinks.reserve(names.size());
  std::vector<WantedSection> wanted;
  for (const std::string& name : names) {
    sinks.emplace_back(name, log);
    wanted.push_back({MarkerOf(name), &sinks.back()});
  }
  try {
    ReadTerrainFile(path, wanted, executor);
  } catch (...) {
    // The log is local and is destroyed when the exception leaves, so it has to be copied out
    // before the rethrow.
    if (partial) *partial = log;
    throw;
  }
  return log;
}

struct ReadCase {
  const char* why;
  std::string text;
  std::vector<std::string> wanted;
  std::vector<std::string> log;
};

const std::vector<std::string> kAll = {"H", "G", "WE", "SN"};

TEST(TerrainReader, RecordsAndSectionsFollowTheReadingRules) {
  // The 12 characters in the case names are those after the first comma. In "139.5,35.25
  // ,99" the number and seven blanks fill them, so ",99" lies beyond and is dropped; in
  // "139,3.5000000000e1" they end just before "e1", yet the number is read to its end and gives
  // 35. The bracketed numbers group the cases on the walk from section to section. In the second
  // (4) case *END merely closes the drawn WE-PROF section, while in the first it is met outside a
  // drawn section and stops the reading.
  const ReadCase cases[] = {
      {"plain record", "*H-MAP\n139.5,35.25\n", kAll, {"H 139.5,35.25", "H end"}},
      {"spaces around both numbers",
       "*H-MAP\n  139.5 ,  35.25  \n",
       kAll,
       {"H 139.5,35.25", "H end"}},
      {"sign and exponent", "*WE-PROF\n+1.395E2,-2e1\n", kAll, {"WE 139.5,-20", "WE end"}},
      {"a second number longer than 12 characters is read whole",
       "*H-MAP\n139.5,35.123456789012345\n",
       kAll,
       {"H 139.5,35.1234567890123", "H end"}},
      {"blanks before the second number do not cut it",
       "*H-MAP\n139,         35.5\n",
       kAll,
       {"H 139,35.5", "H end"}},
      {"an exponent beyond the twelfth character is read with its number",
       "*H-MAP\n139,3.5000000000e1\n",
       kAll,
       {"H 139,35", "H end"}},
      {"blanks after a number that ends within the 12 characters are dropped with the rest",
       "*H-MAP\n139,35.5        x\n",
       kAll,
       {"H 139,35.5", "H end"}},
      {"a third field wholly beyond the 12 characters is ignored",
       "*H-MAP\n139.5,35.25       ,99\n",
       kAll,
       {"H 139.5,35.25", "H end"}},
      {"leading comma, no comma and empty line repeat the pair",
       "*H-MAP\n139.5,35.25\n,140,36\nno comma\n\n",
       kAll,
       {"H 139.5,35.25", "H 139.5,35.25", "H 139.5,35.25", "H 139.5,35.25", "H end"}},
      {"the pair starts as (0, 0)", "*H-MAP\n\n", kAll, {"H 0,0", "H end"}},
      {"the pair is kept from section to section",
       "*H-MAP\n139.5,35.25\n*G-MAP\n,\n",
       kAll,
       {"H 139.5,35.25", "H end", "G 139.5,35.25", "G end"}},
      {"-0 reaches the sink as a first number of 0", "*H-MAP\n-0,35\n", kAll, {"H -0,35", "H end"}},
      {"comments inside a section are skipped, not records",
       "*H-MAP\n;x,y\n1,2\n",
       kAll,
       {"H 1,2", "H end"}},
      {"a comment directly before a marker does not hide it",
       "; coast\n*H-MAP\n1,2\n",
       kAll,
       {"H 1,2", "H end"}},
      {"two comments before a marker: the second is ignored, the marker is read next",
       ";a\n;b\n*H-MAP\n1,2\n",
       kAll,
       {"H 1,2", "H end"}},
      {"a comment before the end marker does not hide it", ";x\n*END\n*H-MAP\n1,2\n", kAll, {}},
      {"(1) sections in table order are all read in one pass",
       "*H-MAP\n1,2\n*G-MAP\n3,4\n*WE-PROF\n5,6\n*SN-PROF\n7,8\n*END\n",
       kAll,
       {"H 1,2", "H end", "G 3,4", "G end", "WE 5,6", "WE end", "SN 7,8", "SN end"}},
      {"(2) a section before an earlier one hides the earlier one",
       "*G-MAP\n3,4\n*H-MAP\n1,2\n*END\n",
       kAll,
       {"G 3,4", "G end"}},
      {"(2) a repeated marker is not read twice",
       "*H-MAP\n1,2\n*H-MAP\n3,4\n",
       kAll,
       {"H 1,2", "H end"}},
      {"(3) an unwanted section is ignored and the walk goes on",
       "*H-MAP\n1,2\n*G-MAP\n3,4\n*WE-PROF\n5,6\n",
       {"H", "WE"},
       {"H 1,2", "H end", "WE 5,6", "WE end"}},
      {"(3) profiles only: the plan sections are read past",
       "*H-MAP\n1,2\n*G-MAP\n3,4\n*WE-PROF\n5,6\n*SN-PROF\n7,8\n*END\n",
       {"WE", "SN"},
       {"WE 5,6", "WE end", "SN 7,8", "SN end"}},
      {"(4) the end marker stops the reading where the outer reading meets it",
       "*H-MAP\n1,2\n*G-MAP\n*END\n*WE-PROF\n5,6\n",
       {"H", "WE"},
       {"H 1,2", "H end"}},
      {"(4) an end marker that ends a drawn section does not stop the reading",
       "*WE-PROF\n5,6\n*END\n*SN-PROF\n7,8\n",
       {"WE", "SN"},
       {"WE 5,6", "WE end", "SN 7,8", "SN end"}},
      {"(5) a marker with a trailing space ends the section but opens none",
       "*H-MAP\n1,2\n*G-MAP \n3,4\n*WE-PROF\n5,6\n",
       kAll,
       {"H 1,2", "H end", "WE 5,6", "WE end"}},
      {"(5) markers are case-sensitive", "*h-map\n1,2\n*H-MAP\n3,4\n", kAll, {"H 3,4", "H end"}},
      {"a missing end marker: everything to the end of the file is read",
       "*SN-PROF\n1,2\n3,4",
       kAll,
       {"SN 1,2", "SN 3,4", "SN end"}},
      {"a marker on the last line opens an empty section", "*H-MAP", kAll, {"H end"}},
      {"a file without sections gives nothing", "hello\n139,35\n;x\n", kAll, {}},
      {"an empty file gives nothing", "", kAll, {}},
      {"CR LF line ends",
       "*H-MAP\r\n1,2\r\n\r\n*G-MAP\r\n3,4\r\n*END\r\n",
       kAll,
       {"H 1,2", "H 1,2", "H end", "G 3,4", "G end"}},
      {"CR-only line ends",
       "*H-MAP\r1,2\r*G-MAP\r3,4\r",
       kAll,
       {"H 1,2", "H end", "G 3,4", "G end"}},
      {"CR CR LF line ends are one end each",
       "*H-MAP\r\r\n1,2\r\r\n*G-MAP\r\r\n3,4\r\r\n",
       kAll,
       {"H 1,2", "H end", "G 3,4", "G end"}},
      {"line ends mixed within a file",
       "*H-MAP\r\n1,2\r3,4\n5,6\r\r\n",
       kAll,
       {"H 1,2", "H 3,4", "H 5,6", "H end"}},
      {"a UTF-8 byte-order mark before the first marker is skipped",
       "\xEF\xBB\xBF*H-MAP\n1,2\n",
       kAll,
       {"H 1,2", "H end"}},
  };
  TempDir dir;
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(Read(dir.Write("case.mdt", c.text), c.wanted), c.log);
  }
}

struct ErrorCase {
  const char* why;
  std::string text;
  std::string message;  // after the path is put for "<path>"
  // The section that holds the bad line gets no end: the first case expects "H 1,2" without an "H
  // end" after it.
  std::vector<std::string> drawn_before;
};

TEST(TerrainReader, BadNumbersStopTheReadingNamingTextFileAndLine) {
  const ErrorCase cases[] = {
      {"third field inside the 12 characters",
       "*H-MAP\n1,2\n139.5,35.2,0\n",
       "<path> の 3 行目: '35.2,0' は浮動小数点数ではありません",
       {"H 1,2"}},
      {"tab before the first number",
       "; c\r\n*H-MAP\r\n\t139.5,35\r\n",
       "<path> の 3 行目: '\\t139.5' は浮動小数点数ではありません",
       {}},
      {"tab after the second number",
       "*H-MAP\n139.5,35\t\n",
       "<path> の 2 行目: '35\\t' は浮動小数点数ではありません",
       {}},
      {"empty second number",
       "*WE-PROF\n139.5,\n",
       "<path> の 2 行目: '' は浮動小数点数ではありません",
       {}},
      {"thousands separator is a comma, so the rest is a bad second number",
       "*WE-PROF\n139.5,1,234\n",
       "<path> の 2 行目: '1,234' は浮動小数点数ではありません",
       {}},
      {"letters in the first number",
       "*G-MAP\nabc,35\n",
       "<path> の 2 行目: 'abc' は浮動小数点数ではありません",
       {}},
      {"CP932 text is named in UTF-8",
       "*G-MAP\n\x8E\x4F,35\n",
       "<path> の 2 行目: '三' は浮動小数点数ではありません",
       {}},
  };
  TempDir dir;
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string path = dir.Write("bad.mdt", c.text);
    std::string expected = c.message;
    expected.replace(expected.find("<path>"), 6, path);
    std::vector<std::string> drawn;
    EXPECT_THROW_MSG(Read(path, kAll, &drawn), UserError, testing::Eq(expected));
    EXPECT_EQ(drawn, c.drawn_before);
  }
}

// The file is read on a thread of its own while the sinks draw, or on the
// caller's alone: over many thousands of records, everything before a bad
// number still reaches the sinks in order, and a sink that fails ends the
// reading with its error.
TEST(TerrainReader, LongFilesReachTheSinksInOrderUpToWhereTheyEnd) {
  for (const int threads : {1, 2, 16}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    Executor executor(threads);
    std::string text = "*H-MAP\n";
    std::vector<std::string> expected;
    // Record 20000 is the last of the coast section. Entries 0 to 20000 of expected are its
    // records and entry 20001 is "H end", so the west-east records start at entry 20002, where the
    // loop below turns "H 20001,2" into "WE 20001,2".
    for (int i = 0; i < 30000; ++i) {
      text += std::to_string(i) + "," + std::to_string(i % 7) + "\n";
      expected.push_back("H " + std::to_string(i) + "," + std::to_string(i % 7));
      if (i == 20000) {
        text += "*WE-PROF\n";
        expected.push_back("H end");
      }
    }
    for (std::size_t i = 20002; i < expected.size(); ++i) expected[i].replace(0, 1, "WE");
    TempDir dir;
    {
      SCOPED_TRACE("the whole file, two sections");
      // A copy takes the closing "WE end", because the next block compares expected itself with a
      // reading that breaks off inside that section.
      std::vector<std::string> whole = expected;
      whole.push_back("WE end");
      EXPECT_EQ(Read(dir.Write("long.mdt", text + "*END\n"), {"H", "WE"}, nullptr, executor),
                whole);
    }
    {
      SCOPED_TRACE("a bad number after 30,000 records");
      std::vector<std::string> drawn;
      // The bad line comes last, so even when the file is read ahead of the drawing, the 30,000
      // records before it must be handed over before the error comes out.
      EXPECT_THROW(Read(dir.Write("late.mdt", text + "1,x\n"), {"H", "WE"}, &drawn, executor),
                   UserError);
      EXPECT_EQ(drawn, expected);
    }
    {
      SCOPED_TRACE("a sink that fails part way");
      struct FailingSink : TerrainSink {
        int records = 0;
        void Record(double, double) override {
          // The count goes up before the throw, so finding exactly 9000 afterwards shows that no
          // further record was delivered.
          if (++records == 9000) throw UserError("sink failed");
        }
        void SectionEnd() override {}
      } sink;
      const WantedSection wanted[] = {{kCoastMarker, &sink}};
      EXPECT_THROW_MSG(ReadTerrainFile(dir.Write("sink.mdt", text), wanted, executor), UserError,
                       testing::Eq("sink failed"));
      EXPECT_EQ(sink.records, 9000);
    }
  }
}

TEST(TerrainReader, MissingFileNamesThePathAndTheReason) {
  const std::string path = (fs::temp_directory_path() / "zelkov_no_such_dir" / "x.mdt").string();
  EXPECT_THROW_MSG(Read(path, kAll), UserError, testing::Eq(path + ": No such file or directory"));
}

TEST(TerrainReader, ALineLongerThanTheLimitIsRefusedWithFileAndLine) {
  TempDir dir;
  // The first field alone is one byte over the limit. The expected message spells the limit out as
  // 1048576, so that text and kMaxLineLength have to agree.
  std::string text = "*H-MAP\n1,2\n" + std::string(TerrainLines::kMaxLineLength + 1, '9') + ",1\n";
  const std::string path = dir.Write("long.mdt", text);
  EXPECT_THROW_MSG(Read(path, kAll), UserError,
                   testing::Eq(path + " の 3 行目: 行が 1048576 バイトを超えています"));
}

// Checks the return value: true if some line is a marker, be it the end marker or that of a
// section not asked for, and false otherwise. A marker followed by a blank does not count.
TEST(TerrainReader, TellsWhetherTheFileHeldAnyMarker) {
  TempDir dir;
  // Needed to build the sink; it gathers records from case to case and is not compared.
  std::vector<std::string> log;
  RecordingSink sink("H", log);
  const WantedSection coast[] = {{kCoastMarker, &sink}};
  const struct {
    std::string text;
    bool met;
  } cases[] = {
      {"*H-MAP\n1,2\n", true},
      {"*WE-PROF\n1,2\n", true},  // a section the view does not want is still a section
      {"*END\n", true},
      {"; only a comment\n139,35\n", false},
      {"*H-MAP \n1,2\n", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadTerrainFile(dir.Write("m.mdt", c.text), coast), c.met) << c.text;
  }
}

TEST(TerrainReader, AUtf16FileIsRefusedNamingIt) {
  TempDir dir;
  for (const std::string mark : {"\xFF\xFE", "\xFE\xFF"}) {
    // The length is given because the literal contains zero bytes, at the first of which the
    // string would otherwise end. The same four bytes follow both marks, so the second file is
    // refused although its text is not in the byte order its mark announces.
    const std::string path = dir.Write("wide.mdt", mark + std::string("*\0H\0", 4));
    EXPECT_THROW_MSG(
        Read(path, kAll), UserError,
        testing::Eq(path +
                    " は UTF-16 で書かれています: UTF-8 か Shift_JIS で保存し直してください"));
  }
}

// The longest line with the longest end needs the buffer's last bytes.
TEST(TerrainLines, ALineOfTheLongestLengthEndedByCrCrLfReadsWhole) {
  TempDir dir;
  const std::size_t max = TerrainLines::kMaxLineLength;
  TerrainLines lines(dir.Write("long.mdt", "a\n" + std::string(max, 'b') + "\r\r\nc"));
  // Holds strings rather than views, so the checks do not depend on how long the storage behind a
  // line stays unchanged.
  std::vector<std::string> read;
  std::string_view line;
  while (lines.Next(line)) read.emplace_back(line);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[1], std::string(max, 'b'));
  EXPECT_EQ(read[2], "c");
}

}  // namespace
}  // namespace zelkov

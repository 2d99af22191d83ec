/*
 * Checks that data text loaded into a DataEditor is saved again with its encoding, its line ends
 * and the presence or absence of a last line end as they were. One table of encodings drives both
 * LoadDataText with DataFileBytes in memory and LoadDataFile with SaveDataFile on disk, so a case
 * added to it is tested both ways. The other tests edit Lines between a load and a save, mix
 * encodings or line ends within one text, or make a load or a save fail and look at what is left.
 */
#include "data/data_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/error.h"
#include "support/expect_throw.h"
#include "support/scripted_ui.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

// Shifts pick the two bytes of each unit, so the result does not depend on the byte order of the
// machine. ヤ is U+30E4: it becomes 30 E4 in big-endian order and E4 30 in little-endian, after the
// mark in the same order.
std::string Utf16(std::u16string_view text, bool big_endian) {
  std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t u : text) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    bytes += big_endian ? hi : lo;
    bytes += big_endian ? lo : hi;
  }
  return bytes;
}

// "ヤマネ" and "ニホンザル 群れ" in CP932.
const std::string kYamaneCp932 = "\x83\x84\x83\x7D\x83\x6C";
const std::string kSaruCp932 = "\x83\x6A\x83\x7A\x83\x93\x83\x55\x83\x8B \x8C\x51\x82\xEA";

// The lines are what the editor must hold, in UTF-8 whatever the encoding of the bytes. The bytes
// must keep to one style of line end: the tests expect them back unchanged, and mixed ends would
// all be saved in the first style.
struct EncodingCase {
  const char* why;
  std::string bytes;
  TextEncoding encoding;
  std::vector<std::string> lines;
};

// A line end closes a line and does not open another: "a\n\n\nb\n\n" has five line ends and so
// five lines, the last one empty, while a lone "\r\n" is one empty line and an empty file has
// none.
std::vector<EncodingCase> EncodingCases() {
  return {
      {"UTF-8 without a mark, LF",
       "ヤマネ\n53394611\n5339461134.12\n",
       TextEncoding::kUtf8,
       {"ヤマネ", "53394611", "5339461134.12"}},
      {"UTF-8 with a mark, CR LF",
       "\xEF\xBB\xBFヤマネ\r\n53394611\r\n",
       TextEncoding::kUtf8Bom,
       {"ヤマネ", "53394611"}},
      {"UTF-16 LE with a mark, CR LF",
       Utf16(u"ヤマネ\r\n53394611\r\n", false),
       TextEncoding::kUtf16Le,
       {"ヤマネ", "53394611"}},
      {"UTF-16 BE with a mark, LF, no end after the last line",
       Utf16(u"ニホンザル 群れ\n53394611", true),
       TextEncoding::kUtf16Be,
       {"ニホンザル 群れ", "53394611"}},
      {"CP932 headers from Windows, CR LF",
       kYamaneCp932 + "\r\n53394611\r\n" + kSaruCp932 + "\r\n53394612\r\n",
       TextEncoding::kCp932,
       {"ヤマネ", "53394611", "ニホンザル 群れ", "53394612"}},
      {"CP932, old Mac line ends (CR)",
       kYamaneCp932 + "\r53394611\r",
       TextEncoding::kCp932,
       {"ヤマネ", "53394611"}},
      {"ASCII only reads as UTF-8",
       "; comment\n53394611\n",
       TextEncoding::kUtf8,
       {"; comment", "53394611"}},
      {"empty lines are kept", "a\n\n\nb\n\n", TextEncoding::kUtf8, {"a", "", "", "b", ""}},
      {"a single line end", "\r\n", TextEncoding::kUtf8, {""}},
      {"an empty file has no lines", "", TextEncoding::kUtf8, {}},
      {"a mark alone", "\xEF\xBB\xBF", TextEncoding::kUtf8Bom, {}},
      {"UTF-16 LE, one line without an end",
       Utf16(u"533946", false),
       TextEncoding::kUtf16Le,
       {"533946"}},
  };
}

TEST(DataText, LoadsEachEncodingAndSavesItBackByteForByte) {
  for (const EncodingCase& c : EncodingCases()) {
    DataEditor editor;
    // The text already there shows that a load replaces the lines and does not add to them; it
    // must be gone even after an empty file.
    editor.Lines = {"old text"};
    LoadDataText(editor, c.bytes);
    EXPECT_EQ(editor.Lines, c.lines) << c.why;
    EXPECT_EQ(editor.Encoding, c.encoding) << c.why;
    EXPECT_EQ(DataFileBytes(editor), c.bytes) << c.why;
  }
}

TEST(DataText, EditedLinesAreSavedInTheLoadedEncodingAndLineEnd) {
  DataEditor editor;
  LoadDataText(editor, kYamaneCp932 + "\r\n53394611\r\n");
  editor.Lines.push_back("ニホンザル 群れ");
  EXPECT_EQ(DataFileBytes(editor), kYamaneCp932 + "\r\n53394611\r\n" + kSaruCp932 + "\r\n");

  // A second load into the same editor replaces the encoding and line end of the first. This text
  // has no end after its last line, and none may be added on saving.
  LoadDataText(editor, Utf16(u"a\nb", true));
  editor.Lines.Replace(1, 1, std::vector<std::string>{"ヤマネ"});
  EXPECT_EQ(DataFileBytes(editor), Utf16(u"a\nヤマネ", true));
}

TEST(DataText, EachLineKeepsItsEncodingThroughALoadAndASave) {
  // A UTF-8 file with one CP932 line and one line CP932 cannot be: both are
  // read right, and an unchanged text is saved byte for byte.
  const std::string bytes = "ヤマネ\r\n; 35\x81\x8BN\r\n" + kSaruCp932 + "\r\n53394611\r\n";
  DataEditor editor;
  LoadDataText(editor, bytes);
  EXPECT_EQ(editor.Lines,
            (std::vector<std::string>{"ヤマネ", "; 35°N", "ニホンザル 群れ", "53394611"}));
  // The text as a whole counts as UTF-8 although its second and third lines are CP932; those are
  // remembered line by line, which lets the save below give back the same bytes.
  EXPECT_EQ(editor.Encoding, TextEncoding::kUtf8);
  EXPECT_EQ(DataFileBytes(editor), bytes);
  DataEditor again;
  LoadDataText(again, DataFileBytes(editor));
  EXPECT_EQ(again.Lines, editor.Lines);

  // An added line goes in UTF-8, the CP932 lines stay CP932.
  editor.Lines.push_back("丹沢");
  EXPECT_EQ(DataFileBytes(editor), bytes + "丹沢\r\n");
}

TEST(DataText, ACharacterTheEncodingCannotHoldSavesTheTextInUtf8) {
  DataEditor editor;
  LoadDataText(editor, kYamaneCp932 + "\r\n53394611\r\n");
  ASSERT_EQ(editor.Encoding, TextEncoding::kCp932);
  bool as_utf8 = false;
  DataFileBytes(editor, &as_utf8);
  EXPECT_FALSE(as_utf8);
  editor.Lines.push_back("𠮷野");
  // The whole text changes to UTF-8, the first line included, so the file does not end up half in
  // each encoding. The CR LF of the load is kept.
  EXPECT_EQ(DataFileBytes(editor, &as_utf8), "ヤマネ\r\n53394611\r\n𠮷野\r\n");
  EXPECT_TRUE(as_utf8) << "nothing becomes '?'";
}

TEST(DataText, MixedLineEndsAreSavedInTheFirstStyle) {
  DataEditor editor;
  LoadDataText(editor, "a\nb\r\nc\rd\n");
  EXPECT_EQ(editor.Lines, (std::vector<std::string>{"a", "b", "c", "d"}));
  // The first line ends in LF, so LF also replaces the CR LF after "b" and the CR after "c". Such
  // a text does not come back byte for byte.
  EXPECT_EQ(DataFileBytes(editor), "a\nb\nc\nd\n");
}

TEST(DataText, WithoutALoadSavesUtf8WithoutAMarkAndCrLf) {
  DataEditor editor;
  editor.Lines = {"ヤマネ", "53394611"};
  EXPECT_EQ(DataFileBytes(editor), "ヤマネ\r\n53394611\r\n");
  editor.Lines.clear();
  // No lines give no bytes, not a lone CR LF.
  EXPECT_EQ(DataFileBytes(editor), "");
}

// Gives each test a folder named after it. A folder of the same name left by a stopped run is
// removed first, since one test counts the files it finds there.
class DataFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() /
        ("zelkov_data_text_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const char* name) const { return (dir_ / name).string(); }
  // Binary mode keeps CR and LF from being translated on any platform. The stream is a temporary,
  // closed at the end of the statement, so the file is complete before a test loads it.
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  fs::path dir_;
};

TEST_F(DataFileTest, AFileLoadedAndSavedStaysTheSame) {
  // Each case uses the same path, so from the second one on the file is written over an old one,
  // and one file is left at the end however many cases there are.
  for (const EncodingCase& c : EncodingCases()) {
    const std::string path = Path("data.grd");
    Write(path, c.bytes);
    DataEditor editor;
    LoadDataFile(editor, path);
    SaveDataFile(editor, path);
    EXPECT_EQ(Read(path), c.bytes) << c.why;
  }
  // Only the data file is left: the temporary file was renamed into place.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(DataFileTest, AMissingFileNamesItselfAndLeavesTheEditorAlone) {
  DataEditor editor;
  LoadDataText(editor, "ヤマネ\n53394611\n");
  // The copy is compared after the failure: the load must throw before it changes the lines or the
  // encoding.
  const DataEditor before = editor;
  const std::string path = Path("missing.grd");
  EXPECT_THROW_MSG(LoadDataFile(editor, path), UserError, testing::HasSubstr(path));
  EXPECT_EQ(editor.Lines, before.Lines);
  EXPECT_EQ(editor.Encoding, before.Encoding);
}

// A file of several read blocks, its lines of every kind mixed, loads as its
// whole text decoded at once would: lines that go in as they lie in the
// reader's buffer and lines decoded one by one meet at block edges.
TEST_F(DataFileTest, ALargeFileLoadsAsItsWholeTextDecodes) {
  const std::string ends[] = {"\n", "\r\n", "\r"};
  for (const std::string& mark : {std::string(), std::string("\xEF\xBB\xBF")}) {
    std::string bytes = mark;
    for (int i = 0; bytes.size() < 3'500'000; ++i) {
      bytes += i % 997 == 0 ? kYamaneCp932 : i % 501 == 0 ? "ヤマネ" : std::to_string(53394611 + i);
      bytes += i % 1500 == 0 ? ends[2] : ends[i % 3000 == 1 ? 1 : 0];
    }
    bytes += "53394699";  // no line end at the end
    const std::string path = Path("large.grd");
    Write(path, bytes);
    DataEditor editor;
    ASSERT_TRUE(LoadDataFile(editor, path));
    const DecodedText whole = DecodeText(bytes);
    EXPECT_EQ(editor.Lines, SplitLines(whole.utf8)) << mark.size();
    EXPECT_EQ(editor.Encoding, whole.encoding);
    EXPECT_EQ(editor.Cp932Lines, whole.cp932_lines);
    EXPECT_EQ(editor.LineEnd, "\r");
    EXPECT_FALSE(editor.FinalLineEnd);
    DataEditor again;
    // Saving turns the mixed ends into CR, so the bytes differ from the file and only the lines
    // can be compared.
    LoadDataText(again, DataFileBytes(editor));
    EXPECT_EQ(again.Lines, editor.Lines) << "saved in the first line end's style and read back";
  }
}

TEST_F(DataFileTest, AStoppedLoadLeavesTheEditorAsItWas) {
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes += std::to_string(53394611 + i) + "\n";
  const std::string path = Path("large.grd");
  Write(path, bytes);
  DataEditor editor;
  LoadDataText(editor, "ヤマネ\n53394611\n");
  ScriptedUi ui;
  ui.stop_after = 0;
  ProgressMeter meter(ui, std::chrono::milliseconds(0), std::chrono::milliseconds(0));
  // A stopped load returns false and does not throw, unlike a missing file.
  EXPECT_FALSE(LoadDataFile(editor, path, &meter));
  EXPECT_EQ(editor.Lines, (std::vector<std::string>{"ヤマネ", "53394611"}));
  EXPECT_FALSE(ui.progress.empty()) << "the load showed how far it had got";
}

TEST_F(DataFileTest, ASaveThatCannotWriteNamesTheFile) {
  DataEditor editor;
  editor.Lines = {"53394611"};
  // The folder does not exist, so the save has to fail, and its message must hold the full path
  // the caller gave.
  const std::string path = Path("no_such_folder/data.grd");
  EXPECT_THROW_MSG(SaveDataFile(editor, path), UserError, testing::HasSubstr(path));
}

}  // namespace
}  // namespace zelkov

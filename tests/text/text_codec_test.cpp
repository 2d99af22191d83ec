/*
 * Tests the conversion between UTF-8 and the encodings of files, the splitting into lines, and the
 * reading and writing of files. DecodeText takes the encoding from a mark or, without one, from
 * the lines, and returns it with the text, so that EncodeText can restore the same bytes. Broken
 * input never stops a conversion: it becomes U+FFFD when decoding and a question mark in CP932.
 * The file tests share FileTest, which gives them a folder of their own and turns a UserError into
 * its message; counting the folder's entries shows whether a temporary file stayed behind.
 */
#include "text/text_codec.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/error.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

// "三面分布図" and half-width "ｱｲｳ" in CP932.
constexpr std::string_view kSanmenCp932 = "\x8E\x4F\x96\xCA\x95\xAA\x95\x7A\x90\x7D";
constexpr std::string_view kAiuCp932 = "\xB1\xB2\xB3";
// U+FFFD, the replacement character, in UTF-8.
constexpr std::string_view kFffd = "\xEF\xBF\xBD";

// Joining pieces lets a hex escape end where a hex digit follows. A piece made from a plain
// literal stops at its first zero byte, which is why UTF-16 rows with zeros use std::string and a
// length.
std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (auto p : parts) out += p;
  return out;
}

std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// One text in both forms. It is run in both directions, so bytes must be exactly what EncodeText
// writes, mark included.
struct CodecCase {
  const char* why;
  std::string bytes;
  std::string utf8;
  TextEncoding encoding;
};

TEST(TextCodec, EachEncodingDecodesAndEncodesBackByteForByte) {
  // 𠮷 is U+20BB7. Less 0x10000 that is 0x10BB7, whose upper bits 0x42 give D842 and whose low ten
  // bits 0x3B7 give DFB7; little-endian order stores them as 42 D8 B7 DF.
  const CodecCase cases[] = {
      {"plain UTF-8", "三面分布図\r\nabc", "三面分布図\r\nabc", TextEncoding::kUtf8},
      {"UTF-8 with mark", "\xEF\xBB\xBF三面\n", "三面\n", TextEncoding::kUtf8Bom},
      {"ASCII counts as UTF-8", "5339\n", "5339\n", TextEncoding::kUtf8},
      {"empty", "", "", TextEncoding::kUtf8},
      {"UTF-16 LE with a surrogate pair",
       std::string("\xFF\xFE\x09\x4E\x62\x97\x42\xD8\xB7\xDF\x0A\x00", 12), "三面𠮷\n",
       TextEncoding::kUtf16Le},
      {"UTF-16 BE with a surrogate pair",
       std::string("\xFE\xFF\x4E\x09\x97\x62\xD8\x42\xDF\xB7\x00\x0A", 12), "三面𠮷\n",
       TextEncoding::kUtf16Be},
      {"CP932 kanji, half-width katakana, backslash and tilde",
       Cat({kSanmenCp932, kAiuCp932, "\\~\r\n"}), "三面分布図ｱｲｳ\\~\r\n", TextEncoding::kCp932},
      {"CP932 full-width tilde and NEC special", "\x81\x60\x87\x40", "～①", TextEncoding::kCp932},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const DecodedText decoded = DecodeText(c.bytes);
    EXPECT_EQ(decoded.utf8, c.utf8);
    EXPECT_EQ(decoded.encoding, c.encoding);
    // The mark is not part of utf8, so only the encoding tells EncodeText to write it again.
    EXPECT_EQ(EncodeText(c.utf8, c.encoding), c.bytes);
  }
}

TEST(TextCodec, BrokenInputBecomesReplacementCharacters) {
  // How many replacements appear depends on what could have been a character. E3 81 begins one and
  // gives a single U+FFFD, while A0 cannot follow ED, so ED A0 80 gives three. After a UTF-8 mark,
  // bad bytes do not make the text CP932.
  const struct {
    const char* why;
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {"CP932 lead byte at the end", "a\x82", Cat({"a", kFffd})},
      {"CP932 lead byte before a line end keeps the line end", "\x82\nab", Cat({kFffd, "\nab"})},
      {"unmapped CP932 pair is one character", Cat({"\x85\x40", kAiuCp932}), Cat({kFffd, "ｱｲｳ"})},
      {"single bytes CP932 does not map", Cat({"\x80\xA0", kAiuCp932}), Cat({kFffd, kFffd, "ｱｲｳ"})},
      {"UTF-16 LE odd byte count", std::string("\xFF\xFE\x41\x00\x42", 5), Cat({"A", kFffd})},
      {"UTF-16 LE lone high surrogate", std::string("\xFF\xFE\x3D\xD8\x41\x00", 6),
       Cat({kFffd, "A"})},
      {"UTF-16 BE lone low surrogate", std::string("\xFE\xFF\xDC\x00\x00\x41", 6),
       Cat({kFffd, "A"})},
      {"UTF-16 high surrogate at the end", std::string("\xFF\xFE\x3D\xD8", 4), std::string(kFffd)},
      {"UTF-16 mark alone", "\xFF\xFE", ""},
      {"UTF-8 mark, then a stray byte",
       "\xEF\xBB\xBF"
       "a\xFF"
       "b",
       Cat({"a", kFffd, "b"})},
      {"UTF-8 mark, then a cut-off character", "\xEF\xBB\xBF\xE3\x81", std::string(kFffd)},
      {"UTF-8 mark, then a surrogate", "\xEF\xBB\xBF\xED\xA0\x80", Repeat(kFffd, 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(DecodeText(c.bytes).utf8, c.utf8);
  }
}

TEST(TextCodec, Cp932WritesQuestionMarksForWhatItCannotHoldAndKeepsTheRest) {
  // One character gives one question mark, whatever its length in UTF-8: the four bytes of the
  // emoji become a single byte.
  const struct {
    const char* why;
    std::string utf8;
    std::string bytes;
  } cases[] = {
      {"emoji between kanji", "三面😀分布図", Cat({"\x8E\x4F\x96\xCA?\x95\xAA\x95\x7A\x90\x7D"})},
      {"Hangul and a replacement character", "a한b\uFFFDc", "a?b?c"},
      {"broken UTF-8 in the input",
       "a\xFF"
       "b\xE3\x81",
       "a?b?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(EncodeText(c.utf8, TextEncoding::kCp932), c.bytes);
    // EncodeExactly gives no value where EncodeText would put a question mark, so a loss cannot
    // pass unnoticed.
    EXPECT_EQ(EncodeExactly(c.utf8, TextEncoding::kCp932), std::nullopt) << "what a save uses";
  }
  EXPECT_EQ(EncodeExactly("三面", TextEncoding::kCp932), "\x8E\x4F\x96\xCA");
  // The mark FF FE is written here too.
  EXPECT_EQ(EncodeExactly("𠮷", TextEncoding::kUtf16Le), "\xFF\xFE\x42\xD8\xB7\xDF");
}

TEST(TextCodec, WithoutAMarkEachLineIsUtf8OrCp932) {
  // The majority does not decide: in "line ends of every kind" two of three lines are CP932, yet
  // one line of non-ASCII UTF-8 makes the whole file UTF-8. ASCII lines are valid in both and
  // leave the choice to the others.
  const struct {
    const char* why;
    std::string bytes;
    std::string utf8;
    TextEncoding encoding;
    // The CP932 lines of a file that counts as UTF-8, decoded, in order and without their ends.
    // Equal lines are all listed, and a file wholly in CP932 leaves this empty.
    std::vector<std::string> cp932_lines;
  } cases[] = {
      {"all UTF-8", "三面\n分布図\n", "三面\n分布図\n", TextEncoding::kUtf8, {}},
      {"all CP932", "\x8E\x4F\r\nabc\r\n", "三\r\nabc\r\n", TextEncoding::kCp932, {}},
      {"one CP932 comment in a UTF-8 file keeps the rest UTF-8",
       "; 35\x81\x8BN\r\n高山帯\r\n",
       "; 35°N\r\n高山帯\r\n",
       TextEncoding::kUtf8,
       {"; 35°N"}},
      {"line ends of every kind",
       "\x8E\x4F\r三\n\x8E\x4F",
       "三\r三\n三",
       TextEncoding::kUtf8,
       {"三", "三"}},
      {"ASCII lines count for neither", "a\n\x8E\x4F\n", "a\n三\n", TextEncoding::kCp932, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const DecodedText decoded = DecodeText(c.bytes);
    EXPECT_EQ(decoded.utf8, c.utf8);
    EXPECT_EQ(decoded.encoding, c.encoding);
    EXPECT_EQ(DetectEncoding(c.bytes), c.encoding);
    EXPECT_EQ(decoded.cp932_lines, c.cp932_lines);
  }
}

// Conversions run in buffers of 64 KiB; errors on both sides of a buffer
// boundary must not drop or repeat text.
TEST(TextCodec, LongTextWithErrorsCrossesBufferBoundaries) {
  // 三😀ｱ takes 3 + 4 + 3 bytes in UTF-8, so the first text has 400000 bytes, about six buffers.
  // Since 10 does not divide 65536, successive boundaries fall at different places in the group.
  const int n = 40000;
  EXPECT_EQ(EncodeText(Repeat("三😀ｱ", n), TextEncoding::kCp932), Repeat("\x8E\x4F?\xB1", n));
  EXPECT_EQ(DecodeText(Repeat("\x8E\x4F\x80\xB1", n)).utf8, Repeat(Cat({"三", kFffd, "ｱ"}), n));
  // The high surrogate D83D meets 4E09 or the end of the text, never a low surrogate, so each
  // repeat gives one U+FFFD.
  const std::string utf16 = "\xFF\xFE" + Repeat(std::string("\x09\x4E\x3D\xD8", 4), n);
  EXPECT_EQ(DecodeText(utf16).utf8, Repeat(Cat({"三", kFffd}), n));
  // A text of nothing but errors, such as a megabyte line of 0xFF bytes,
  // converts in one pass (it once cleared 64 KiB of room at every byte).
  const std::size_t big = std::size_t{1} << 20;
  // Each bad byte grows to the three bytes of U+FFFD, so the output is three times as long as the
  // input.
  EXPECT_EQ(DecodeLine(std::string(big, '\xFF')), Repeat(kFffd, static_cast<int>(big)));
  EXPECT_EQ(EncodeText(Repeat("😀", 1 << 18), TextEncoding::kCp932), std::string(1 << 18, '?'));
}

TEST(TextCodec, SplitLines) {
  using Lines = std::vector<std::string>;
  // A line end closes a line and does not open the next one, so "a\nb\n" has two lines, and a last
  // piece without an end counts only if it is not empty.
  const struct {
    std::string text;
    Lines lines;
    const char* why;
  } cases[] = {
      {"", {}, "empty text has no lines"},
      {"a\r\nb\r\n", {"a", "b"}, "CR LF; the final end adds no line"},
      {"a\nb\n", {"a", "b"}, "LF"},
      {"a\rb\r", {"a", "b"}, "CR"},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}, "mixed, last line without end"},
      {"a\n\r\nb", {"a", "", "b"}, "LF then CR LF is an empty line, not one end"},
      {"\n\n", {"", ""}, "only ends"},
      {"\r", {""}, "a lone CR"},
      {"三面分布図", {"三面分布図"}, "no end at all"},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << c.why;
}

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the real name over the X characters, so it needs a string it can change.
    std::string pattern = (fs::path(::testing::TempDir()) / "text_codec_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // A test may leave the folder read-only, and then its entries could not be removed; the
    // owner's rights have to come back first.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
  static void Put(const std::string& path, std::string_view bytes) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the code under test opens it. Binary mode keeps the bytes as given.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::size_t EntriesInDir() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {}));
  }
  // Without an exception a fixed text comes back, so a call that wrongly succeeds fails the
  // comparison. Exceptions other than UserError pass through and fail the test.
  static std::string MessageOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const UserError& e) {
      return e.what();
    }
    return "(no error)";
  }
  fs::path dir_;
};

TEST_F(FileTest, ReadGivesTheBytesOrNamesTheFile) {
  const std::string path = PathOf("data.grd");
  // The length keeps the zero byte and what follows; a plain literal would end after 5339.
  const std::string bytes("5339\0\xFF\r\n", 7);
  Put(path, bytes);
  EXPECT_EQ(ReadFileBytes(path), bytes);

  const std::string missing = PathOf("none.grd");
  EXPECT_EQ(MessageOf([&] { ReadFileBytes(missing); }), missing + ": No such file or directory");
  // rfind from position 0 can match only at the start, so this checks the path in front and leaves
  // the reason open.
  EXPECT_EQ(MessageOf([&] { ReadFileBytes(dir_.string()); }).rfind(dir_.string() + ": ", 0), 0u)
      << "a folder is not a file";
}

TEST_F(FileTest, WriteCreatesOrReplacesAndLeavesNoTemporaryFile) {
  const std::string path = PathOf("Zelkov_M.ini");
  WriteFileAtomically(path, "first");
  EXPECT_EQ(Get(path), "first");
  ::chmod(path.c_str(), 0640);
  // The rename puts a new file in place of the old one, so the 0640 set above lasts only if it is
  // carried over.
  WriteFileAtomically(path, "second\r\n");
  EXPECT_EQ(Get(path), "second\r\n");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
      << "the replaced file keeps its permissions";
  EXPECT_EQ(EntriesInDir(), 1u);
}

TEST_F(FileTest, WriteGoesThroughASymbolicLink) {
  const std::string real = PathOf("real.ini"), link = PathOf("link.ini");
  Put(real, "old");
  fs::create_symlink(real, link);
  // A rename onto the link's own path would replace the link with a plain file and leave real.ini
  // old.
  WriteFileAtomically(link, "new");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Get(real), "new");
}

TEST_F(FileTest, WriteFailuresNameTheFile) {
  const std::string no_folder = PathOf("missing/a.ini");
  EXPECT_EQ(MessageOf([&] { WriteFileAtomically(no_folder, "x"); }),
            no_folder + " に書き込めません: No such file or directory");
  Put(PathOf("plain"), "x");
  const std::string under_file = PathOf("plain/a.ini");
  EXPECT_EQ(MessageOf([&] { WriteFileAtomically(under_file, "x"); }),
            under_file + " に書き込めません: Not a directory");

  // The rename fails when the target is a folder; the temporary file goes.
  fs::create_directory(PathOf("folder.ini"));
  EXPECT_EQ(MessageOf([&] {
              WriteFileAtomically(PathOf("folder.ini"), "x");
            }).rfind(PathOf("folder.ini") + " に書き込めません: ", 0),
            0u);
  // The two entries are plain and folder.ini; a third would be a leftover temporary file.
  EXPECT_EQ(EntriesInDir(), 2u);
}

// A file size limit makes write() fail half-way, even for root.
TEST_F(FileTest, FailedWriteLeavesTheOldFileByteForByte) {
  const std::string path = PathOf("Zelkov_M.ini");
  const std::string old_bytes = "[Map]\r\nGY1=24.000\r\n";
  Put(path, old_bytes);
  // Writing past the limit raises SIGXFSZ, which ends the process by default. Once it is ignored,
  // write() fails with EFBIG instead, the "File too large" expected below.
  const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Only the soft limit is lowered, since an ordinary process may raise it again up to the hard
  // one. Eight bytes are too few for the 100 to be written.
  small.rlim_cur = 8;
  ::setrlimit(RLIMIT_FSIZE, &small);
  // The limit holds for the whole process, so the message is kept and the limit lifted before any
  // check can print.
  const std::string message = MessageOf([&] { WriteFileAtomically(path, std::string(100, 'x')); });
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(message, path + " に書き込めません: File too large");
  EXPECT_EQ(Get(path), old_bytes);
  EXPECT_EQ(EntriesInDir(), 1u);
}

TEST_F(FileTest, ReadOnlyFolderOrFileIsNotWritten) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores permissions";
  const std::string path = PathOf("Zelkov_M.ini");
  Put(path, "old");
  ::chmod(path.c_str(), 0444);
  // A rename needs rights on the folder, not on the file it replaces, so it alone would not stop
  // at a read-only file: the file's own permissions have to count as well.
  EXPECT_EQ(MessageOf([&] { WriteFileAtomically(path, "new"); }),
            path + " に書き込めません: Permission denied");
  EXPECT_EQ(Get(path), "old");
  ::chmod(path.c_str(), 0644);
  ::chmod(dir_.c_str(), 0555);
  // The reverse case: the file may be written, but the folder takes no new entry, so no temporary
  // file can be made beside it.
  EXPECT_EQ(MessageOf([&] { WriteFileAtomically(path, "new"); }),
            path + " に書き込めません: Permission denied");
  EXPECT_EQ(Get(path), "old");
}

}  // namespace
}  // namespace zelkov

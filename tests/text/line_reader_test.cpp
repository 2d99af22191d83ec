#include "text/line_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/error.h"
#include "support/expect_throw.h"
#include "support/piece_source.h"
#include "support/temp_dir.h"

namespace zelkov {
namespace {

std::vector<std::string> ReadAll(LineReader& reader) {
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.Next(line)) {
    lines.emplace_back(line);
    EXPECT_EQ(reader.LineNumber(), static_cast<long long>(lines.size()));
  }
  return lines;
}

using Lines = std::vector<std::string>;

// Every case is read from a file with blocks of several sizes and from a
// source that hands out a byte at a time up to seven, so that a block or a
// read ends between every two bytes of each line end somewhere.
TEST(LineReader, LineEndsUnderBothRulesWhereverABlockEnds) {
  const struct {
    const char* why;
    std::string text;
    Lines editor;   // CrCrLf::kCrThenCrLf
    Lines terrain;  // CrCrLf::kOneLineEnd
  } cases[] = {
      {"LF, last line without an end", "ab\nc", {"ab", "c"}, {"ab", "c"}},
      {"CR LF; an end at the very end starts no line", "ab\r\nc\r\n", {"ab", "c"}, {"ab", "c"}},
      {"CR alone", "ab\rc\r", {"ab", "c"}, {"ab", "c"}},
      {"CR CR LF", "ab\r\r\nc", {"ab", "", "c"}, {"ab", "c"}},
      {"CR CR CR LF", "ab\r\r\r\nc", {"ab", "", "", "c"}, {"ab", "", "c"}},
      {"CR CR at the end", "ab\r\r", {"ab", ""}, {"ab", ""}},
      {"LF CR: two ends", "ab\n\rc", {"ab", "", "c"}, {"ab", "", "c"}},
      {"empty lines", "\n\r\n\r", {"", "", ""}, {"", "", ""}},
      {"nothing", "", {}, {}},
      {"a UTF-8 mark is skipped",
       "\xEF\xBB\xBF"
       "ab\nc",
       {"ab", "c"},
       {"ab", "c"}},
      {"a line of the block's size",
       std::string(16, 'x') + "\r\n" + std::string(15, 'y') + "\r",
       {std::string(16, 'x'), std::string(15, 'y')},
       {std::string(16, 'x'), std::string(15, 'y')}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    const std::string path = dir.Write("lines.txt", c.text);
    for (const CrCrLf rule : {CrCrLf::kCrThenCrLf, CrCrLf::kOneLineEnd}) {
      const Lines& expected = rule == CrCrLf::kCrThenCrLf ? c.editor : c.terrain;
      for (const std::size_t block : {16, 17, 19, 1 << 20}) {
        LineReader reader(path, {64, rule, block});
        EXPECT_EQ(ReadAll(reader), expected) << c.why << ", block " << block;
      }
      LineReader trickled(std::make_unique<PieceSource>(c.text, 7), "pipe", {64, rule, 16});
      EXPECT_EQ(ReadAll(trickled), expected) << c.why << ", short reads";
    }
  }
}

// The first block of a file ends just after the CR of a line end, so its
// meaning waits for the next read.
TEST(LineReader, ACrAtTheEndOfABlockWaitsForTheBytesAfterIt) {
  TempDir dir;
  const std::string head = "a\n" + std::string(13, 'b');
  const struct {
    std::string end;
    Lines terrain;
  } cases[] = {
      {"\r\r\n", {"a", std::string(13, 'b'), "c"}},
      {"\r\n", {"a", std::string(13, 'b'), "c"}},
      {"\r", {"a", std::string(13, 'b'), "c"}},
      {"\rx", {"a", std::string(13, 'b'), "xc"}},
  };
  for (const auto& c : cases) {
    LineReader reader(dir.Write("cr.txt", head + c.end + "c"), {64, CrCrLf::kOneLineEnd, 16});
    EXPECT_EQ(ReadAll(reader), c.terrain) << c.end.size();
  }
}

// A line as long as the limit reads whole, with any end and from any block
// size, the buffer growing for it; one byte more is refused naming the line.
TEST(LineReader, ALineAtTheLimitReadsAndOneByteOverIsRefused) {
  constexpr std::size_t kMax = 40;
  TempDir dir;
  for (const std::string end : {"", "\n", "\r\n", "\r\r\n", "\r"}) {
    for (const CrCrLf rule : {CrCrLf::kCrThenCrLf, CrCrLf::kOneLineEnd}) {
      for (const std::size_t block : {16, 23, 64}) {
        SCOPED_TRACE(::testing::Message() << "end of " << end.size() << ", block " << block);
        const std::string at_limit =
            "ab\n" + std::string(kMax, 'x') + end + (end.empty() ? "" : "z");
        LineReader whole(dir.Write("at.txt", at_limit), {kMax, rule, block});
        const Lines lines = ReadAll(whole);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[1], std::string(kMax, 'x'));

        const std::string path = dir.Write("over.txt", "ab\n" + std::string(kMax + 1, 'x') + end);
        LineReader over(path, {kMax, rule, block});
        EXPECT_THROW_MSG(ReadAll(over), UserError,
                         testing::Eq(path + " の 2 行目: 行が 40 バイトを超えています"));
      }
    }
  }
}

// Ahead shows the lines read up to the last LF in the buffer; Skip takes
// some as Next would, so the lines after them and their numbers, in
// messages too, are as before.
TEST(LineReader, SkippedLinesAheadCountAsRead) {
  TempDir dir;
  const std::string path =
      dir.Write("ahead.txt", "a1\nb22\nc333\nd4\n" + std::string(40, 'x') + "\ntail");
  // The first line comes from the bytes read for a byte-order mark; the
  // second from a block of 16 bytes, which holds two more lines.
  LineReader reader(path, {30, CrCrLf::kCrThenCrLf, 16});
  std::string_view line;
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(reader.Ahead(), "");
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(line, "b22");
  EXPECT_EQ(reader.Ahead(), "c333\nd4\n");
  reader.Skip(5, 1);
  EXPECT_EQ(reader.LineNumber(), 3);
  EXPECT_EQ(reader.Ahead(), "d4\n");
  reader.Skip(3, 1);
  EXPECT_EQ(reader.Ahead(), "");
  EXPECT_THROW_MSG(reader.Next(line), UserError,
                   testing::Eq(path + " の 5 行目: 行が 30 バイトを超えています"));

  LineReader again(path, {64, CrCrLf::kCrThenCrLf, 16});
  ASSERT_TRUE(again.Next(line));
  ASSERT_TRUE(again.Next(line));
  again.Skip(8, 2);
  ASSERT_TRUE(again.Next(line));
  EXPECT_EQ(line, std::string(40, 'x'));
  EXPECT_EQ(again.LineNumber(), 5);
  ASSERT_TRUE(again.Next(line));
  EXPECT_EQ(line, "tail");
  EXPECT_FALSE(again.Next(line));
}

// UTF-16 arrives as UTF-8 lines, cut where the UTF-16 line ends are; a pair
// of surrogates split by a read or a block decodes whole.
TEST(LineReader, Utf16IsReadAsUtf8Lines) {
  const std::string text = "見本\r\n𠮷\r\r\n53394611\r最後";
  const Lines expected = {"見本", "𠮷", "", "53394611", "最後"};
  for (const TextEncoding encoding : {TextEncoding::kUtf16Le, TextEncoding::kUtf16Be}) {
    const std::string bytes = EncodeText(text, encoding);
    for (const std::size_t longest : {1, 3, 64}) {
      LineReader reader(std::make_unique<PieceSource>(bytes, longest), "pipe",
                        {64, CrCrLf::kCrThenCrLf, 16});
      EXPECT_EQ(ReadAll(reader), expected) << longest;
      EXPECT_EQ(reader.Encoding(), encoding);
    }
  }
  LineReader odd(std::make_unique<PieceSource>(std::string("\xFF\xFE"
                                                           "a\0b",
                                                           5),
                                               2),
                 "pipe", {64, CrCrLf::kCrThenCrLf, 16});
  EXPECT_EQ(ReadAll(odd), Lines{"a\xEF\xBF\xBD"}) << "half a unit at the end";
}

TEST(LineReader, FractionFollowsTheBytesRead) {
  TempDir dir;
  const std::string text = std::string(100, 'a') + "\n" + std::string(100, 'b') + "\n";
  LineReader file(dir.Write("f.txt", text), {1000, CrCrLf::kCrThenCrLf, 16});
  std::string_view line;
  ASSERT_TRUE(file.Next(line));
  EXPECT_GT(file.Fraction(), 0.0);
  EXPECT_LT(file.Fraction(), 1.0);
  while (file.Next(line)) {
  }
  EXPECT_EQ(file.Fraction(), 1.0);

  LineReader pipe(std::make_unique<PieceSource>(text, 5), "pipe", {1000, CrCrLf::kCrThenCrLf, 16});
  ASSERT_TRUE(pipe.Next(line));
  EXPECT_EQ(pipe.Fraction(), 0.0) << "a pipe cannot tell its size";
  while (pipe.Next(line)) {
  }
  EXPECT_EQ(pipe.Fraction(), 1.0);
}

TEST(LineReader, AFileLongerThanItsStatedSizeIsReadToItsEnd) {
  // The buffer is sized to a small file as it is opened; a file that holds
  // more (one that grew meanwhile, or one of /proc, stated as empty) is read
  // whole all the same.
  std::ifstream in("/proc/self/status");
  if (!in) GTEST_SKIP() << "no /proc";
  Lines expected;
  for (std::string text; std::getline(in, text);) expected.push_back(text);
  LineReader reader("/proc/self/status", {1 << 20, CrCrLf::kCrThenCrLf});
  const Lines lines = ReadAll(reader);
  ASSERT_GT(expected.size(), 5u);
  ASSERT_EQ(lines.size(), expected.size());
  EXPECT_EQ(lines.front(), expected.front());
}

// A jump goes on at a line whose byte and number the caller knows, within
// the block already read or beyond it, and never backwards; a source that
// cannot move reads on.
TEST(LineReader, JumpToGoesOnAtTheLineItIsSent) {
  // Lines "l0".."l9" of 3 bytes each: line n (from 1) starts at byte 3 (n - 1).
  std::string text;
  for (int i = 0; i < 10; ++i) text += "l" + std::to_string(i) + "\n";
  const struct {
    const char* why;
    std::size_t block;
    std::uint64_t offset;  // jumped to after the first line
    long long line;
    bool moves;
    const char* next;
    long long number;
  } cases[] = {
      {"inside the block read", 64, 9, 4, true, "l3", 4},
      {"beyond the block read: the file is sought", 16, 24, 9, true, "l8", 9},
      {"to where the reading stands: nothing passed over", 16, 3, 2, true, "l1", 2},
      {"backwards is refused", 16, 0, 1, false, "l1", 2},
      {"to the end", 16, 30, 11, true, nullptr, 0},
  };
  TempDir dir;
  const std::string path = dir.Write("lines.txt", text);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    LineReader reader(path, LineRules{64, CrCrLf::kOneLineEnd, c.block});
    std::string_view line;
    ASSERT_TRUE(reader.Next(line));
    EXPECT_EQ(reader.JumpTo(c.offset, c.line), c.moves);
    if (!c.next) {
      EXPECT_FALSE(reader.Next(line));
      continue;
    }
    ASSERT_TRUE(reader.Next(line));
    EXPECT_EQ(line, c.next);
    EXPECT_EQ(reader.LineNumber(), c.number);
  }
  // A pipe cannot be sought: past what it has handed out, the jump is refused
  // and every line comes.
  LineReader pipe(std::make_unique<PieceSource>(text, 3), "pipe",
                  LineRules{64, CrCrLf::kOneLineEnd, 16});
  std::string_view line;
  ASSERT_TRUE(pipe.Next(line));
  EXPECT_FALSE(pipe.JumpTo(24, 9));
  ASSERT_TRUE(pipe.Next(line));
  EXPECT_EQ(line, "l1");
}

}  // namespace
}  // namespace zelkov

/*
 * Tests the helpers that check, step through, clean, cut and convert UTF-8 and UTF-16 text.
 * Stepping and cleaning follow one rule: the longest beginning of a character that breaks off
 * becomes a single U+FFFD, and a byte that begins none becomes one by itself. The two prefix
 * functions are for text that comes in blocks; they return how many bytes are complete, so the
 * rest can wait for the next block.
 */
#include "text/utf8_text.h"

#include <gtest/gtest.h>

namespace zelkov {
namespace {

TEST(Utf8Text, ValidUtf8) {
  const struct {
    std::string bytes;
    bool valid;
    const char* why;
  } cases[] = {
      {"", true, "empty"},
      {"plain ascii text, longer than eight bytes", true, "ASCII fast path"},
      {"三面分布図", true, "three-byte characters"},
      {"\xF0\x9F\x98\x80", true, "four-byte character"},
      {"\xF4\x8F\xBF\xBF", true, "U+10FFFF"},
      {"\xC0\x80", false, "overlong NUL"},
      {"\xE0\x80\x80", false, "overlong three-byte form"},
      {"\xED\xA0\x80", false, "surrogate"},
      {"\xF4\x90\x80\x80", false, "above U+10FFFF"},
      {"\xF5\x80\x80\x80", false, "lead byte out of range"},
      {"\x80", false, "lone continuation byte"},
      {"\xE4\xB8", false, "character cut off"},
      {"\xE4\xB8x\x89", false, "an ASCII byte inside a character"},
      {"\xB1\xB2\xB3", false, "CP932 half-width katakana"},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.why;
  // A bad byte at any place relative to the eight-byte ASCII steps.
  for (std::size_t at = 0; at < 20; ++at) {
    // Twenty bytes make two steps of eight and a rest of four, so the bad byte visits both steps
    // and the rest.
    std::string s(20, 'a');
    s[at] = '\xB1';
    EXPECT_FALSE(IsValidUtf8(s)) << "bad byte at " << at;
  }
  // A character just before a short ASCII end, which the last word overlaps.
  for (std::size_t at = 0; at + 3 <= 12; ++at) {
    // With at = 2 the character takes bytes 2 to 4, while the last eight bytes start at 4, on its
    // final byte. Judged alone, that byte would look like a stray continuation.
    std::string s(12, 'a');
    s.replace(at, 3, "三");
    EXPECT_TRUE(IsValidUtf8(s)) << "character at " << at;
    // For at = 9 this overwrites the last byte of the character and not an 'a'; the text is
    // invalid either way.
    s.back() = '\xFF';
    EXPECT_FALSE(IsValidUtf8(s)) << "character at " << at << ", bad last byte";
  }
}

TEST(Utf8Text, StepsOverEachMaximalInvalidPrefixAsOneReplacement) {
  const struct {
    std::string bytes;
    char32_t cp;
    std::size_t next;
    // Tells a U+FFFD that stands in the text from one that replaces broken bytes, as cp is the
    // same for both.
    bool valid;
    const char* why;
  } cases[] = {
      {"a", U'a', 1, true, "ASCII"},
      {"三x", U'三', 3, true, "three bytes"},
      {"\xF0\x9F\x98\x80", U'\U0001F600', 4, true, "four bytes"},
      {"\xEF\xBF\xBD", U'\uFFFD', 3, true, "a real U+FFFD is valid"},
      {"\xE4\xB8", U'\uFFFD', 2, false, "cut off: both bytes"},
      {"\xE4\xB8x", U'\uFFFD', 2, false, "broken before the ASCII byte"},
      {"\xED\xA0\x80", U'\uFFFD', 1, false, "a surrogate's second byte is already wrong"},
      {"\xC0\x80", U'\uFFFD', 1, false, "a lead byte no character has"},
      {"\x80\x80", U'\uFFFD', 1, false, "a lone continuation byte"},
  };
  for (const auto& c : cases) {
    // next is at least 1 in all these rows, broken ones included, so a loop over the text moves
    // on.
    const Utf8Char ch = NextUtf8(c.bytes, 0);
    EXPECT_EQ(ch.cp, c.cp) << c.why;
    EXPECT_EQ(ch.next, c.next) << c.why;
    EXPECT_EQ(ch.valid, c.valid) << c.why;
  }
  // E4 B8 gives one replacement and the x after it survives; ED, A0 and 80 give one each.
  EXPECT_EQ(SanitizeUtf8("a\xE4\xB8x\xED\xA0\x80"),
            "a\xEF\xBF\xBDx\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf8Text, CutAtCharBoundary) {
  EXPECT_EQ(CutAtCharBoundary("abc", 5), "abc");
  EXPECT_EQ(CutAtCharBoundary("abc", 2), "ab");
  EXPECT_EQ(CutAtCharBoundary("a三", 3), "a") << "would end inside 三";
  EXPECT_EQ(CutAtCharBoundary("a三", 4), "a三");
  // The limit counts bytes: 面 takes bytes 3 to 5, so a limit of 5 would split it and the cut goes
  // back to 3.
  EXPECT_EQ(CutAtCharBoundary("三面", 5), "三");
  EXPECT_EQ(CutAtCharBoundary("三", 0), "");
}

TEST(Utf8Text, ABlockIsCutBeforeACharacterItHasNotCompleted) {
  const struct {
    std::string block;
    // Bytes that can be used now. F0 announces four bytes, so after "a\xF0\x9F\x98" only the "a"
    // is kept until the fourth comes.
    std::size_t keep;
  } cases[] = {
      {"ab", 2},
      {"a三", 4},
      {"a\xE4\xB8", 1},
      {"a\xE4", 1},
      {"a\xF0\x9F\x98", 1},
      {"a\xF0\x9F\x98\x80", 5},
      {"\x80\x80\x80\x80\x80", 5},  // no lead byte in reach: nothing to wait for
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CompleteUtf8Prefix(c.block), c.keep) << c.block.size();
}

TEST(Utf8Text, AUtf16BlockIsCutBeforeAUnitOrPairItHasNotCompleted) {
  const struct {
    std::string le;  // the block in little-endian order; also tried big-endian
    // In bytes, not units. With D83D and half of the next unit, the cut goes back before the whole
    // pair, from 5 to 2.
    std::size_t keep;
  } cases[] = {
      {std::string("a\0\x09\x4E", 4), 4},
      {std::string("a\0\x09", 3), 2},           // half a unit
      {std::string("a\0\x3D\xD8", 4), 2},       // a high surrogate waits for its pair
      {std::string("a\0\x3D\xD8\x00", 5), 2},   // and half of the low one
      {std::string("\x3D\xD8\x00\xDE", 4), 4},  // a whole pair
      {std::string("a\0\x00\xDE", 4), 4},       // a lone low surrogate has nothing to wait for
      {std::string(""), 0},
  };
  for (const auto& c : cases) {
    std::string be = c.le;
    // Swaps whole units only; an odd last byte stays in place, and keep is the same in either
    // order.
    for (std::size_t i = 0; i + 1 < be.size(); i += 2) std::swap(be[i], be[i + 1]);
    EXPECT_EQ(CompleteUtf16Prefix(c.le, false), c.keep) << c.le.size();
    EXPECT_EQ(CompleteUtf16Prefix(be, true), c.keep) << c.le.size();
  }
}

TEST(Utf8Text, Utf16BothWaysWithSurrogatePairs) {
  const std::string text = "a三\U0001F600";
  // U+1F600 less 0x10000 is 0xF600: the upper bits 0x3D give D83D and the low ten bits 0x200 give
  // DE00. No mark comes first, unlike with EncodeText.
  const std::string le("a\0\x09\x4E\x3D\xD8\x00\xDE", 8);
  EXPECT_EQ(EncodeUtf16(text, false), le);
  EXPECT_EQ(DecodeUtf16(le, false), text);
  std::string be = le;
  for (std::size_t i = 0; i + 1 < be.size(); i += 2) std::swap(be[i], be[i + 1]);
  EXPECT_EQ(EncodeUtf16(text, true), be);
  EXPECT_EQ(DecodeUtf16(be, true), text);
  EXPECT_EQ(EncodeUtf16("a\xE4\xB8", false), std::string("a\0\xFD\xFF", 4))
      << "invalid UTF-8 goes out as U+FFFD";
}

}  // namespace
}  // namespace zelkov

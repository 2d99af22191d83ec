/*
 * Tests the conversion between text and numbers: parsers that return no value for bad text,
 * StrToFloat and StrToInt that throw a UserError instead, and the formatting and rounding of
 * reals. Full-width digits, signs and points are turned into ASCII on the way into the throwing
 * functions.
 */
#include "platform/number_conv.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/error.h"
#include "support/expect_throw.h"

namespace zelkov {
namespace {

TEST(NumberConv, Reals) {
  struct Case {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"139.5", 139.5},
      {"  35.25 ", 35.25},
      {"-0", -0.0},
      {"+1.5e2", 150},
      {"1.", 1},
      {".5", 0.5},
      {"1e-400", 0},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"\t1", std::nullopt},
      {"1,5", std::nullopt},
      {"0x10", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"1e", std::nullopt},
      {".", std::nullopt},
      {"1e400", std::nullopt},
      {"35.2,0", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseFloat(c.text), c.value) << "'" << c.text << "'";
  // -0.0 compares equal to 0.0, so the table alone would not notice a lost sign.
  EXPECT_TRUE(std::signbit(*ParseFloat("-0")));
}

// Hexadecimal is read as a 32-bit pattern, so 0xFFFFFFFF gives -1, while decimal 2147483648 is out
// of range and gives no value. Leading spaces are accepted but a trailing one is not, unlike for
// reals.
TEST(NumberConv, Integers) {
  struct Case {
    const char* text;
    std::optional<int> value;
  } cases[] = {
      {"120", 120},
      {"  4", 4},
      {"-7", -7},
      {"$FF", 255},
      {"0x0000FF", 255},
      {"0XfF", 255},
      {"-2147483648", INT32_MIN},
      {"2147483647", INT32_MAX},
      {"0xFFFFFFFF", -1},
      {"4 ", std::nullopt},
      {"", std::nullopt},
      {"$", std::nullopt},
      {"2147483648", std::nullopt},
      {"1.0", std::nullopt},
      {"abc", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseInt(c.text), c.value) << "'" << c.text << "'";
}

TEST(NumberConv, FullWidthDigitsSignsAndPointBecomeAscii) {
  const struct {
    const char* text;
    const char* ascii;
  } cases[] = {
      {"０１２３４５６７８９", "0123456789"},
      {"－１２．５", "-12.5"},
      {"＋３", "+3"},
      {"35°N", "35°N"},          // other characters stay
      {"ＡＢ，", "ＡＢ，"},      // full-width letters and comma are not numbers
      {"\xEF\xBC", "\xEF\xBC"},  // a cut sequence stays as it is
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HalfWidthNumber(c.text), c.ascii) << c.text;
    // The check has to be true exactly when the conversion changes the text.
    EXPECT_EQ(HasFullWidthNumber(c.text), std::string(c.text) != c.ascii) << c.text;
  }
  EXPECT_EQ(StrToFloat("３５．２５"), 35.25);
  EXPECT_EQ(StrToInt("－１２"), -12);
  EXPECT_THROW(StrToInt("１２ａ"), UserError);
}

TEST(NumberConv, MessagesNameTheText) {
  EXPECT_THROW_MSG(StrToFloat("35.2,0"), UserError,
                   testing::Eq("'35.2,0' は浮動小数点数ではありません"));
  EXPECT_THROW(StrToInt("x"), UserError);
}

TEST(NumberConv, ShortestRealFormAndHalfEvenRounding) {
  EXPECT_EQ(FloatToStr(1.2), "1.2");
  EXPECT_EQ(FloatToStr(1.5), "1.5");
  // The sum is stored as 0.30000000000000004, so the output has to drop the last digits of the
  // exact double.
  EXPECT_EQ(FloatToStr(0.1 + 0.2), "0.3");
  EXPECT_EQ(FloatToStr(122), "122");
  // Halves go to the even neighbour. 0.49999999999999994 is the largest double below one half,
  // which adding 0.5 and truncating would wrongly turn into 1. A value beyond the int range is
  // clamped.
  const std::pair<double, int> rounds[] = {{2.5, 2},          {3.5, 4},   {-2.5, -2},
                                           {10.5, 10},        {11.5, 12}, {0.49999999999999994, 0},
                                           {1e300, INT32_MAX}};
  for (const auto& [v, r] : rounds) EXPECT_EQ(RoundHalfEven(v), r) << v;
}

}  // namespace
}  // namespace zelkov

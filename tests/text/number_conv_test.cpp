/*
 * Pins down how numbers are read from text and written back. ParseFloat and ParseInt answer bad
 * text with nullopt, while StrToFloat and StrToInt throw a UserError and also take full-width
 * digits. Tables hold the accepted forms and the edge cases; loops with fixed seeds then compare
 * many more values with from_chars, nearbyint and fmt, so a failure repeats on the next run.
 * Fixed6 and Fixed0 wrap the writers that fill a caller's buffer, so that their output can be
 * compared as strings.
 */
#include "text/number_conv.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "platform/error.h"
#include "support/expect_throw.h"

namespace zelkov {
namespace {

TEST(NumberConv, Reals) {
  // Spaces around the number are accepted but a tab is not. A value too small for a double becomes
  // 0, while one too large gives no value.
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
  // -0.0 == 0.0 holds, so the table above would not notice a lost sign.
  EXPECT_TRUE(std::signbit(*ParseFloat("-0")));
}

// Short decimals take a quicker way than longer ones and exponents: every
// value must be the correctly rounded one from_chars gives.
TEST(NumberConv, FloatsAreCorrectlyRoundedAtEveryLength) {
  std::mt19937_64 random(17);
  for (int n = 0; n < 200000; ++n) {
    // One to 18 digits, so the digits alone can pass 2^53, about 9.0e15, beyond which a double
    // cannot hold every whole number.
    const int length = 1 + static_cast<int>(random() % 18);
    std::string text;
    for (int k = 0; k < length; ++k) text += static_cast<char>('0' + random() % 10);
    // Runs from 0 to size + 1. With three digits, 0 to 3 put the point before, between or after
    // them, and 4 leaves a whole number.
    const auto point = static_cast<std::size_t>(random() % (text.size() + 2));
    if (point <= text.size()) text.insert(point, ".");
    if (random() % 2) text.insert(0, "-");
    double expected = 0;
    // The comparison counts as 1 or 0 and so drops a leading minus; the sign goes back on below,
    // which makes "-0" expect -0.0.
    const std::string_view digits = std::string_view(text).substr(text[0] == '-');
    std::from_chars(digits.data(), digits.data() + digits.size(), expected);
    if (text[0] == '-') expected = -expected;
    const std::optional<double> got = ParseFloat(text);
    ASSERT_TRUE(got) << text;
    // Compares bits, since == would take 0.0 for -0.0.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(*got), std::bit_cast<std::uint64_t>(expected)) << text;
  }
}

TEST(NumberConv, Integers) {
  // Hexadecimal text may fill all 32 bits, so 0xFFFFFFFF is -1, but decimal 2147483648 is out of
  // range. Unlike in ParseFloat, a trailing space is refused.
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
    // True is expected exactly when the conversion changes the text, so the rows that stay as they
    // are also check for false.
    EXPECT_EQ(HasFullWidthNumber(c.text), std::string(c.text) != c.ascii) << c.text;
  }
  EXPECT_EQ(StrToFloat("３５．２５"), 35.25);
  EXPECT_EQ(StrToInt("－１２"), -12);
  // The full-width letter is not converted, so what remains is still no integer.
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
  // The sum is 0.30000000000000004 as a double, so "0.3" shows that fewer than 17 digits are
  // written.
  EXPECT_EQ(FloatToStr(0.1 + 0.2), "0.3");
  EXPECT_EQ(FloatToStr(122), "122");
  // Ties go to the even neighbour. 0.49999999999999994 is the largest double below 0.5: adding 0.5
  // and taking the floor would give 1, as the sum itself rounds up. Values beyond int stop at its
  // ends.
  const std::pair<double, int> rounds[] = {{2.5, 2},          {3.5, 4},   {-2.5, -2},
                                           {10.5, 10},        {11.5, 12}, {0.49999999999999994, 0},
                                           {1e300, INT32_MAX}};
  for (const auto& [v, r] : rounds) EXPECT_EQ(RoundHalfEven(v), r) << v;
  // Halves, near-halves and the ends of int, against the library's rounding.
  std::mt19937_64 random(5);
  // Reaches a little past the ends of int, about 2.147e9 either way, so that some draws have to be
  // clamped.
  std::uniform_real_distribution<double> any(-2.2e9, 2.2e9);
  for (int i = 0; i < 100000; ++i) {
    const double whole = std::floor(any(random));
    // The last value is a small one, within 2200 of zero; the others come mostly from large
    // numbers.
    for (const double v : {whole, whole + 0.5, std::nextafter(whole + 0.5, 0.0),
                           std::nextafter(whole + 0.5, whole + 1), any(random) / 1e6}) {
      // nearbyint rounds ties to even in the default rounding mode. The clamp has to come before
      // the cast, as converting a double outside int's range is undefined.
      const double want = std::clamp(std::nearbyint(v), double{INT32_MIN}, double{INT32_MAX});
      ASSERT_EQ(RoundHalfEven(v), static_cast<int>(want)) << v;
    }
  }
}

// The random doubles below come near 1.8e308: a sign, 309 digits, the point and six decimals make
// 317 characters that kFixedRoom has to hold.
std::string Fixed6(double v) {
  char out[kFixedRoom];
  return std::string(out, WriteFixed6(v, out));
}

std::string Fixed0(double v) {
  char out[kFixedRoom];
  return std::string(out, WriteFixed0(v, out));
}

TEST(NumberConv, FixedDecimalsAreTheTextFmtGives) {
  const struct {
    double value;
    const char* text;
    const char* why;
  } cases[] = {
      {139.76875, "139.768750", "a third-order centre"},
      {35.679166666666667, "35.679167", "a repeating fraction rounds up"},
      {0.0078125, "0.007812", "exactly halfway: fmt's rounding decides"},
      {0.0234375, "0.023438", "exactly halfway the other way"},
      {1e9, "1000000000.000000", "beyond the fast path"},
      {-0.0, "-0.000000", "negative zero keeps its sign"},
      {-1e-9, "-0.000000", "a tiny negative value"},
      {5e-324, "0.000000", "the smallest subnormal"},
      {-122.5, "-122.500000", "negative"},
  };
  for (const auto& c : cases) EXPECT_EQ(Fixed6(c.value), c.text) << c.why;
  // The first value rounds down to 999999999.999999; the second carries through all its digits to
  // 1000000000.000000 and gains one.
  for (const double v : {999999999.9999994, 999999999.9999996, 1e300}) {
    EXPECT_EQ(Fixed6(v), fmt::format("{:.6f}", v)) << "at and past the end of the fast path";
  }
  EXPECT_EQ(Fixed6(std::nan("")), fmt::format("{:.6f}", std::nan("")));

  // Every cell centre of every precision has a small denominator; so have
  // the sums that make them, whose rounding may fall either side of a half.
  std::mt19937_64 random(17);
  for (const int denominator : {80, 160, 320, 640, 120, 240, 480, 960, 48, 32}) {
    for (int i = 0; i < 2000; ++i) {
      const int whole = static_cast<int>(random() % 200);
      const int k = static_cast<int>(random() % (4 * denominator));
      // The centre of cell k when a unit has that many cells: 139 + 61/80 + 1/160 is 139.76875,
      // the first row of the table.
      const double v = whole + k / static_cast<double>(denominator) + 1.0 / (2 * denominator);
      ASSERT_EQ(Fixed6(v), fmt::format("{:.6f}", v)) << whole << " + " << k << "/" << denominator;
    }
  }
  for (int i = 0; i < 20000; ++i) {
    // Random bits reach all exponents and both signs; the infinities and NaNs among them are
    // skipped.
    const double v = std::bit_cast<double>(random());
    if (!std::isfinite(v)) continue;
    ASSERT_EQ(Fixed6(v), fmt::format("{:.6f}", v)) << v;
  }
}

TEST(NumberConv, FixedNoDecimalsAreTheTextFmtGives) {
  // Ties such as 0.5 and 2.5, and the sign of -0.0, must come out as fmt writes them.
  for (const double v : {8888.0, 1250.0, -450.0, 0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 1e15, 1e300,
                         123456789012345.0, 99.99}) {
    EXPECT_EQ(Fixed0(v), fmt::format("{:.0f}", v)) << v;
  }
}

}  // namespace
}  // namespace zelkov

/*
 * Converts between text and numbers for user input and output. ParseFloat and ParseInt check the
 * whole text and return nothing when it does not fit the syntax. StrToFloat and StrToInt first
 * turn full-width digits, points and signs into ASCII, then throw UserError where the parser
 * returned nothing. The remaining functions format a double and round one to int.
 */
#include "platform/number_conv.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/error.h"
#include "platform/message_text.h"

namespace zelkov {
namespace {

bool IsBlank(char c) { return c == ' '; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<double> ParseFloat(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  std::string_view t = text.substr(b, e - b);
  std::size_t i = 0;
  bool negative = false;
  // The sign is taken off here because std::from_chars accepts no leading "+"; it is applied again
  // on return.
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  const std::size_t body = i;
  int digits = 0;
  while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
  }
  // One digit on either side of the point is enough: ".5" and "5." pass, while "." and "e5" do
  // not. This also refuses "inf" and "nan", which std::from_chars would read.
  if (digits == 0) return std::nullopt;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    int exp_digits = 0;
    while (i < t.size() && IsDigit(t[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return std::nullopt;
  }
  if (i != t.size()) return std::nullopt;
  double value = 0;
  auto [ptr, ec] =
      std::from_chars(t.data() + body, t.data() + t.size(), value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Overflow reads as a conversion failure; underflow reads as zero.
    bool big = false;
    for (std::size_t k = body; k < t.size() && t[k] != 'e' && t[k] != 'E'; ++k)
      if (t[k] >= '1' && t[k] <= '9') big = true;
    std::size_t epos = t.find_first_of("eE", body);
    if (epos != std::string_view::npos && epos + 1 < t.size() && t[epos + 1] == '-') big = false;
    if (big) return std::nullopt;
    value = 0;
  } else if (ec != std::errc() || ptr != t.data() + t.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

// Blanks are skipped in front only, so " 12" reads as 12 and "12 " gives nothing. The sign comes
// before the "$" or "0x" prefix.
std::optional<int> ParseInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Refuses a text with no digits, such as an empty one, a lone sign or a bare "$".
  if (i == text.size()) return std::nullopt;
  long long value = 0;
  // The decimal limit is one above the largest int so that "-2147483648" can pass; the same digits
  // without the minus are refused after the loop.
  const long long limit = base == 16 ? 0xFFFFFFFFLL : 0x80000000LL;
  for (; i < text.size(); ++i) {
    int d = base == 16 ? HexValue(text[i]) : (IsDigit(text[i]) ? text[i] - '0' : -1);
    if (d < 0) return std::nullopt;
    value = value * base + d;
    // Checked after each digit, so the value stays small enough that the next multiplication
    // cannot overflow long long.
    if (value > limit) return std::nullopt;
  }
  if (base == 16) {
    // Hexadecimal covers the 32-bit pattern, so 0xFFFFFFFF reads as -1.
    auto bits = static_cast<std::uint32_t>(value);
    int v = static_cast<int>(bits);
    // Negated as unsigned, where wrapping is defined: "-$1" gives the pattern 0xFFFFFFFF, which is
    // -1, and "-$80000000" stays the smallest int.
    return negative ? static_cast<int>(0u - bits) : v;
  }
  if (negative) return static_cast<int>(-value);
  if (value > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(value);
}

namespace {

// The ASCII form of the full-width character whose UTF-8 form is EF BC `last`,
// or 0.
char HalfWidthOf(unsigned char last) {
  // The digits are consecutive: "５" is EF BC 95, and 0x95 - 0x90 gives '5'.
  if (last >= 0x90 && last <= 0x99) return static_cast<char>('0' + (last - 0x90));
  if (last == 0x8E) return '.';
  if (last == 0x8D) return '-';
  if (last == 0x8B) return '+';
  return 0;
}

}  // namespace

// One full-width digit, point or sign is enough for true; the text need not be a number.
bool HasFullWidthNumber(std::string_view text) {
  for (std::size_t i = text.find('\xEF'); i != std::string_view::npos;
       i = text.find('\xEF', i + 1)) {
    if (i + 2 < text.size() && text[i + 1] == '\xBC' && HalfWidthOf(text[i + 2])) return true;
  }
  return false;
}

std::string HalfWidthNumber(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\xEF' && i + 2 < text.size() && text[i + 1] == '\xBC') {
      if (const char ascii = HalfWidthOf(text[i + 2])) {
        out += ascii;
        // Skips two bytes here and the third in the loop's increment. Other full-width characters
        // fall through and are copied byte by byte.
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string NotAFloatMessage(std::string_view text) {
  return "'" + MessageExcerpt(text) + "' は浮動小数点数ではありません";
}

std::string NotAnIntegerMessage(std::string_view text) {
  return "'" + MessageExcerpt(text) + "' は整数ではありません";
}

double StrToFloat(std::string_view text) {
  if (auto v = ParseFloat(HalfWidthNumber(text))) return *v;
  // The message quotes the text as it was given, before the full-width conversion.
  throw UserError(NotAFloatMessage(text));
}

int StrToInt(std::string_view text) {
  if (auto v = ParseInt(HalfWidthNumber(text))) return *v;
  throw UserError(NotAnIntegerMessage(text));
}

std::string FloatToStr(double value) {
  char buf[64];
  // Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 prints as "0.3", but
  // reading the text back may not give the identical double.
  std::snprintf(buf, sizeof buf, "%.15g", value);
  // %g honours the C locale's decimal point, which the program never changes.
  return buf;
}

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. NaN gives 0 and values beyond the
// int range give its nearest end; both are handled before the cast, which is undefined for them.
int RoundHalfEven(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kMax = std::numeric_limits<int>::max();
  constexpr double kMin = std::numeric_limits<int>::min();
  if (value >= kMax) return std::numeric_limits<int>::max();
  if (value <= kMin) return std::numeric_limits<int>::min();
  return static_cast<int>(std::nearbyint(value));  // default rounding mode: to nearest even
}

}  // namespace zelkov

/*
 * Turns text into numbers and numbers into text. The parsers report bad input as nullopt; the
 * throwing forms first map full-width characters to ASCII, run the same parsers, and on failure
 * quote the text as it was given. The fixed-decimal writers fill a caller's buffer, using integer
 * steps where these settle the digits exactly and handing other values to fmt, so both routes must
 * give the same characters. Nothing is kept between calls, so their order does not matter.
 */
#include "text/number_conv.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "platform/error.h"
#include "text/catalogue.h"
#include "text/message_text.h"

namespace zelkov {
namespace {

// Only the space counts: a tab or a line end next to a number makes it unreadable.
bool IsBlank(char c) { return c == ' '; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Returns -1 for a character that is no hexadecimal digit, which ParseInt takes as the sign to
// refuse the text.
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
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  const std::size_t body = i;
  // The digits are gathered as an integer on the way: with at most 15 of
  // them, one point and no exponent, the integer and the power of ten are
  // both exact doubles, so one division gives the correctly rounded value,
  // the one from_chars gives. Most numbers of terrain and settings files are
  // of this form.
  std::uint64_t mantissa = 0;
  int digits = 0, after_point = 0;
  for (; i < t.size() && IsDigit(t[i]); ++i, ++digits) mantissa = mantissa * 10 + (t[i] - '0');
  if (i < t.size() && t[i] == '.') {
    for (++i; i < t.size() && IsDigit(t[i]); ++i, ++digits, ++after_point) {
      mantissa = mantissa * 10 + (t[i] - '0');
    }
  }
  // Refuses an empty text, a bare sign and a lone point, and also "inf" and "nan", which
  // from_chars would accept further down.
  if (digits == 0) return std::nullopt;
  // The digit limit also keeps the table index in range, since after_point never exceeds digits.
  // "-12.50" gives mantissa 1250 and after_point 2, so 1250 / 100 = 12.5, and then the sign. From
  // 20 digits on the mantissa may have wrapped, but it is not used then.
  if (i == t.size() && digits <= 15) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double quick = static_cast<double>(mantissa) / kPowers[after_point];
    return negative ? -quick : quick;
  }
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    int exp_digits = 0;
    while (i < t.size() && IsDigit(t[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return std::nullopt;
  }
  if (i != t.size()) return std::nullopt;
  double value = 0;
  // Starts behind the sign, because from_chars takes no leading plus; the sign is applied at the
  // return.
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

std::optional<int> ParseInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  // The sign comes before the prefix, so "-$10" is -16 while "$-10" is refused. A lone "0" has no
  // character after it and stays decimal.
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i == text.size()) return std::nullopt;
  long long value = 0;
  // The decimal limit is one above the largest int so that "-2147483648" gets through; the same
  // digits without a minus are refused after the loop. Testing after each digit keeps value far
  // from overflowing long long.
  const long long limit = base == 16 ? 0xFFFFFFFFLL : 0x80000000LL;
  for (; i < text.size(); ++i) {
    int d = base == 16 ? HexValue(text[i]) : (IsDigit(text[i]) ? text[i] - '0' : -1);
    if (d < 0) return std::nullopt;
    value = value * base + d;
    if (value > limit) return std::nullopt;
  }
  if (base == 16) {
    // Hexadecimal covers the 32-bit pattern, so 0xFFFFFFFF reads as -1.
    auto bits = static_cast<std::uint32_t>(value);
    int v = static_cast<int>(bits);
    // Negates in unsigned arithmetic, where wrapping is defined: "-0xFFFFFFFF" gives 1.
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
  if (last >= 0x90 && last <= 0x99) return static_cast<char>('0' + (last - 0x90));
  if (last == 0x8E) return '.';
  if (last == 0x8D) return '-';
  if (last == 0x8B) return '+';
  return 0;
}

}  // namespace

bool HasFullWidthNumber(std::string_view text) {
  for (std::size_t i = text.find('\xEF'); i != std::string_view::npos;
       i = text.find('\xEF', i + 1)) {
    // Must accept the same sequences as HalfWidthNumber. The length test comes first, so a
    // sequence cut off at the end of the text is not read past.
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
        // Together with the loop's own step this passes all three bytes of the character.
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string NotAFloatMessage(std::string_view text) {
  return Tr("'{}' は浮動小数点数ではありません", MessageExcerpt(text));
}

std::string NotAnIntegerMessage(std::string_view text) {
  return Tr("'{}' は整数ではありません", MessageExcerpt(text));
}

double StrToFloat(std::string_view text) {
  if (auto v = ParseFloat(HalfWidthNumber(text))) return *v;
  throw UserError(NotAFloatMessage(text));
}

int StrToInt(std::string_view text) {
  if (auto v = ParseInt(HalfWidthNumber(text))) return *v;
  throw UserError(NotAnIntegerMessage(text));
}

// Fifteen digits hide the binary tail: 0.1 + 0.2 gives "0.3". The longest result is far shorter
// than the buffer.
std::string FloatToStr(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  // %g honours the C locale's decimal point, which the program never changes.
  return buf;
}

}  // namespace zelkov

namespace zelkov {
namespace {

// Two decimal digits per step, "00" to "99".
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Gathers the digits from the last to the first, then reverses them into `out`: 12345 is stored as
// "54321". The 20 places hold the largest 64-bit value, and 0 is written as one digit. No NUL is
// added.
std::size_t WriteUnsigned(std::uint64_t v, char* out) {
  char digits[20];
  std::size_t n = 0;
  while (v >= 100) {
    const std::size_t pair = 2 * (v % 100);
    v /= 100;
    digits[n++] = kDigitPairs[pair + 1];
    digits[n++] = kDigitPairs[pair];
  }
  if (v >= 10) {
    digits[n++] = kDigitPairs[2 * v + 1];
    digits[n++] = kDigitPairs[2 * v];
  } else {
    digits[n++] = static_cast<char>('0' + v);
  }
  for (std::size_t i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
  return n;
}

std::size_t WriteWithFmt(double value, int decimals, char* out) {
  return fmt::format_to_n(out, kFixedRoom, "{:.{}f}", value, decimals).out - out;
}

}  // namespace

std::size_t WriteFixed6(double value, char* out) {
  const double magnitude = std::fabs(value);
  // Written as a negation so that NaN goes to fmt too.
  if (!(magnitude < 1e9)) return WriteWithFmt(value, 6, out);
  // magnitude = mantissa * 2^-shift exactly; times 1e6 that is an integer
  // of at most 73 bits shifted right, so the rounding is decided exactly.
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  // fabs has cleared the sign bit, so the shift leaves the exponent alone.
  const int biased = static_cast<int>(bits >> 52);
  const std::uint64_t fraction_bits = bits & ((std::uint64_t{1} << 52) - 1);
  const std::uint64_t mantissa =
      biased == 0 ? fraction_bits : fraction_bits | std::uint64_t{1} << 52;
  const int shift = biased == 0 ? 1074 : 1075 - biased;  // at least 23 below 1e9
  std::uint64_t units = 0;
  // From a shift of 100 on, the product of at most 73 bits lies below half a unit; the test also
  // keeps the shifts below within the 128-bit width.
  if (shift < 100) {  // smaller values round to 0
    using u128 = unsigned __int128;
    const u128 product = static_cast<u128>(mantissa) * 1000000u;
    const u128 half = u128{1} << (shift - 1);
    const u128 rest = product & ((half << 1) - 1);
    units = static_cast<std::uint64_t>(product >> shift);
    // 0.0078125 is exactly 7812.5 millionths; fmt decides such ties, so the text agrees with its
    // own.
    if (rest == half) return WriteWithFmt(value, 6, out);  // exactly halfway
    // Rounding the whole count of millionths lets a carry reach the integer part: 0.9999996
    // becomes 1000000 units, written "1.000000".
    if (rest > half) ++units;
  }
  std::size_t n = 0;
  // signbit also sees a negative zero, and a small negative value that rounded to zero keeps its
  // minus, as in fmt.
  if (std::signbit(value)) out[n++] = '-';
  n += WriteUnsigned(units / 1000000, out + n);
  out[n++] = '.';
  std::uint64_t fraction = units % 1000000;
  // Fills the six places from the right, two at a time, which keeps leading zeros: 5000 gives
  // "00", "50", "00", read as "005000".
  for (int i = 5; i >= 0; i -= 2) {
    const std::size_t pair = 2 * (fraction % 100);
    fraction /= 100;
    out[n + i - 1] = kDigitPairs[pair];
    out[n + i] = kDigitPairs[pair + 1];
  }
  return n + 6;
}

std::size_t WriteFixed0(double value, char* out) {
  const double magnitude = std::fabs(value);
  // Values with a fraction need rounding and go to fmt, as do NaN and infinities; below 1e15 the
  // cast to a 64-bit integer is exact.
  if (!(magnitude < 1e15) || magnitude != std::floor(magnitude)) {
    return WriteWithFmt(value, 0, out);
  }
  std::size_t n = 0;
  if (std::signbit(value)) out[n++] = '-';
  return n + WriteUnsigned(static_cast<std::uint64_t>(magnitude), out + n);
}

}  // namespace zelkov

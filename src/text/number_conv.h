#pragma once
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace zelkov {

// Locale-independent number reading, "." as the decimal separator.
//
// Reals: spaces around the number are allowed; an optional sign, digits with
// at most one "." (at least one digit in all), and an optional exponent
// ("e" or "E", optional sign, digits). Nothing else: no hex, no inf or nan,
// no thousands separators.
//
// Integers: leading spaces are allowed, trailing ones are not; an optional
// sign, then decimal digits, or hexadecimal digits after "$" or "0x"/"0X".
// The value must fit in 32 bits.
std::optional<double> ParseFloat(std::string_view text);
std::optional<int> ParseInt(std::string_view text);

// The text with the full-width digits "０"-"９" and the full-width "．",
// "－" and "＋" a Japanese input method types replaced by their ASCII forms;
// everything else as it stands.
std::string HalfWidthNumber(std::string_view text);
// Whether the text holds a character HalfWidthNumber would replace.
bool HasFullWidthNumber(std::string_view text);

// As above after HalfWidthNumber, throwing UserError on bad text:
//   "'<text>' は浮動小数点数ではありません" and "'<text>' は整数ではありません".
double StrToFloat(std::string_view text);
int StrToInt(std::string_view text);

std::string NotAFloatMessage(std::string_view text);
std::string NotAnIntegerMessage(std::string_view text);

// Shortest general form with up to 15 significant digits: 1.2 -> "1.2".
std::string FloatToStr(double value);

// Writes `value` with six decimals, the text fmt's "{:.6f}" gives (the
// exact binary value correctly rounded), into `out`, which must hold
// kFixedRoom characters (the largest double has 309 digits); returns how
// many it wrote. Made for long columns of coordinates: below 1e9 it
// rounds the exact value with integer steps.
inline constexpr std::size_t kFixedRoom = 320;
std::size_t WriteFixed6(double value, char* out);

// The same for no decimals ("{:.0f}"): integral values of less than 1e15 are
// written as integers directly.
std::size_t WriteFixed0(double value, char* out);

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
// Values beyond the int range clamp to it rather than overflow. Inline: a
// plotting run rounds every marker's place with it.
inline int RoundHalfEven(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kMax = std::numeric_limits<int>::max();
  constexpr double kMin = std::numeric_limits<int>::min();
  if (value >= kMax) return std::numeric_limits<int>::max();
  if (value <= kMin) return std::numeric_limits<int>::min();
  // Adding and taking away 1.5 * 2^52 leaves `value` rounded to an integer
  // in the rounding mode (to nearest even), exactly for every value in the
  // range of int; the same as nearbyint, without its call into the library.
  constexpr double kRounder = 6755399441055744.0;
  return static_cast<int>((value + kRounder) - kRounder);
}

}  // namespace zelkov

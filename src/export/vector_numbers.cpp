/*
 * Appends numbers as text to the caller's string: a value is scaled to an integer and the point
 * put among its digits, or, when too large, formatted directly.
 */
#include "export/vector_numbers.h"

#include <charconv>
#include <cmath>

namespace zelkov {

void PutNumber(std::string& out, double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double rounded = std::nearbyint(value * scale);
  // Negative zero equals 0 too: -0.001 at 2 decimals ends here, without a sign.
  if (rounded == 0) {
    out += "0 ";
    return;
  }
  // Below 9e15, under 2^53, a double holds whole numbers exactly and the cast fits; NaN fails this
  // test.
  if (std::fabs(rounded) < 9e15) {
    // Whole units of the last decimal: integer digits, then the point put in.
    char digits[24];
    long long units = static_cast<long long>(rounded);
    const bool negative = units < 0;
    if (negative) units = -units;
    int drop = 0;
    // 12.5 at 2 decimals: 1250 becomes 125 with drop 1, leaving one fraction digit.
    while (drop < decimals && units % 10 == 0) {
      units /= 10;
      ++drop;
    }
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, units);
    (void)ec;
    const int length = static_cast<int>(end - digits);
    const int fraction = decimals - drop;
    if (negative) out += '-';
    if (fraction == 0) {
      out.append(digits, end);
    } else if (length > fraction) {
      out.append(digits, digits + (length - fraction));
      out += '.';
      out.append(digits + (length - fraction), end);
    } else {
      // 0.05 at 2 decimals: length 1, fraction 2, so one zero precedes the 5.
      out += "0.";
      out.append(static_cast<std::size_t>(fraction - length), '0');
      out.append(digits, end);
    }
    out += ' ';
    return;
  }
  char buffer[64];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  (void)ec;
  out.append(buffer, end);
  out += ' ';
}

void PutInt(std::string& out, long long value) {
  char buffer[24];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;
  out.append(buffer, end);
  out += ' ';
}

}  // namespace zelkov

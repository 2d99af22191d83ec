#include "mesh/mesh_code.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "model/choices.h"
#include "platform/error.h"
#include "text/catalogue.h"
#include "text/message_text.h"
#include "text/number_conv.h"
#include "text/utf8_text.h"

namespace zelkov {
namespace {

constexpr std::size_t kNone = std::string_view::npos;
constexpr double kNoElevation = 8888.0;
constexpr std::size_t kMinCodeLength = 6;
constexpr std::size_t kReadPositions = 10;

bool IsDigit(char c) { return static_cast<unsigned char>(c) - unsigned{'0'} < 10u; }

// The text with its first "N" taken out, indexed without copying it.
struct CodeText {
  std::string_view raw;
  std::size_t gap;  // raw index of the dropped "N", or kNone

  std::size_t size() const { return raw.size() - (gap != kNone ? 1 : 0); }
  char operator[](std::size_t i) const { return raw[i < gap ? i : i + 1]; }
  std::string Str() const {
    std::string s(raw);
    if (gap != kNone) s.erase(gap, 1);
    return s;
  }
};

[[noreturn]] void ThrowNotInteger(std::string_view text, const CodeText& code, std::size_t begin,
                                  std::size_t count) {
  // Name whole characters: a part cut inside a multi-byte character is
  // extended to its end so the message stays valid UTF-8.
  const std::string s = code.Str();
  begin = std::min(begin, s.size());
  std::size_t end = std::min(begin + count, s.size());
  while (end < s.size() && IsUtf8Continuation(s[end])) ++end;
  throw UserError(Tr("{} (メッシュコード \"{}\")",
                     NotAnIntegerMessage(std::string_view(s).substr(begin, end - begin)),
                     MessageExcerpt(text)));
}

// Reads `count` (0 to 2) characters that must all be digits. `begin` is
// where the characters stand in `code`, for the message.
int ReadDigits(const char* chars, std::size_t count, std::string_view text, const CodeText& code,
               std::size_t begin) {
  int value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!IsDigit(chars[i])) ThrowNotInteger(text, code, begin, count);
    value = value * 10 + (chars[i] - '0');
  }
  if (count == 0) ThrowNotInteger(text, code, begin, count);
  return value;
}

// Whether all ten characters are "0" to "9", eight bytes at a time: a byte
// is a digit when none of it, it + 0x46 and it - 0x30 has its top bit set.
// Carries and borrows only reach bytes above one that already failed.
bool AllDigits(const char (&c)[kReadPositions]) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  auto bad = [](std::uint64_t w) {
    return (w | (w + 0x46 * kOnes) | (w - 0x30 * kOnes)) & (0x80 * kOnes);
  };
  std::uint64_t head;
  std::uint64_t rest = 0x30 * kOnes;
  std::memcpy(&head, c, 8);
  std::memcpy(&rest, c + 8, 2);
  return (bad(head) | bad(rest)) == 0;
}

// A digit that names no cell: digit `position` (from 1) of the code.
[[noreturn]] void ThrowNoSuchCell(std::string_view text, std::size_t position, int digit) {
  throw UserError(Tr("メッシュコード \"{}\" の {} 桁目「{}」に当たる区画はありません",
                     MessageExcerpt(text), position, digit));
}

void RequireAtMost(int digit, int highest, std::string_view text, std::size_t position) {
  if (digit > highest) ThrowNoSuchCell(text, position, digit);
}

void RequireQuadrant(int digit, std::string_view text, std::size_t position) {
  if (digit < 1 || digit > 4) ThrowNoSuchCell(text, position, digit);
}

// A double cell has rows and columns 0-4.
void RequireDoubleCell(int row, int column, std::string_view text) {
  RequireAtMost(row, 4, text, 7);
  RequireAtMost(column, 4, text, 8);
}

bool IsNorth(int quadrant) { return quadrant == 3 || quadrant == 4; }
bool IsEast(int quadrant) { return quadrant == 2 || quadrant == 4; }

}  // namespace

bool MeshToLatLon(std::string_view text, int precision, double& lon, double& lat,
                  double& elevation) {
  if (HasFullWidthNumber(text)) {
    const std::string ascii = HalfWidthNumber(text);
    return MeshToLatLon(ascii, precision, lon, lat, elevation);
  }
  const CodeText code{text, text.find('N')};
  const std::size_t length = code.size();

  // "N" is not ".", so the first "." of the raw text is the first of the code text.
  std::size_t dot = text.find('.');
  if (dot != kNone && dot > code.gap) --dot;

  std::size_t n = length;
  elevation = kNoElevation;
  if (dot != kNone && dot >= 1) {
    n = dot;
    const std::size_t count = std::min<std::size_t>(2, length - dot - 1);
    char band[2];
    for (std::size_t i = 0; i < count; ++i) band[i] = code[dot + 1 + i];
    elevation = ReadDigits(band, count, text, code, dot + 1) * 100.0 + 50.0;
  }
  if (n < kMinCodeLength) return false;

  // Positions 1-10 of the code padded with "0000"; nothing beyond is read.
  char c[kReadPositions] = {'0', '0', '0', '0', '0', '0', '0', '0', '0', '0'};
  const std::size_t used = std::min(n, kReadPositions);
  if (code.gap == kNone) {
    std::memcpy(c, text.data(), used);
  } else {
    for (std::size_t i = 0; i < used; ++i) c[i] = code[i];
  }

  if (!AllDigits(c)) {
    // The first part that is not all digits is named: positions 1-2, 3-4,
    // then one at a time.
    constexpr std::size_t kPartStart[] = {0, 2, 4, 5, 6, 7, 8, 9};
    for (std::size_t k = 0; k < std::size(kPartStart); ++k) {
      const std::size_t begin = kPartStart[k], count = begin < 4 ? 2 : 1;
      ReadDigits(c + begin, count, text, code, begin);
    }
  }
  const int p = (c[0] - '0') * 10 + (c[1] - '0');
  const int u = (c[2] - '0') * 10 + (c[3] - '0');
  const int q = c[4] - '0';
  const int v = c[5] - '0';
  const int r = c[6] - '0';
  const int s = c[7] - '0';
  const int d9 = c[8] - '0';
  const int d10 = c[9] - '0';
  // A second-order cell has rows and columns 0-7.
  RequireAtMost(q, 7, text, 5);
  RequireAtMost(v, 7, text, 6);

  // South-west corner of the second-order cell.
  const double lat0 = p * 2 / 3.0 + q / 12.0;
  const double lon0 = u + 100 + v / 8.0;
  lat = lat0;
  lon = lon0;

  switch (FromCode<Precision>(precision)) {
    case Precision::kSecond:
      lat = lat0 + 1 / 24.0;
      lon = lon0 + 1 / 16.0;
      return true;
    case Precision::kFiveFold: {
      if (n < 7) return false;
      int north = 0, east = 0;
      if (n == 7) {  // digit 7 is the five-fold quadrant
        RequireQuadrant(r, text, 7);
        north = IsNorth(r);
        east = IsEast(r);
      } else if (n == 9 && d9 == 5) {  // double cell: row and column 0-4
        RequireDoubleCell(r, s, text);
        north = r == 3 || r == 4;
        east = s == 3 || s == 4;
      } else if (n == 9) {
        RequireQuadrant(d9, text, 9);
        north = r >= 5;
        east = s >= 5;
      } else if (n == 8 || n == 10) {
        north = r >= 5;
        east = s >= 5;
      }
      lat = lat0 + north / 24.0 + 1 / 48.0;
      lon = lon0 + east / 16.0 + 1 / 32.0;
      return true;
    }
    case Precision::kDouble: {
      if (n < 8) return false;
      if (n == 9 && d9 != 5) RequireQuadrant(d9, text, 9);
      const bool double_code = (n == 9 && d9 == 5) || n >= 11;
      if (double_code) RequireDoubleCell(r, s, text);
      const int row = double_code ? r : r / 2;
      const int column = double_code ? s : s / 2;
      lat = lat0 + row / 60.0 + 1 / 120.0;
      lon = lon0 + column / 40.0 + 1 / 80.0;
      return true;
    }
    case Precision::kThird:
      if (n < 8 || (n == 9 && d9 == 5)) return false;
      lat = lat0 + r / 120.0 + 1 / 240.0;
      lon = lon0 + s / 80.0 + 1 / 160.0;
      return true;
    case Precision::kHalf:
      if (n < 9 || d9 == 5) return false;
      RequireQuadrant(d9, text, 9);
      lat = lat0 + r / 120.0 + IsNorth(d9) / 240.0 + 1 / 480.0;
      lon = lon0 + s / 80.0 + IsEast(d9) / 160.0 + 1 / 320.0;
      return true;
    case Precision::kQuarter:
      if (n < 10) return false;
      RequireQuadrant(d9, text, 9);
      RequireQuadrant(d10, text, 10);
      lat = lat0 + r / 120.0 + IsNorth(d9) / 240.0 + IsNorth(d10) / 480.0 + 1 / 960.0;
      lon = lon0 + s / 80.0 + IsEast(d9) / 160.0 + IsEast(d10) / 320.0 + 1 / 640.0;
      return true;
    default:
      return true;
  }
}

namespace {

// Decimal text of an already truncated value ("0" for -0 too).
std::string IntegerText(double value) {
  if (std::fabs(value) < 1e18) return std::to_string(static_cast<long long>(value));
  return fmt::format("{:.0f}", value);
}

struct CodeParts {
  std::string first, second, third;
};

// First-order index, second-order index 0-7 and third-order index 0-9 of `a`,
// the coordinate in first-order cells. Truncation is toward zero and the
// fractions keep the sign of `a`.
CodeParts SplitCoordinate(double a) {
  const double first = std::trunc(a);
  const double b = (a - first) * 8;
  const double second = std::trunc(b);
  const double third = std::trunc((b - second) * 10);
  return {IntegerText(first), IntegerText(second), IntegerText(third)};
}

}  // namespace

std::string LatLonToMesh(double lat, double lon) {
  const CodeParts none{"**", "*", "*"};
  const CodeParts y = lat > 0 ? SplitCoordinate(lat * 1.5) : none;
  const CodeParts x = lon > 0 ? SplitCoordinate(lon - 100) : none;
  return y.first + x.first + y.second + x.second + y.third + x.third;
}

}  // namespace zelkov

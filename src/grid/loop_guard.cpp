#include "grid/loop_guard.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/error.h"
#include "text/catalogue.h"

namespace zelkov {

double AxisLineLimit(int pixels) {
  return pixels > 0 ? std::min<double>(pixels, kMaxLinesPerAxis) : kMaxLinesPerAxis;
}

int LongitudeAxisPixels(const MapState& s) { return std::abs(s.MapRight - s.MapLeft); }
int LatitudeAxisPixels(const MapState& s) { return std::abs(s.MapBottom - s.MapTop); }
int ElevationAxisPixels(const MapState& s) { return s.ProfileDepth; }

namespace {

[[noreturn]] void TooManyLines(const std::string& what, double max_lines) {
  throw UserError(
      Tr("{}: 線が多すぎて描けません（{} 本を超えます）", what, static_cast<long long>(max_lines)));
}

}  // namespace

void CheckLineCount(double lo, double hi, double spacing, const std::string& what,
                    double max_lines) {
  // A line that the rounding puts a hair outside the bounds still counts:
  // the estimate errs towards refusing only where the count is at the limit.
  const double lines = std::floor(hi / spacing + 1e-9) - std::ceil(lo / spacing - 1e-9) + 1;
  if (std::isnan(lines) || lines > max_lines) TooManyLines(what, max_lines);
}

long long CountSteps(double start, double step, double end, const std::string& what, int per_round,
                     double max_lines) {
  const double rounds = std::floor((end - start) / step) + 1;
  if (std::isnan(rounds) || rounds * per_round > max_lines) TooManyLines(what, max_lines);
  return rounds > 0 ? static_cast<long long>(rounds) : 0;
}

}  // namespace zelkov

#include "grid/loop_guard.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/error.h"

namespace zelkov {

long long CountSteps(double start, double step, double end, const std::string& what,
                     int per_round) {
  const double rounds = std::floor((end - start) / step) + 1;
  if (std::isnan(rounds) || rounds * per_round > kMaxLinesPerAxis) {
    throw UserError(fmt::format("{}: 線が多すぎて描けません（{} 本を超えます）", what,
                                static_cast<long long>(kMaxLinesPerAxis)));
  }
  return rounds > 0 ? static_cast<long long>(rounds) : 0;
}

}  // namespace zelkov

#pragma once
#include <array>
#include <cstdint>

#include "platform/color.h"

namespace zelkov {

// One marker style: shape code, half extent in px, fill and outline colours.
struct TMarkStyle {
  std::int32_t Shape = 0;
  std::int32_t Size = 0;
  Color FillColor = 0;
  Color PenColor = 0;
  bool operator==(const TMarkStyle&) const = default;
};

// Index 0: clipboard points; 1..6: the legend groups.
using MarkStyleTable = std::array<TMarkStyle, 7>;

}  // namespace zelkov

#pragma once
#include <array>
#include <cstdint>

#include "model/choices.h"
#include "platform/color.h"

namespace zelkov {

// Marker shapes; the values are the item indexes of the legend's marker
// lists and what the settings file stores. Each has its row in kMarkShapes. A value naming no shape
// (-1 for a typed text that matches no item) draws nothing.
enum class MarkShape : std::int32_t {
  kNone = 0,
  kCircle = 1,
  kSquare = 2,
  kTriangleUp = 3,
  kTriangleDown = 4,
  kPlus = 5,
  kCross = 6,
  kAsterisk = 7,
  kDiamond = 8,
  // "区画": the point's own mesh cell at its true size; drawn as a square
  // where a marker has no cell (the legend).
  kCell = 9,
};
// How many shapes there are: one more than the last code above. The table of
// shapes (geometry/marker_shapes.h) has a row for each and checks it.
inline constexpr int kMarkShapeCount = CodeOf(MarkShape::kCell) + 1;

// One marker style: shape, half extent in px, fill and outline colours.
struct TMarkStyle {
  MarkShape Shape{};
  std::int32_t Size = 0;
  Color FillColor = 0;
  Color PenColor = 0;
  bool operator==(const TMarkStyle&) const = default;
};

// Index 0: clipboard points; 1..6: the legend groups.
using MarkStyleTable = std::array<TMarkStyle, 7>;

}  // namespace zelkov

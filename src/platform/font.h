#pragma once
#include <string>

#include "platform/color.h"

namespace zelkov {

// A font as the canvas keeps it: face name (as the settings store it, e.g.
// "ＭＳ Ｐ明朝"), size in points at 96 dpi, style and text colour.
struct Font {
  std::string name = "Tahoma";
  int size = 8;
  bool bold = false;
  bool italic = false;
  Color color = kBlack;

  bool operator==(const Font&) const = default;
};

// Largest em of a drawn text, px.
inline constexpr int kMaxFontPixels = 4095;

// The em in pixels of a text of `points` at 96 dpi (at least 1 point); 4/3
// of an integer never ends in .5, so +1 rounds.
constexpr int PixelsOfPoints(int points) {
  const long long p = points < 1 ? 1 : points;
  const long long px = (p * 4 + 1) / 3;
  return static_cast<int>(px < kMaxFontPixels ? px : kMaxFontPixels);
}

// The font a fresh canvas starts with.
inline Font DefaultFont() { return Font{}; }

}  // namespace zelkov

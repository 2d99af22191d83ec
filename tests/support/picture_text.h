#pragma once
// Small rasters written as text, one character per pixel, for tests that
// compare drawings.
#include <string>
#include <vector>

#include "draw/raster.h"
#include "draw/surface.h"

namespace zelkov::testing {

inline constexpr Color kRed = 0x0000FF;
inline constexpr Color kGreen = 0x00FF00;

inline char Symbol(Color c) {
  switch (c) {
    case kWhite:
      return '.';
    case kBlack:
      return '#';
    case kRed:
      return 'r';
    case kGreen:
      return 'g';
    default:
      return '?';
  }
}

using Rows = std::vector<std::string>;

inline std::string Join(const Rows& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

inline std::string Picture(const Raster& raster) {
  std::string text;
  for (int y = 0; y < raster.Height(); ++y) {
    for (int x = 0; x < raster.Width(); ++x) text += Symbol(raster.Pixel(x, y));
    text += "\n";
  }
  return text;
}

// Centre of a size-2 square marker: its box starts 2 px up and left of it.
inline Point SquareCentre(const Raster& r) {
  for (int y = 0; y < r.Height(); ++y) {
    for (int x = 0; x < r.Width(); ++x) {
      if (r.Pixel(x, y) != kWhite) return {x + 2, y + 2};
    }
  }
  return {-1, -1};
}

}  // namespace zelkov::testing

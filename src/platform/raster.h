#pragma once
#include <cstddef>
#include <vector>

#include "platform/color.h"

namespace zelkov {

// A plain 32-bit raster of 0x00BBGGRR pixels, row-major, origin top left.
class Raster {
 public:
  Raster() = default;
  Raster(int width, int height, Color fill = kWhite);

  // A fresh picture of every pixel `fill`. The memory of the old one is
  // reused when it is large enough and not more than twice what is needed,
  // so a window drawing sheet after sheet allocates once.
  void Reset(int width, int height, Color fill = kWhite);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  Color* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  const Color* Row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  Color Pixel(int x, int y) const { return Row(y)[x]; }
  // Writes one pixel; outside the raster nothing happens.
  void SetPixel(int x, int y, Color c) {
    if (Contains(x, y)) Row(y)[x] = c;
  }
  void Fill(Color c);

  const std::vector<Color>& Pixels() const { return pixels_; }
  std::vector<Color>& Pixels() { return pixels_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Color> pixels_;
};

}  // namespace zelkov

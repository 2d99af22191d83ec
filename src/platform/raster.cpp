#include "platform/raster.h"

#include <algorithm>

#include "platform/error.h"

namespace zelkov {

Raster::Raster(int width, int height, Color fill) {
  if (width < 0 || height < 0) throw UserError("negative raster size");
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

void Raster::Fill(Color c) { std::fill(pixels_.begin(), pixels_.end(), c); }

}  // namespace zelkov

/*
 * Compares each row of a plot layer, as raw bytes, with one prepared white row of the same width
 * and records whether they differ.
 */
#include "atlas/plot_rows.h"

#include <cstring>

namespace zelkov {

void MarkRowsNotWhite(const Raster& plot, std::vector<std::uint8_t>& rows) {
  const std::vector<Color> white(static_cast<std::size_t>(plot.Width()), kWhite);
  const std::size_t bytes = white.size() * sizeof(Color);
  rows.resize(static_cast<std::size_t>(plot.Height()));
  for (int y = 0; y < plot.Height(); ++y) {
    rows[static_cast<std::size_t>(y)] = std::memcmp(plot.Row(y), white.data(), bytes) != 0;
  }
}

}  // namespace zelkov

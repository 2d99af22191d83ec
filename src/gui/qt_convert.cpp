/*
 * Copies a core raster row by row into a Qt image, swapping red and blue and setting the top byte,
 * so that 0x000000FF becomes 0xFFFF0000.
 */
#include "gui/qt_convert.h"

namespace zelkov {

QImage ToQImage(const Raster& raster) {
  QImage image(raster.Width(), raster.Height(), QImage::Format_RGB32);
  for (int y = 0; y < raster.Height(); ++y) {
    const Color* in = raster.Row(y);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < raster.Width(); ++x) {
      const Color c = in[x];
      // 0x00BBGGRR -> 0xFFRRGGBB
      out[x] = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
  }
  return image;
}

}  // namespace zelkov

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

Raster FromQImage(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  Raster raster(rgb.width(), rgb.height());
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    Color* out = raster.Row(y);
    for (int x = 0; x < rgb.width(); ++x) out[x] = FromQColor(QColor(in[x]));
  }
  return raster;
}

}  // namespace zelkov

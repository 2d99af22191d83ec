#include "geometry/print_size.h"

#include <algorithm>
#include <cmath>

#include "draw/vector_shapes.h"
#include "geometry/drawing.h"
#include "platform/font.h"
#include "text/number_conv.h"

namespace zelkov {
namespace {

// The sizes of the labels and the title the margins and spacings were made
// for.
constexpr int kLaidOutLabelSize = 10;
constexpr int kLaidOutTitleSize = 15;

int HeaderBaseSize(const MapState& s) { return RoundHalfEven(s.FontSize * s.ScaleFactorHeader); }

double Room(int base_size, int drawn_size, int laid_out_size) {
  if (drawn_size == base_size) return 1;
  return std::max(1.0,
                  static_cast<double>(PixelsOfPoints(drawn_size)) / PixelsOfPoints(laid_out_size));
}

}  // namespace

double PrintedWidthMm(const MapState& s) {
  return s.WidthMm > 0 ? s.WidthMm : s.SheetWidth * kMmPerInch / kVectorDpi;
}

double PrintedPoints(int font_size, const MapState& s) {
  if (s.SheetWidth <= 0) return 0;
  const double mm_per_pixel = PrintedWidthMm(s) / s.SheetWidth;
  return PixelsOfPoints(font_size) * mm_per_pixel * kPointsPerInch / kMmPerInch;
}

int ReadableFontSize(int font_size, const MapState& s) {
  if (!(s.MinTextPt > 0) || s.SheetWidth <= 0 || PrintedPoints(font_size, s) >= s.MinTextPt) {
    return font_size;
  }
  const double points_per_pixel = PrintedPoints(1, s) / PixelsOfPoints(1);
  // The least em in whole pixels, then the least size whose em is that:
  // (4 * size + 1) div 3 >= pixels.
  const double pixels = std::ceil(s.MinTextPt / points_per_pixel - 1e-9);
  if (!(pixels < kMaxFontPixels)) return (3 * kMaxFontPixels - 1 + 3) / 4;
  const int em = static_cast<int>(pixels);
  return (3 * em - 1 + 3) / 4;
}

int LabelFontSize(const MapState& s) { return ReadableFontSize(s.FontSize, s); }
int LegendFontSize(const MapState& s) {
  return ReadableFontSize(RoundHalfEven(s.FontSize * s.ScaleFactorLegend), s);
}
int TitleFontSize(const MapState& s) { return ReadableFontSize(HeaderBaseSize(s), s); }

bool LabelsGrow(const MapState& s) { return LabelFontSize(s) != s.FontSize; }

double LabelRoom(const MapState& s) {
  return Room(s.FontSize, LabelFontSize(s), kLaidOutLabelSize);
}
double TitleRoom(const MapState& s) {
  return Room(HeaderBaseSize(s), TitleFontSize(s), kLaidOutTitleSize);
}

void PutPrecisionNote(Surface& layer, const MapState& s, std::string_view text) {
  layer.font().size = LabelFontSize(s);
  // Centred 8 px above the map's lower edge; a note grown to be readable as
  // much higher as it needs more room, so that it stays inside the map.
  const double above = 8 * LabelRoom(s);
  PutText(layer, TextAnchor::kLeft, text, s.MapRight - 2, s.MapBottom - above);
}

}  // namespace zelkov

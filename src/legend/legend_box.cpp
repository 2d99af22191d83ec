/*
 * Lays out and draws the legend box and the sheet's title. DrawLegend measures the rows at the
 * plain scaled font size first; only when the readable size differs does it measure again and let
 * GrownLegendCorner place the larger box. Frame, markers and texts then all take their positions
 * from that one layout.
 */
#include "legend/legend_box.h"

#include <algorithm>

#include "geometry/drawing.h"
#include "geometry/marker_shapes.h"
#include "geometry/print_size.h"
#include "platform/error.h"
#include "text/catalogue.h"
#include "text/number_conv.h"

namespace zelkov {
namespace {

// Adds the axis to the conversion error, so the user can tell which of the two position fields is
// wrong.
int ReadPosition(const std::string& text, const char* what) {
  try {
    return StrToInt(text);
  } catch (const UserError& e) {
    throw UserError(Tr("凡例の左上位置 {}: {}", what, e.what()));
  }
}

int Saturated(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

}  // namespace

LegendLayout LegendGeometry(int lx, int ly, int text_height, int text_width, int rows, bool frame) {
  LegendLayout l;
  // The division drops the remainder before multiplying: a text height of 15 gives 7 * 3 = 21.
  l.row_height = (text_height / 2) * 3;
  // 64-bit, so that sums with a corner near the ends of int do not overflow before Saturated
  // clamps them.
  const std::int64_t h = l.row_height;
  l.left = lx;
  l.top = ly;
  l.right = Saturated(std::int64_t{lx} + text_width + 2 * h + 8);
  l.bottom = Saturated(std::int64_t{ly} + h + h * rows);
  const std::int64_t rows_left = frame ? lx + h / 2 : lx;
  l.marker_x = Saturated(rows_left + 8);
  l.text_x = Saturated(rows_left + 20);
  return l;
}

Point GrownLegendCorner(const LegendLayout& placed, int width, int height, int sheet_width,
                        int sheet_height) {
  // from + to is twice the box's centre, so it is compared with the whole sheet size, not half of
  // it.
  const auto side = [](std::int64_t from, std::int64_t to, std::int64_t grown, int sheet) {
    // The edge nearer the sheet's edge stays, then the box moves onto the
    // sheet as far as it fits.
    std::int64_t start = from + to < sheet ? from : to - grown;
    // On a sheet of 1000, a box from 400 to 500 grown to 700 would end at 1100, so it starts at
    // 299 and ends at 999. One larger than the sheet gets a negative start, which becomes 0 below.
    if (start + grown >= sheet) start = sheet - 1 - grown;
    return Saturated(std::max<std::int64_t>(start, 0));
  };
  return {side(placed.left, placed.right, width, sheet_width),
          side(placed.top, placed.bottom, height, sheet_height)};
}

void DrawLegend(Surface& image, const MapState& s, const LegendEditor& legend) {
  int lx = ReadPosition(legend.EditLabelX, "X");
  int ly = ReadPosition(legend.EditLabelY, "Y");
  const int rows = std::clamp(s.GroupNo, 0, static_cast<int>(legend.Rows.size()));
  const std::string& first = legend.Row(1).LegString;
  // The layout of the box in the font size `size`, its corner at (x, y).
  const auto layout_at = [&](int size, int x, int y) {
    // Measuring uses the image's current font, so the size set by the last call is also the one
    // the rows are drawn in.
    image.font().size = size;
    int width = image.TextWidth(first);
    for (int i = 1; i <= rows; ++i)
      width = std::max(width, image.TextWidth(legend.Row(i).LegString));
    return LegendGeometry(x, y, image.TextHeight(first), width, rows, legend.LegendFrame);
  };
  const int size = RoundHalfEven(s.FontSize * s.ScaleFactorLegend);
  const int readable = LegendFontSize(s);
  LegendLayout l = layout_at(size, lx, ly);
  if (readable != size) {
    const LegendLayout grown = layout_at(readable, lx, ly);
    const Point at = GrownLegendCorner(l, grown.right - grown.left, grown.bottom - grown.top,
                                       s.SheetWidth, s.SheetHeight);
    l = at.x == lx && at.y == ly ? grown : layout_at(readable, at.x, at.y);
  }

  if (legend.LegendFrame) {
    SetPen(image, kBlack, 1, PenStyle::kSolid, PenMode::kCopy);
    image.MoveTo(l.left, l.top);
    image.LineTo(l.right, l.top);
    image.LineTo(l.right, l.bottom);
    image.LineTo(l.left, l.bottom);
    image.LineTo(l.left, l.top);
  }
  for (int i = 1; i <= rows; ++i) {
    const int y = l.RowY(i);
    DrawMark(image, s.MarkStyles[static_cast<std::size_t>(i)], l.marker_x, y);
    PutText(image, TextAnchor::kRight, legend.Row(i).LegString, l.text_x, y);
  }
  image.font().size = s.FontSize;
}

void DrawTitle(Surface& image, const MapState& s, std::string_view title) {
  image.font().size = TitleFontSize(s);
  PutText(image, TextAnchor::kAbove, title, s.SheetWidth / 2, s.SheetHeight - 10);
}

}  // namespace zelkov

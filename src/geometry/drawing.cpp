/*
 * Helpers that set up, fill and draw on a Surface through its own pen, brush and position, so what
 * one call sets stays for the next. Text is measured on the surface first, then placed by its
 * anchor.
 */
#include "geometry/drawing.h"

#include "text/number_conv.h"

namespace zelkov {

void NewImage(Surface& image, int width, int height) { image.Reset(width, height); }

void FillImage(Surface& image, Color color) {
  // The fill borrows the brush, so its colour is saved here and put back at the end.
  const Color kept = image.brush().color;
  image.brush().color = color;
  image.pen() = Pen{kBlack, 1, PenStyle::kSolid, PenMode::kCopy};
  image.FillRect(0, 0, image.Width(), image.Height());
  image.brush().color = kept;
}

void SetPen(Surface& image, Color color, int width, PenStyle style, PenMode mode) {
  Pen& pen = image.pen();
  pen.color = color;
  pen.width = width;
  pen.style = style;
  pen.mode = mode;
}

void MoveToF(Surface& image, double x, double y) { image.MoveToExact(x, y); }

void LineToF(Surface& image, double x, double y) { image.LineToExact(x, y); }

void LineF(Surface& image, double x1, double y1, double x2, double y2) {
  // The move comes first, as the line starts from the position it sets.
  MoveToF(image, x1, y1);
  LineToF(image, x2, y2);
}

void PutText(Surface& image, TextAnchor anchor, std::string_view text, double x, double y) {
  // The size depends on the surface's font, which must be set before this call.
  const Point at = PutTextOrigin(anchor, image.TextWidth(text), image.TextHeight(text), x, y);
  image.TextOut(at.x, at.y, text);
}

Point PutTextOrigin(TextAnchor anchor, int w, int h, double x, double y) {
  // The halves are integer divisions taken before the subtraction.
  double left = x, top = y;
  // y grows downwards. kAbove with w 15, h 10 at (100, 50): left 100 - 7 = 93, top 50 - 10 - 2 =
  // 38.
  switch (anchor) {
    case TextAnchor::kAbove:
      left = x - (w / 2);
      top = y - h - 2;
      break;
    case TextAnchor::kRight:
      left = x + 2;
      top = y - (h / 2);
      break;
    case TextAnchor::kBelow:
      left = x - (w / 2);
      top = y + 2;
      break;
    case TextAnchor::kLeft:
      left = x - w - 2;
      top = y - (h / 2);
      break;
    case TextAnchor::kTopLeft:
      break;
  }
  return {RoundHalfEven(left), RoundHalfEven(top)};
}

}  // namespace zelkov

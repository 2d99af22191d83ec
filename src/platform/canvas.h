#pragma once
#include <string_view>

#include "platform/color.h"
#include "platform/font.h"
#include "platform/raster.h"

namespace zelkov {

// Pen style and mode codes keep the numbers the settings and drawing code use.
enum class PenStyle { kSolid = 0, kDot = 2 };
enum class PenMode { kCopy = 4, kMask = 12 };

struct Pen {
  Color color = kBlack;
  int width = 1;
  PenStyle style = PenStyle::kSolid;
  PenMode mode = PenMode::kCopy;
};

struct Brush {
  Color color = kWhite;
};

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

// A raster with a drawing state that persists between calls: pen, brush,
// font and current position. Rules:
//  - LineTo paints from the current position up to but not including the end
//    point, which becomes the current position;
//  - Rectangle and Ellipse cover the box from (x1, y1) up to but not
//    including (x2, y2), filled with the brush and outlined with the pen;
//  - mask mode writes pen colour AND old pixel;
//  - everything outside the raster is clipped silently.
class Canvas {
 public:
  Canvas() = default;
  Canvas(int width, int height);

  // A fresh picture: white pixels, default pen, brush and font.
  void Reset(int width, int height);

  int Width() const { return raster_.Width(); }
  int Height() const { return raster_.Height(); }
  const Raster& Pixels() const { return raster_; }
  Raster& Pixels() { return raster_; }

  Pen& pen() { return pen_; }
  const Pen& pen() const { return pen_; }
  Brush& brush() { return brush_; }
  const Brush& brush() const { return brush_; }
  Font& font() { return font_; }
  const Font& font() const { return font_; }
  Point PenPos() const { return pos_; }

  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  // Fills [x1, x2) x [y1, y2) with the brush colour; the pen is not used.
  void FillRect(int x1, int y1, int x2, int y2);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Ellipse(int x1, int y1, int x2, int y2);
  // Border-mode flood fill: paints with the brush colour the 4-connected
  // region around (x, y) up to pixels of colour `border`. A seed outside the
  // raster or on the border colour paints nothing.
  void FloodFill(int x, int y, Color border);

  // Text in the current font, opaque on a box of the brush colour whose size
  // is TextWidth x TextHeight, top left at (x, y).
  void TextOut(int x, int y, std::string_view utf8);
  int TextWidth(std::string_view utf8) const;
  int TextHeight(std::string_view utf8) const;

  // Copies `source` onto this raster at (0, 0) with AND of each pixel pair,
  // over the overlap of the two sizes.
  void CopyAnd(const Raster& source);

 private:
  void PlotPenPixel(int x, int y);

  Raster raster_;
  Pen pen_;
  Brush brush_;
  Font font_ = DefaultFont();
  Point pos_;
  int dot_phase_ = 0;  // position in the dot pattern, kept across LineTo calls
};

}  // namespace zelkov

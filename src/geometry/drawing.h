#pragma once
#include <string_view>

#include "draw/surface.h"

namespace zelkov {

// A fresh blank picture of w x h with the canvas defaults (black
// solid copy pen of width 1, white brush, default font); content discarded.
void NewImage(Surface& image, int width, int height);
// Fills the whole picture with `color`; the brush colour is kept, the pen is
// left black, solid, copy mode, width 1.
void FillImage(Surface& image, Color color);
void SetPen(Surface& image, Color color, int width, PenStyle style, PenMode mode);
// Coordinates become pixels on a raster, rounded to nearest with halves to
// even; a drawing kept as shapes keeps them as they are.
void MoveToF(Surface& image, double x, double y);
void LineToF(Surface& image, double x, double y);
void LineF(Surface& image, double x1, double y1, double x2, double y2);

// Where a text stands to the point it is written at: its top left corner
// there, centred above or below it, or right or left of it centred
// vertically. Above, right, below and left leave a 2 px gap.
enum class TextAnchor { kTopLeft = 0, kAbove = 1, kRight = 2, kBelow = 3, kLeft = 4 };

// Writes text beside (x, y) as `anchor` says.
void PutText(Surface& image, TextAnchor anchor, std::string_view text, double x, double y);
// Top left corner PutText uses for a text of w x h px.
Point PutTextOrigin(TextAnchor anchor, int w, int h, double x, double y);

}  // namespace zelkov

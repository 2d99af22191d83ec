#pragma once
#include <string_view>

#include "platform/surface.h"

namespace zelkov {

// A fresh blank picture of w x h with the canvas defaults (black
// solid copy pen of width 1, white brush, default font); content discarded.
void NewImage(Surface& image, int width, int height);
// Fills the whole picture with `color`; the brush colour is kept, the pen is
// left black, solid, copy mode, width 1.
void FillImage(Surface& image, Color color);
void SetPen(Surface& image, Color color, int width, PenStyle style, PenMode mode);
// Coordinates become pixels here, rounded to nearest with halves to even.
void MoveToF(Surface& image, double x, double y);
void LineToF(Surface& image, double x, double y);
void LineF(Surface& image, double x1, double y1, double x2, double y2);

// Writes text beside (x, y): 1 centred above, 2 right of it, 3 centred below,
// 4 left of it (the last two centred vertically), otherwise top left at it.
void PutText(Surface& image, int anchor, std::string_view text, double x, double y);
// Top left corner PutText uses for a text of w x h px.
Point PutTextOrigin(int anchor, int w, int h, double x, double y);

}  // namespace zelkov

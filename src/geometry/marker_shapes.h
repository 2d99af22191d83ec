#pragma once
#include <initializer_list>
#include <optional>

#include "draw/figure_batch.h"
#include "draw/surface.h"
#include "model/mark_style.h"

namespace zelkov {

// A figure of `kind` through `points`, outlined in the style's pen colour
// and filled in its fill colour.
Figure StyledFigure(Figure::Kind kind, const TMarkStyle& style,
                    std::initializer_list<Point> points);

// The shape of a marker style around its centre: a circle or square box of
// half extent Size, triangles reaching 1.25 Size to the apex and 0.75 Size
// to the base, a diamond, or the 2 px strokes of a plus, a cross or a
// six-armed asterisk. None for unknown codes and for closed shapes of size 0
// (no rim would bound their fill).
std::optional<Figure> MarkFigure(const TMarkStyle& style);

// Draws one marker centred on (x, y), rounded to pixels halves to even.
// The pen is left solid, width 1, in the style's pen colour; the brush colour
// is restored. Closed shapes are outlined in the pen colour and filled from
// the centre up to pixels of the pen colour, so an earlier marker's outline
// in that colour bounds the fill. A marker too far off the surface to show
// any pixel is not drawn.
void DrawMark(Surface& image, const TMarkStyle& style, double x, double y);
// Tells the surface that DrawMark(image, style, x, y) follows soon.
void WillDrawMark(Surface& image, const TMarkStyle& style, double x, double y);
// Adds to `batch` the figure DrawMark(image, style, x, y) would draw, if it
// would draw one. Drawing the batch leaves the pen as DrawMark does, but for
// its colour after a marker that was left out: style.PenColor.
void PlaceMark(const Surface& image, const TMarkStyle& style, double x, double y,
               FigureBatch& batch);
// The same with the style's MarkFigure made beforehand, for many markers of
// one style, on a surface of width x height pixels.
void PlaceMark(int width, int height, const TMarkStyle& style, const std::optional<Figure>& figure,
               double x, double y, FigureBatch& batch);

}  // namespace zelkov

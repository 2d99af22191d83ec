/*
 * Gives surfaces shared defaults: text is measured from the current font alone, while exact points
 * and batches reduce to the virtual whole-pixel and single-figure calls.
 */
#include "draw/surface.h"

#include "draw/figure_batch.h"
#include "draw/text_render.h"
#include "text/number_conv.h"

namespace zelkov {

int Surface::TextWidth(std::string_view utf8) const { return MeasureText(font_, utf8).width; }

int Surface::TextHeight(std::string_view utf8) const { return MeasureText(font_, utf8).height; }

void Surface::MoveToExact(double x, double y) { MoveTo(RoundHalfEven(x), RoundHalfEven(y)); }

void Surface::LineToExact(double x, double y) { LineTo(RoundHalfEven(x), RoundHalfEven(y)); }

void Surface::DrawFigures(const FigureBatch& batch, Executor& /*executor*/) {
  // Order matters: on a raster, an earlier marker's rim can bound a later one's fill.
  for (const FigureBatch::Place& place : batch.Places()) {
    DrawFigure(batch.FigureOf(place), place.x, place.y);
  }
}

// Resets only the drawing state; clearing the picture itself is left to the caller.
void Surface::ResetState() {
  pen_ = Pen{};
  brush_ = Brush{};
  font_ = DefaultFont();
  pos_ = {};
}

}  // namespace zelkov

/*
 * Keeps a raster and the drawing state that goes with it. The constructor goes through Reset, so a
 * new canvas and a reset one start alike, and MoveTo and LineTo set the current position.
 */
#include "platform/canvas.h"

// Placeholder until the rasteriser lands.
namespace zelkov {
Canvas::Canvas(int width, int height) { Reset(width, height); }
void Canvas::Reset(int width, int height) {
  raster_ = Raster(width, height, kWhite);
  pen_ = Pen{};
  brush_ = Brush{};
  font_ = DefaultFont();
  pos_ = {};
  // Set back with the rest, so no drawing state carries over from the old picture.
  dot_phase_ = 0;
}
void Canvas::MoveTo(int x, int y) { pos_ = {x, y}; }
void Canvas::LineTo(int x, int y) { pos_ = {x, y}; }
void Canvas::FillRect(int, int, int, int) {}
void Canvas::Rectangle(int, int, int, int) {}
void Canvas::Ellipse(int, int, int, int) {}
void Canvas::FloodFill(int, int, Color) {}
void Canvas::TextOut(int, int, std::string_view) {}
int Canvas::TextWidth(std::string_view) const { return 0; }
int Canvas::TextHeight(std::string_view) const { return 0; }
void Canvas::CopyAnd(const Raster&) {}
void Canvas::PlotPenPixel(int, int) {}
}  // namespace zelkov

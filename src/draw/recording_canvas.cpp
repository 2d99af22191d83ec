/*
 * Passes drawing calls to the raster canvas, to the kept shapes or to both, as two independent
 * switches say. Where the raster is skipped, the code here moves the pen position itself, so later
 * calls start from the same place either way. An unrounded position is kept beside the integer
 * one, so that exact lines join without rounding steps.
 */
#include "draw/recording_canvas.h"

#include "draw/figure_batch.h"
#include "text/number_conv.h"

namespace zelkov {

void RecordingCanvas::Reset(int width, int height) {
  // Without pixels the raster is emptied to 0 x 0, and only the drawing holds the sheet's real
  // size.
  Canvas::Reset(pixels_ ? width : 0, pixels_ ? height : 0);
  drawing_.Clear(width, height);
}

void RecordingCanvas::MoveTo(int x, int y) {
  Canvas::MoveTo(x, y);
  exact_.Set(pos_, {static_cast<float>(x), static_cast<float>(y)});
}

void RecordingCanvas::LineTo(int x, int y) {
  if (keep_) {
    // The start is read before pos_ moves on, as the exact position is looked up by it.
    drawing_.Line(pen_, exact_.At(pos_), {static_cast<float>(x), static_cast<float>(y)});
  }
  if (pixels_) {
    Canvas::LineTo(x, y);
  } else {
    pos_ = {x, y};
  }
  exact_.Set(pos_, {static_cast<float>(x), static_cast<float>(y)});
}

void RecordingCanvas::MoveToExact(double x, double y) {
  Canvas::MoveTo(RoundHalfEven(x), RoundHalfEven(y));
  exact_.Set(pos_, {static_cast<float>(x), static_cast<float>(y)});
}

void RecordingCanvas::LineToExact(double x, double y) {
  const PathPoint to{static_cast<float>(x), static_cast<float>(y)};
  if (keep_) drawing_.Line(pen_, exact_.At(pos_), to);
  // The raster gets whole pixels while the shape keeps the fraction: a line to x 10.3 is painted
  // to 10 and kept to 10.3.
  const int px = RoundHalfEven(x), py = RoundHalfEven(y);
  if (pixels_) {
    Canvas::LineTo(px, py);
  } else {
    pos_ = {px, py};
  }
  exact_.Set(pos_, to);
}

void RecordingCanvas::FillRect(int x1, int y1, int x2, int y2) {
  if (pixels_) Canvas::FillRect(x1, y1, x2, y2);
  if (keep_) drawing_.Fill(x1, y1, x2, y2, brush_.color);
}

void RecordingCanvas::TextOut(int x, int y, std::string_view utf8) {
  if (pixels_) Canvas::TextOut(x, y, utf8);
  if (keep_) drawing_.Text(x, y, TextWidth(utf8), TextHeight(utf8), font_, brush_.color, utf8);
}

void RecordingCanvas::DrawFigure(const Figure& figure, int x, int y) {
  if (pixels_) {
    Canvas::DrawFigure(figure, x, y);
  } else {
    LeavePenAsAfterFigure(figure, x, y, pen_, pos_);
  }
  if (keep_) drawing_.Mark(figure, x, y);
}

void RecordingCanvas::WillDrawFigure(const Figure& figure, int x, int y) {
  if (pixels_) Canvas::WillDrawFigure(figure, x, y);
}

void RecordingCanvas::DrawFigures(const FigureBatch& batch, Executor& executor) {
  if (pixels_) {
    Canvas::DrawFigures(batch, executor);
  } else if (!batch.Places().empty()) {
    // With nothing painted, only the last figure decides the pen and position left behind; an
    // empty batch changes neither.
    const FigureBatch::Place& last = batch.Places().back();
    LeavePenAsAfterFigure(batch.FigureOf(last), last.x, last.y, pen_, pos_);
  }
  if (!keep_) return;
  for (const FigureBatch::Place& place : batch.Places()) {
    drawing_.Mark(batch.FigureOf(place), place.x, place.y);
  }
}

void RecordingCanvas::PutPicture(const Raster& picture) {
  if (pixels_) Canvas::PutPicture(picture);
  if (keep_) drawing_.Picture(picture);
}

}  // namespace zelkov

#pragma once
#include <string_view>

#include "draw/canvas.h"
#include "draw/vector_drawing.h"

namespace zelkov {

// A raster canvas that can also keep every drawing call as shapes: the
// pixels are exactly the canvas's, and Drawing() is the same sheet for a
// vector file. Keeping shapes costs memory in proportion to the drawing, so
// it is off until KeepShapes(true); KeepShapes(false) drops what was kept,
// and Reset empties the drawing and keeps the switch. Raster-only operations
// (FloodFill, CopyAnd, DrawFigureDirect, writes to Pixels()) are not kept.
//
// For a sheet that is only written as a vector picture, KeepPixels(false)
// leaves the raster empty from the next Reset on: the calls keep shapes and
// the pen, brush and position as a raster would, Width and Height are the
// drawing's, and no pixel is painted (an A4 sheet's two layers are 43 MB).
class RecordingCanvas final : public Canvas {
 public:
  RecordingCanvas() = default;
  RecordingCanvas(int width, int height) : Canvas(width, height), drawing_(width, height) {}

  const VectorDrawing& Drawing() const { return drawing_; }
  void KeepShapes(bool on) {
    keep_ = on;
    if (!on) drawing_.Clear(Width(), Height());
  }
  bool KeepsShapes() const { return keep_; }
  void KeepPixels(bool on) { pixels_ = on; }
  bool KeepsPixels() const { return pixels_; }

  int Width() const override { return pixels_ ? Canvas::Width() : drawing_.Width(); }
  int Height() const override { return pixels_ ? Canvas::Height() : drawing_.Height(); }
  void Reset(int width, int height) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void MoveToExact(double x, double y) override;
  void LineToExact(double x, double y) override;
  void FillRect(int x1, int y1, int x2, int y2) override;
  void TextOut(int x, int y, std::string_view utf8) override;
  void DrawFigure(const Figure& figure, int x, int y) override;
  void WillDrawFigure(const Figure& figure, int x, int y) override;
  void DrawFigures(const FigureBatch& batch, Executor& executor) override;
  void PutPicture(const Raster& picture) override;
  void BeginGroup(std::string_view name) override {
    if (keep_) drawing_.BeginGroup(name);
  }
  void EndGroup() override {
    if (keep_) drawing_.EndGroup();
  }
  bool KeepsGroups() const override { return keep_; }

 private:
  VectorDrawing drawing_;
  ExactPosition exact_;
  bool keep_ = false;
  bool pixels_ = true;
};

}  // namespace zelkov

#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "draw/surface.h"

namespace zelkov {

// A point of a polyline in sheet pixels, to a fraction of a pixel: the
// point the drawing routines computed, before a raster rounds it.
struct PathPoint {
  float x = 0, y = 0;
  bool operator==(const PathPoint&) const = default;
};

// One pen's polylines: subpath i runs through points[starts[i]] up to
// points[starts[i + 1]] (or the end). No point repeats the one before it,
// and every subpath has two points or more.
struct VectorPath {
  Pen pen;
  std::vector<PathPoint> points;
  std::vector<std::uint32_t> starts;
};

struct VectorFill {
  int x1, y1, x2, y2;  // [x1, x2) x [y1, y2)
  Color color;
};

// A text with the top left of its box at (x, y), on a box of `back`.
struct VectorText {
  int x, y;
  int width, height;  // the box
  Font font;
  Color back;
  std::string text;
};

// Markers of one figure (an index into VectorDrawing::Figures) at these
// centres, in drawing order.
struct VectorMarks {
  std::uint32_t figure;
  std::vector<Point> centres;
};

// A picture that replaces everything drawn before it, top left at (0, 0).
struct VectorPicture {
  std::shared_ptr<const Raster> picture;
};

struct VectorGroupBegin {
  std::string name;
};
struct VectorGroupEnd {};

using VectorItem = std::variant<VectorPath, VectorFill, VectorText, VectorMarks, VectorPicture,
                                VectorGroupBegin, VectorGroupEnd>;

// A drawing kept as shapes in drawing order, in sheet pixels: what a vector
// file is written from. Consecutive lines of one pen join one path,
// consecutive markers of one figure one list of centres.
class VectorDrawing {
 public:
  VectorDrawing() = default;
  VectorDrawing(int width, int height) : width_(width), height_(height) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<VectorItem>& Items() const { return items_; }
  const std::vector<Figure>& Figures() const { return figures_; }

  // Empties the drawing and gives it a new size.
  void Clear(int width, int height);

  // A line of no length is no item.
  void Line(const Pen& pen, PathPoint from, PathPoint to);
  // A fill of the whole drawing hides all before it: the drawing restarts
  // with it, and a white one is no item at all.
  void Fill(int x1, int y1, int x2, int y2, Color color);
  void Text(int x, int y, int width, int height, const Font& font, Color back,
            std::string_view text);
  void Mark(const Figure& figure, int x, int y);
  void Picture(const Raster& picture);
  void BeginGroup(std::string_view name);
  void EndGroup();

 private:
  std::uint32_t FigureIndex(const Figure& figure);

  int width_ = 0;
  int height_ = 0;
  std::vector<VectorItem> items_;
  std::vector<Figure> figures_;
  std::uint32_t last_figure_ = 0;
};

// The current position as the drawing routines gave it, to a fraction of a
// pixel, for as long as the surface's whole-pixel position is the one it was
// rounded to; other calls that move the pen leave that position.
class ExactPosition {
 public:
  void Set(Point rounded, PathPoint exact) {
    rounded_ = rounded;
    exact_ = exact;
  }
  PathPoint At(Point pos) const {
    return pos == rounded_ ? exact_
                           : PathPoint{static_cast<float>(pos.x), static_cast<float>(pos.y)};
  }

 private:
  Point rounded_;
  PathPoint exact_;
};

// The pen and position a raster leaves after DrawFigure(figure, x, y): solid,
// 1 px, the rim colour, at the end of the outline or of the last stroke.
void LeavePenAsAfterFigure(const Figure& figure, int x, int y, Pen& pen, Point& pos);

// A surface that keeps what is drawn on it as a VectorDrawing and paints no
// pixel: the same routine calls lay out the same shapes as on a raster.
class VectorSurface final : public Surface {
 public:
  VectorSurface(int width, int height) : drawing_(width, height) {}

  void MoveToExact(double x, double y) override;
  void LineToExact(double x, double y) override;

  const VectorDrawing& Drawing() const { return drawing_; }

  int Width() const override { return drawing_.Width(); }
  int Height() const override { return drawing_.Height(); }
  void Reset(int width, int height) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void FillRect(int x1, int y1, int x2, int y2) override;
  void TextOut(int x, int y, std::string_view utf8) override;
  void DrawFigure(const Figure& figure, int x, int y) override;
  void PutPicture(const Raster& picture) override { drawing_.Picture(picture); }
  void BeginGroup(std::string_view name) override { drawing_.BeginGroup(name); }
  void EndGroup() override { drawing_.EndGroup(); }
  bool KeepsGroups() const override { return true; }

 private:
  VectorDrawing drawing_;
  ExactPosition exact_;
};

}  // namespace zelkov

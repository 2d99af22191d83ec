#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "draw/figure_batch.h"
#include "draw/surface.h"
#include "model/choices.h"
#include "model/mark_style.h"

namespace zelkov {

// A point of a marker's figure in multiples of the style's half extent Size;
// the figure's pixel is the product rounded halves to even.
struct ShapePoint {
  double x, y;
};

// The points of one shape's figure, as many as it has (kMost at most).
class ShapePoints {
 public:
  static constexpr int kMost = 16;
  constexpr ShapePoints() = default;
  constexpr ShapePoints(std::initializer_list<ShapePoint> points)
      : count_(static_cast<int>(points.size())) {
    if (points.size() > kMost) throw "a shape has at most ShapePoints::kMost points";
    std::size_t i = 0;
    for (const ShapePoint& p : points) points_[i++] = p;
  }
  constexpr int Count() const { return count_; }
  constexpr const ShapePoint& operator[](int i) const {
    return points_[static_cast<std::size_t>(i)];
  }

 private:
  int count_ = 0;
  std::array<ShapePoint, kMost> points_{};
};

// One marker shape: a name, its item in the legend panel's marker lists
// (whose item index is the shape code), whether it is closed (outlined in the
// pen colour and filled from the centre, so that at size 0, with no rim to
// bound the fill, it draws nothing) or open (strokes), and its figure.
struct MarkShapeInfo {
  MarkShape shape;
  const char* name;
  const char* glyph;
  bool closed;
  Figure::Kind kind;
  ShapePoints points;  // none: the shape draws nothing
};

// sin 60 and cos 60: the slanted arms of the asterisk.
inline constexpr double kSin60 = 0.8660254037844386;
inline constexpr double kCos60 = 0.5;

// Every marker shape, row i the shape of code i. Circle and square: the box
// of half extent Size; triangles: 1.25 Size to the apex, 0.75 Size to the
// base; the plus, the cross and the six-armed asterisk: 2 px strokes.
// Adding a shape is a row here and its enumerator in MarkShape.
inline constexpr std::array kMarkShapes{
    MarkShapeInfo{MarkShape::kNone, "none", "", false, Figure::kStrokes, {}},
    MarkShapeInfo{MarkShape::kCircle, "circle", "○", true, Figure::kEllipse, {{-1, -1}, {1, 1}}},
    MarkShapeInfo{MarkShape::kSquare, "square", "□", true, Figure::kBox, {{-1, -1}, {1, 1}}},
    MarkShapeInfo{MarkShape::kTriangleUp,
                  "triangle-up",
                  "△",
                  true,
                  Figure::kPolygon,
                  {{0, -1.25}, {1, 0.75}, {-1, 0.75}}},
    MarkShapeInfo{MarkShape::kTriangleDown,
                  "triangle-down",
                  "▽",
                  true,
                  Figure::kPolygon,
                  {{0, 1.25}, {1, -0.75}, {-1, -0.75}}},
    MarkShapeInfo{MarkShape::kPlus,
                  "plus",
                  "＋",
                  false,
                  Figure::kStrokes,
                  {{0, -1}, {0, 1}, {-1, 0}, {1, 0}}},
    MarkShapeInfo{MarkShape::kCross,
                  "cross",
                  "×",
                  false,
                  Figure::kStrokes,
                  {{-1, -1}, {1, 1}, {-1, 1}, {1, -1}}},
    MarkShapeInfo{MarkShape::kAsterisk,
                  "asterisk",
                  "＊",
                  false,
                  Figure::kStrokes,
                  {{0, -1},
                   {0, 1},
                   {-kSin60, -kCos60},
                   {kSin60, kCos60},
                   {-kSin60, kCos60},
                   {kSin60, -kCos60}}},
    MarkShapeInfo{MarkShape::kDiamond,
                  "diamond",
                  "◇",
                  true,
                  Figure::kPolygon,
                  {{0, -1}, {1, 0}, {0, 1}, {-1, 0}}},
    // Where a marker has no cell of its own (the legend) it is the square.
    MarkShapeInfo{MarkShape::kCell, "cell", "区画", true, Figure::kBox, {{-1, -1}, {1, 1}}},
};

// The checks that keep the table, the enum and Figure in step.
constexpr bool MarkShapeRowsInCodeOrder() {
  for (std::size_t i = 0; i < kMarkShapes.size(); ++i) {
    if (CodeOf(kMarkShapes[i].shape) != static_cast<int>(i)) return false;
  }
  return true;
}
constexpr int LargestMarkShapePointCount() {
  int most = 0;
  for (const MarkShapeInfo& m : kMarkShapes) most = std::max(most, m.points.Count());
  return most;
}
// Closed shapes are outlines with an inside, open ones strokes; a figure of
// strokes has its points in pairs, a box or an ellipse two corners.
constexpr bool MarkShapeKindsFitTheirPoints() {
  for (const MarkShapeInfo& m : kMarkShapes) {
    const int n = m.points.Count();
    if (n == 0) continue;
    if (m.closed == (m.kind == Figure::kStrokes)) return false;
    if (m.kind == Figure::kStrokes && n % 2 != 0) return false;
    if ((m.kind == Figure::kBox || m.kind == Figure::kEllipse) && n != 2) return false;
    if (m.kind == Figure::kPolygon && n < 3) return false;
  }
  return true;
}
// No point lies farther than kMarkReachFactor Size from the centre along
// either axis, which the test of whether a marker may show counts on.
inline constexpr int kMarkReachFactor = 2;
constexpr bool MarkShapesWithinReach() {
  for (const MarkShapeInfo& m : kMarkShapes) {
    for (int i = 0; i < m.points.Count(); ++i) {
      const ShapePoint& p = m.points[i];
      if (p.x > kMarkReachFactor || -p.x > kMarkReachFactor || p.y > kMarkReachFactor ||
          -p.y > kMarkReachFactor) {
        return false;
      }
    }
  }
  return true;
}
static_assert(kMarkShapes.size() == kMarkShapeCount && MarkShapeRowsInCodeOrder(),
              "kMarkShapes has one row per MarkShape, row i the shape of code i");
static_assert(LargestMarkShapePointCount() == kFigurePoints,
              "Figure holds as many points as the largest shape has: set kFigurePoints "
              "(draw/surface.h) to LargestMarkShapePointCount()");
static_assert(MarkShapeKindsFitTheirPoints(), "a shape's kind, points and closedness agree");
static_assert(MarkShapesWithinReach(), "marker points stay within kMarkReachFactor Size");

// The row of `shape`; none for a code that names no shape.
const MarkShapeInfo* FindMarkShape(MarkShape shape);
// The shape whose legend glyph is `glyph`; -1 for a text that is none.
int MarkShapeOfGlyph(std::string_view glyph);

// A figure of `kind` through `points`, outlined in the style's pen colour
// and filled in its fill colour.
Figure StyledFigure(Figure::Kind kind, const TMarkStyle& style,
                    std::initializer_list<Point> points);

// The figure of a marker style around its centre, from its row of
// kMarkShapes. None for unknown codes, for kNone and for closed shapes of
// size 0.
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

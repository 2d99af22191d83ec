#include "geometry/marker_shapes.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "text/number_conv.h"

namespace zelkov {
namespace {

// Beyond this half extent a marker covers any sheet; the limit keeps the
// shape's corners within int.
constexpr int kMaxMarkSize = 1 << 20;

// Every pixel of a marker of half extent s lies within this distance of its
// centre: the triangles reach 1.25 s, width-2 strokes one pixel more.
std::int64_t Reach(std::int64_t s) { return 2 * std::llabs(s) + 2; }

bool MayShow(int width, int height, std::int64_t x, std::int64_t y, std::int64_t s) {
  const std::int64_t reach = Reach(s);
  return x + reach >= 0 && y + reach >= 0 && x - reach < width && y - reach < height;
}

}  // namespace

Figure StyledFigure(Figure::Kind kind, const TMarkStyle& style,
                    std::initializer_list<Point> points) {
  Figure f;
  f.kind = kind;
  f.rim = style.PenColor;
  f.fill = style.FillColor;
  for (const Point& p : points) f.points[static_cast<std::size_t>(f.count++)] = p;
  return f;
}

std::optional<Figure> MarkFigure(const TMarkStyle& style) {
  const int s = std::clamp<int>(style.Size, -kMaxMarkSize, kMaxMarkSize);
  // The centre seeds the fill of the closed shapes; at size 0 no outline
  // surrounds it and the fill would run over the whole plot layer.
  const bool closed =
      (style.Shape >= MarkShape::kCircle && style.Shape <= MarkShape::kTriangleDown) ||
      style.Shape == MarkShape::kDiamond || style.Shape == MarkShape::kCell;
  if (closed && s == 0) return std::nullopt;
  const int a = RoundHalfEven(s * 1.25);
  const int b = RoundHalfEven(s * 0.75);
  switch (style.Shape) {
    case MarkShape::kCircle:
      return StyledFigure(Figure::kEllipse, style, {{-s, -s}, {s, s}});
    case MarkShape::kSquare:
    case MarkShape::kCell:
      return StyledFigure(Figure::kBox, style, {{-s, -s}, {s, s}});
    case MarkShape::kTriangleUp:
      return StyledFigure(Figure::kPolygon, style, {{0, -a}, {s, b}, {-s, b}});
    case MarkShape::kTriangleDown:
      return StyledFigure(Figure::kPolygon, style, {{0, a}, {s, -b}, {-s, -b}});
    case MarkShape::kDiamond:
      return StyledFigure(Figure::kPolygon, style, {{0, -s}, {s, 0}, {0, s}, {-s, 0}});
    case MarkShape::kPlus:
      return StyledFigure(Figure::kStrokes, style, {{0, -s}, {0, s}, {-s, 0}, {s, 0}});
    case MarkShape::kCross:
      return StyledFigure(Figure::kStrokes, style, {{-s, -s}, {s, s}, {-s, s}, {s, -s}});
    case MarkShape::kAsterisk: {
      // Six arms 60 degrees apart: one upright stroke and two slanted ones.
      const int dx = RoundHalfEven(s * 0.8660254037844386);
      const int dy = RoundHalfEven(s * 0.5);
      return StyledFigure(Figure::kStrokes, style,
                          {{0, -s}, {0, s}, {-dx, -dy}, {dx, dy}, {-dx, dy}, {dx, -dy}});
    }
    default:
      return std::nullopt;
  }
}

void DrawMark(Surface& image, const TMarkStyle& style, double x, double y) {
  const int cx = RoundHalfEven(x);
  const int cy = RoundHalfEven(y);
  const std::optional<Figure> figure = MarkFigure(style);
  const int s = std::clamp<int>(style.Size, -kMaxMarkSize, kMaxMarkSize);
  if (figure && MayShow(image.Width(), image.Height(), cx, cy, s)) {
    image.DrawFigure(*figure, cx, cy);
    return;
  }
  Pen& pen = image.pen();
  pen.style = PenStyle::kSolid;
  pen.width = 1;
  pen.color = style.PenColor;
}

void PlaceMark(const Surface& image, const TMarkStyle& style, double x, double y,
               FigureBatch& batch) {
  PlaceMark(image.Width(), image.Height(), style, MarkFigure(style), x, y, batch);
}

void PlaceMark(int width, int height, const TMarkStyle& style, const std::optional<Figure>& figure,
               double x, double y, FigureBatch& batch) {
  const int cx = RoundHalfEven(x);
  const int cy = RoundHalfEven(y);
  const int s = std::clamp<int>(style.Size, -kMaxMarkSize, kMaxMarkSize);
  if (figure && MayShow(width, height, cx, cy, s)) batch.Add(*figure, cx, cy);
}

void WillDrawMark(Surface& image, const TMarkStyle& style, double x, double y) {
  if (const std::optional<Figure> figure = MarkFigure(style)) {
    image.WillDrawFigure(*figure, RoundHalfEven(x), RoundHalfEven(y));
  }
}

}  // namespace zelkov

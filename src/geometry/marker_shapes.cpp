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
// centre: its points within kMarkReachFactor s, width-2 strokes one pixel
// more.
std::int64_t Reach(std::int64_t s) { return kMarkReachFactor * std::llabs(s) + 2; }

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

const MarkShapeInfo* FindMarkShape(MarkShape shape) {
  const int code = CodeOf(shape);
  if (code < 0 || code >= static_cast<int>(kMarkShapes.size())) return nullptr;
  return &kMarkShapes[static_cast<std::size_t>(code)];
}

int MarkShapeOfGlyph(std::string_view glyph) {
  for (const MarkShapeInfo& m : kMarkShapes) {
    if (glyph == m.glyph) return CodeOf(m.shape);
  }
  return -1;
}

std::optional<Figure> MarkFigure(const TMarkStyle& style) {
  const MarkShapeInfo* shape = FindMarkShape(style.Shape);
  if (!shape || shape->points.Count() == 0) return std::nullopt;
  const int s = std::clamp<int>(style.Size, -kMaxMarkSize, kMaxMarkSize);
  // The centre seeds the fill of the closed shapes; at size 0 no outline
  // surrounds it and the fill would run over the whole plot layer.
  if (shape->closed && s == 0) return std::nullopt;
  Figure f;
  f.kind = shape->kind;
  f.rim = style.PenColor;
  f.fill = style.FillColor;
  f.count = shape->points.Count();
  for (int i = 0; i < f.count; ++i) {
    const ShapePoint& p = shape->points[i];
    f.points[static_cast<std::size_t>(i)] = {RoundHalfEven(s * p.x), RoundHalfEven(s * p.y)};
  }
  return f;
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

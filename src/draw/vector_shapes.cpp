/*
 * Converts figures from whole raster pixels to the geometry of vector files, and gives those files
 * their colour text and their test for white fills. Each figure kind fills only its own fields of
 * the shape; the others keep their defaults.
 */
#include "draw/vector_shapes.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

namespace zelkov {

FigureShape ShapeOf(const Figure& figure) {
  FigureShape shape;
  shape.kind = figure.kind;
  switch (figure.kind) {
    case Figure::kEllipse:
    case Figure::kBox: {
      const Point a = figure.points[0], b = figure.points[1];
      const double x1 = std::min(a.x, b.x), x2 = std::max(a.x, b.x);
      const double y1 = std::min(a.y, b.y), y2 = std::max(a.y, b.y);
      shape.centre = {(x1 + x2) / 2, (y1 + y2) / 2};
      // Half a pixel comes off for the rim: corners at -5 and 5 give radius 4.5, so a 1 px stroke
      // reaches out to 5. The floor keeps a one-pixel figure from getting radius 0.
      shape.rx = std::max((x2 - x1) / 2 - 0.5, 0.25);
      shape.ry = std::max((y2 - y1) / 2 - 0.5, 0.25);
      shape.corner = {x1 + 0.5, y1 + 0.5};
      shape.width = std::max(x2 - x1 - 1, 0.0);
      shape.height = std::max(y2 - y1 - 1, 0.0);
      break;
    }
    case Figure::kPolygon:
      for (int i = 0; i < figure.count; ++i) {
        shape.points.push_back(PixelCentre(figure.points[static_cast<std::size_t>(i)]));
      }
      break;
    case Figure::kStrokes:
      // A 2 px raster pen paints the pixel and the one below it on a mostly
      // horizontal line, right of it on a mostly vertical one.
      for (int i = 0; i + 1 < figure.count; i += 2) {
        const Point a = figure.points[static_cast<std::size_t>(i)];
        const Point b = figure.points[static_cast<std::size_t>(i + 1)];
        // An exact diagonal counts as flat.
        const bool flat = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
        const double dx = flat ? 0.5 : 1.0, dy = flat ? 1.0 : 0.5;
        shape.points.push_back({a.x + dx, a.y + dy});
        shape.points.push_back({b.x + dx, b.y + dy});
      }
      break;
  }
  return shape;
}

std::string HexColor(Color color) {
  // Red is the low byte, so 0x0000FF gives "#ff0000".
  return fmt::format("#{:02x}{:02x}{:02x}", color & 0xFF, (color >> 8) & 0xFF,
                     (color >> 16) & 0xFF);
}

bool IsSeeThrough(const VectorItem& item) {
  if (const auto* fill = std::get_if<VectorFill>(&item)) return (fill->color & 0xFFFFFF) == kWhite;
  return false;
}

}  // namespace zelkov

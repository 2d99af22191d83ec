#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "draw/surface.h"
#include "draw/vector_drawing.h"

namespace zelkov {

// Sheet pixels in the vector files: pixel (x, y) covers the square from
// (x, y) to (x + 1, y + 1), so a 1 px line through it runs along its centre.
inline constexpr double kVectorDpi = 300;
// Millimetres and points (1/72 inch) of an inch, for printed sizes.
inline constexpr double kMmPerInch = 25.4;
inline constexpr double kPointsPerInch = 72;

struct VectorPoint {
  double x, y;
};

// A figure in vector coordinates around its centre pixel's top left corner:
// an ellipse (centre, radii) or a box (corner, size) whose 1 px rim lies
// inside the raster box; a polygon through the corners' pixel centres; or
// 2 px strokes along the pixels a raster pen paints.
struct FigureShape {
  Figure::Kind kind = Figure::kEllipse;
  VectorPoint centre{0, 0};
  double rx = 0, ry = 0;
  VectorPoint corner{0, 0};
  double width = 0, height = 0;
  std::vector<VectorPoint> points;  // polygon corners, or stroke ends in pairs
};
FigureShape ShapeOf(const Figure& figure);

// The centre line of a raster line's pixels: a point of the drawing goes to
// the centre of the pixel it rounds to.
inline VectorPoint PixelCentre(Point p) { return {p.x + 0.5, p.y + 0.5}; }
inline VectorPoint PixelCentre(PathPoint p) { return {p.x + 0.5, p.y + 0.5}; }

// Calls put(point, first) for the points of subpath `s` of `path` as a
// vector file writes them, in pixel centres to `decimals` places: a point
// that comes out as the one before it is left out, and a subpath that a
// raster draws as nothing (all its points round to one pixel, as a tiny
// island does) puts no point at all.
template <typename Put>
void ForEachSubpathPoint(const VectorPath& path, std::size_t s, int decimals, const Put& put) {
  const std::size_t begin = path.starts[s];
  const std::size_t end = s + 1 < path.starts.size() ? path.starts[s + 1] : path.points.size();
  const auto pixel = [](float v) { return std::nearbyint(static_cast<double>(v)); };
  const double first_x = pixel(path.points[begin].x), first_y = pixel(path.points[begin].y);
  bool moves = false;
  for (std::size_t i = begin + 1; i < end && !moves; ++i) {
    moves = pixel(path.points[i].x) != first_x || pixel(path.points[i].y) != first_y;
  }
  if (!moves) return;
  const double scale = std::pow(10.0, decimals);
  double last_x = 0, last_y = 0;
  for (std::size_t i = begin; i < end; ++i) {
    const VectorPoint p = PixelCentre(path.points[i]);
    const double qx = std::nearbyint(p.x * scale), qy = std::nearbyint(p.y * scale);
    if (i > begin && qx == last_x && qy == last_y) continue;
    put(p, i == begin);
    last_x = qx;
    last_y = qy;
  }
}

// "#RRGGBB" of a 0x00BBGGRR colour.
std::string HexColor(Color color);

// A drawing's items with the white fills and text boxes left out: on the plot
// layer white is see-through.
bool IsSeeThrough(const VectorItem& item);

}  // namespace zelkov

#pragma once
#include <string>
#include <vector>

#include "draw/surface.h"
#include "draw/vector_drawing.h"

namespace zelkov {

// Sheet pixels in the vector files: pixel (x, y) covers the square from
// (x, y) to (x + 1, y + 1), so a 1 px line through it runs along its centre.
inline constexpr double kVectorDpi = 300;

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

// The centre line of a raster line's pixels.
inline VectorPoint PixelCentre(Point p) { return {p.x + 0.5, p.y + 0.5}; }

// "#RRGGBB" of a 0x00BBGGRR colour.
std::string HexColor(Color color);

// A drawing's items with the white fills and text boxes left out: on the plot
// layer white is see-through.
bool IsSeeThrough(const VectorItem& item);

}  // namespace zelkov

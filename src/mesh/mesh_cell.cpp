#include "mesh/mesh_cell.h"

#include <array>
#include <cmath>

namespace zelkov {
namespace {

// Cells per degree of latitude and of longitude, and the extent of a cell,
// of each precision. The extents are worked out when compiling: a plotting
// run asks for them at every point, and their two divisions were a
// twentieth of the work of a line.
struct CellCounts {
  int lat, lon;
};
struct Precision {
  int precision;
  CellCounts counts;
  CellExtent extent;
};
constexpr Precision Cells(int precision, int lat, int lon) {
  return {precision, {lat, lon}, {1.0 / lat, 1.0 / lon}};
}
constexpr std::array kPrecisions{Cells(10, 12, 8),  Cells(5, 24, 16),    Cells(2, 60, 40),
                                 Cells(1, 120, 80), Cells(12, 240, 160), Cells(14, 480, 320)};

const Precision* Find(int precision) {
  for (const Precision& p : kPrecisions) {
    if (p.precision == precision) return &p;
  }
  return nullptr;
}

}  // namespace

std::optional<CellExtent> CellSizeOf(int precision) {
  if (const Precision* p = Find(precision)) return p->extent;
  return std::nullopt;
}

MeshCell CellOfPlottedPoint(double lon, double lat, int precision) {
  if (const auto size = CellSizeOf(precision)) {
    return {lat - size->lat / 2, lon - size->lon / 2, lat + size->lat / 2, lon + size->lon / 2};
  }
  return {lat, lon, lat + 1 / 12.0, lon + 1 / 8.0};
}

std::optional<MeshCell> CellHolding(double lon, double lat, int precision) {
  const Precision* p = Find(precision);
  if (!p) return std::nullopt;
  const CellCounts& n = p->counts;
  // The row and column are counted in whole cells; a point on an edge
  // belongs to the cell north or east of it, as the code of the point says.
  // The column is counted from 0 degrees and then from 100: lon * n of a
  // longitude on a meridian of the grid, written with a few decimals, rounds
  // to the whole number, where (lon - 100) * n loses it to the subtraction
  // (139.0125 at 80 cells a degree came out just below 3121).
  const double row = std::floor(lat * n.lat);
  const double column = std::floor(lon * n.lon) - 100.0 * n.lon;
  return MeshCell{row / n.lat, 100 + column / n.lon, (row + 1) / n.lat, 100 + (column + 1) / n.lon};
}

}  // namespace zelkov

#include "mesh/mesh_cell.h"

#include <cmath>

namespace zelkov {
namespace {

// Cells per degree of latitude and of longitude.
struct CellCounts {
  int lat, lon;
};

constexpr std::optional<CellCounts> CountsOf(int precision) {
  switch (precision) {
    case 10:
      return CellCounts{12, 8};
    case 5:
      return CellCounts{24, 16};
    case 2:
      return CellCounts{60, 40};
    case 1:
      return CellCounts{120, 80};
    case 12:
      return CellCounts{240, 160};
    case 14:
      return CellCounts{480, 320};
    default:
      return std::nullopt;
  }
}

// The extent of a cell of precision P, worked out when compiling: a
// plotting run asks for it at every point, and two divisions were a
// twentieth of the work of a line.
template <int P>
constexpr CellExtent kExtent{1.0 / CountsOf(P)->lat, 1.0 / CountsOf(P)->lon};

}  // namespace

std::optional<CellExtent> CellSizeOf(int precision) {
  switch (precision) {
    case 10:
      return kExtent<10>;
    case 5:
      return kExtent<5>;
    case 2:
      return kExtent<2>;
    case 1:
      return kExtent<1>;
    case 12:
      return kExtent<12>;
    case 14:
      return kExtent<14>;
    default:
      return std::nullopt;
  }
}

MeshCell CellOfPlottedPoint(double lon, double lat, int precision) {
  if (const auto size = CellSizeOf(precision)) {
    return {lat - size->lat / 2, lon - size->lon / 2, lat + size->lat / 2, lon + size->lon / 2};
  }
  return {lat, lon, lat + 1 / 12.0, lon + 1 / 8.0};
}

std::optional<MeshCell> CellHolding(double lon, double lat, int precision) {
  const auto counts = CountsOf(precision);
  if (!counts) return std::nullopt;
  // The row and column are counted in whole cells; a point on an edge
  // belongs to the cell north or east of it, as the code of the point says.
  const double row = std::floor(lat * counts->lat);
  const double column = std::floor((lon - 100) * counts->lon);
  return MeshCell{row / counts->lat, 100 + column / counts->lon, (row + 1) / counts->lat,
                  100 + (column + 1) / counts->lon};
}

}  // namespace zelkov

#include "mesh/mesh_cell.h"

#include <cmath>

#include "model/choices.h"

namespace zelkov {

std::optional<CellExtent> CellSizeOf(int precision) {
  const PrecisionInfo* p = FindPrecision(precision);
  if (!p || p->lat_cells == 0) return std::nullopt;
  return CellExtent{p->cell_lat, p->cell_lon};
}

MeshCell CellOfPlottedPoint(double lon, double lat, int precision) {
  if (const auto size = CellSizeOf(precision)) {
    return {lat - size->lat / 2, lon - size->lon / 2, lat + size->lat / 2, lon + size->lon / 2};
  }
  const PrecisionInfo& second = *FindPrecision(CodeOf(Precision::kSecond));
  return {lat, lon, lat + second.cell_lat, lon + second.cell_lon};
}

std::optional<MeshCell> CellHolding(double lon, double lat, int precision) {
  const PrecisionInfo* p = FindPrecision(precision);
  if (!p || p->lat_cells == 0) return std::nullopt;
  // The row and column are counted in whole cells; a point on an edge
  // belongs to the cell north or east of it, as the code of the point says.
  // The column is counted from 0 degrees and then from 100: lon * n of a
  // longitude on a meridian of the grid, written with a few decimals, rounds
  // to the whole number, where (lon - 100) * n loses it to the subtraction
  // (139.0125 at 80 cells a degree came out just below 3121).
  const double row = std::floor(lat * p->lat_cells);
  const double column = std::floor(lon * p->lon_cells) - 100.0 * p->lon_cells;
  return MeshCell{row / p->lat_cells, 100 + column / p->lon_cells, (row + 1) / p->lat_cells,
                  100 + (column + 1) / p->lon_cells};
}

}  // namespace zelkov

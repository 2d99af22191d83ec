#pragma once
#include <optional>

namespace zelkov {

// A cell of the regional mesh: its bounds in degrees north and east.
struct MeshCell {
  double south = 0, west = 0, north = 0, east = 0;
  bool operator==(const MeshCell&) const = default;
};

// Latitude and longitude extent of the cell of a GridSize: 10 second-order,
// 5 five-fold, 2 double, 1 third-order, 12 half, 14 quarter. Nothing for 0
// and unknown codes, which place points rather than cells.
struct CellExtent {
  double lat, lon;
};
std::optional<CellExtent> CellSizeOf(int precision);

// The cell at `precision` whose point MeshToLatLon gave: the cell centred on
// it, or for 0 (and unknown codes) the second-order cell whose south-west
// corner it is.
MeshCell CellOfPlottedPoint(double lon, double lat, int precision);

// The cell at `precision` that holds the point. Cells of every size line up
// on the equator and on 100 degrees east, so the cell is found by whole
// steps of its size from there. Nothing for precision 0 and unknown codes.
std::optional<MeshCell> CellHolding(double lon, double lat, int precision);

}  // namespace zelkov

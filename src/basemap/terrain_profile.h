#pragma once
#include <span>
#include <vector>

#include "basemap/terrain_writer.h"

namespace zelkov {

// The profiles follow the regional mesh: the west-east profile has one step
// per third-order mesh column (1/80 degree of longitude), the south-north one
// per third-order row (1/120 degree of latitude).
inline constexpr int kProfileColumnsPerDegree = 80;
inline constexpr int kProfileRowsPerDegree = 120;

// Collects grid cells and gives each mesh column and row inside the bounds the
// highest elevation of the cells that overlap it within the bounds. A column
// or row that no cell reaches gets 0.
class MeshProfileBuilder {
 public:
  // `bounds` must be finite with west < east and south < north.
  explicit MeshProfileBuilder(const GeoBounds& bounds);

  // One grid cell and its elevation in metres; a cell without data is passed
  // with elevation 0.
  void AddCell(double west, double east, double south, double north, double elevation);

  // Steps from the west (south) bound to the east (north) bound; the first and
  // the last step are cut at the bounds when those fall inside a column (row).
  Profile WestEast() const;
  Profile SouthNorth() const;

 private:
  struct Axis {
    double lo, hi;          // the bounds along this axis, degrees
    int per_degree;         // steps per degree
    long long first, last;  // indices of the first and last step inside the bounds
    std::vector<double> highest;
    std::vector<char> reached;
    Axis(double lo, double hi, int per_degree);
    void Add(double from, double to, double elevation);
    Profile Steps() const;
  };
  GeoBounds bounds_;
  Axis columns_;
  Axis rows_;
};

// A profile from a table of step starting edges and elevations, edges
// increasing. Edges that all lie on the mesh grid of `per_degree` steps
// (within a hundredth of a step, as tables rounded to a few decimals do) are
// put exactly on it. The last step is as wide as the one before it, or one
// grid step when the table has a single line. Steps are then cut to
// [lo, hi]; those wholly outside go.
Profile ProfileFromTable(std::span<const double> edges, std::span<const double> elevations,
                         int per_degree, double lo, double hi);

}  // namespace zelkov

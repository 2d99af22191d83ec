/*
 * Builds staircase profiles, either from grid cells or from a ready table. AddCell checks a cell
 * against the bounds and passes it to the column and row axes, which keep a running maximum per
 * step, so cells may come in any order. WestEast and SouthNorth only read that state.
 * ProfileFromTable keeps none; a profile that is not empty has one more edge than elevations.
 */
#include "basemap/terrain_profile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace zelkov {
namespace {

// Cells that share only an edge with a step, or that reach into it by a
// rounding error or by bounds typed to six decimals, do not count for it:
// overlaps up to a ten-thousandth of a step (about 10 cm) are ignored.
constexpr double kTouch = 1e-4;

// A start a hair below a grid line counts as on it: at 80 steps per degree, 139.0125 gives step
// 11121, and so does 139.012499.
long long FirstStep(double lo, int per_degree) {
  return static_cast<long long>(std::floor(lo * per_degree + kTouch));
}
long long LastStep(double hi, int per_degree) {
  return static_cast<long long>(std::ceil(hi * per_degree - kTouch)) - 1;
}

}  // namespace

MeshProfileBuilder::Axis::Axis(double lo_, double hi_, int per_degree_)
    : lo(lo_),
      hi(hi_),
      per_degree(per_degree_),
      first(FirstStep(lo_, per_degree_)),
      last(LastStep(hi_, per_degree_)) {
  if (!(std::isfinite(lo) && std::isfinite(hi) && lo < hi) || last < first)
    throw std::invalid_argument("profile bounds must be finite and increasing");
  // Starting below every number lets elevations under sea level count; starting at 0 would hide
  // them.
  highest.assign(static_cast<std::size_t>(last - first + 1),
                 -std::numeric_limits<double>::infinity());
  reached.assign(highest.size(), 0);
}

void MeshProfileBuilder::Axis::Add(double from, double to, double elevation) {
  from = std::max(from, lo);
  to = std::min(to, hi);
  if ((to - from) * per_degree <= kTouch) return;
  const long long a = std::max(FirstStep(from, per_degree), first);
  const long long b = std::min(LastStep(to, per_degree), last);
  for (long long k = a; k <= b; ++k) {
    const auto i = static_cast<std::size_t>(k - first);
    highest[i] = std::max(highest[i], elevation);
    reached[i] = 1;
  }
}

// The outer edges are pulled in to the bounds: with lo at 139.005 the first step starts there, not
// at 139.0.
Profile MeshProfileBuilder::Axis::Steps() const {
  Profile p;
  const std::size_t n = highest.size();
  for (std::size_t i = 0; i <= n; ++i) {
    p.edges.push_back(static_cast<double>(first + static_cast<long long>(i)) / per_degree);
  }
  p.edges.front() = std::max(p.edges.front(), lo);
  p.edges.back() = std::min(p.edges.back(), hi);
  for (std::size_t i = 0; i < n; ++i) p.elevations.push_back(reached[i] ? highest[i] : 0.0);
  return p;
}

MeshProfileBuilder::MeshProfileBuilder(const GeoBounds& bounds)
    : bounds_(bounds),
      columns_(bounds.west, bounds.east, kProfileColumnsPerDegree),
      rows_(bounds.south, bounds.north, kProfileRowsPerDegree) {}

void MeshProfileBuilder::AddCell(double west, double east, double south, double north,
                                 double elevation) {
  if (std::isnan(elevation)) elevation = 0;
  const bool in_latitudes =
      (std::min(north, bounds_.north) - std::max(south, bounds_.south)) * kProfileRowsPerDegree >
      kTouch;
  const bool in_longitudes =
      (std::min(east, bounds_.east) - std::max(west, bounds_.west)) * kProfileColumnsPerDegree >
      kTouch;
  // Each axis depends on the overlap along the other one; otherwise a peak north of the bounds
  // would raise the west-east profile.
  if (in_latitudes) columns_.Add(west, east, elevation);
  if (in_longitudes) rows_.Add(south, north, elevation);
}

Profile MeshProfileBuilder::WestEast() const { return columns_.Steps(); }
Profile MeshProfileBuilder::SouthNorth() const { return rows_.Steps(); }

Profile ProfileFromTable(std::span<const double> edges, std::span<const double> elevations,
                         int per_degree, double lo, double hi) {
  if (edges.size() != elevations.size())
    throw std::invalid_argument("a profile table needs an elevation for every edge");
  Profile all;
  if (edges.empty()) return all;
  all.edges.assign(edges.begin(), edges.end());
  // At 120 steps per degree, 35.0083 is step 4200.996 and becomes 4201/120. A single edge off the
  // grid leaves the whole table as given.
  const bool on_grid = std::all_of(edges.begin(), edges.end(), [&](double e) {
    return std::abs(e * per_degree - std::round(e * per_degree)) < 0.01;
  });
  if (on_grid) {
    for (double& e : all.edges) e = std::round(e * per_degree) / per_degree;
  }
  const std::size_t n = all.edges.size();
  const double width = n >= 2 ? all.edges[n - 1] - all.edges[n - 2] : 1.0 / per_degree;
  all.edges.push_back(on_grid ? std::round(all.edges[n - 1] * per_degree + width * per_degree) /
                                    per_degree
                              : all.edges[n - 1] + width);

  Profile cut;
  for (std::size_t i = 0; i < n; ++i) {
    // Edge i + 1 exists for the last step too, thanks to the closing edge added above.
    const double from = std::max(all.edges[i], lo), to = std::min(all.edges[i + 1], hi);
    if (!(to > from)) continue;
    if (cut.edges.empty()) cut.edges.push_back(from);
    cut.edges.push_back(to);
    cut.elevations.push_back(elevations[i]);
  }
  return cut;
}

}  // namespace zelkov

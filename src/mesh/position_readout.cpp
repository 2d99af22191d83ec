/*
 * Turns a clicked sheet pixel into a mesh code by finding which view's rectangle holds it and
 * converting that view's axes back to degrees. PositionReadout picks the test by map type; the
 * helpers yield a code with an elevation, or nothing for a margin, and ElevationSuffix turns the
 * elevation into text. Nothing is stored here: the answer rests on the layout numbers in MapState.
 */
#include "mesh/position_readout.h"

#include <fmt/format.h>

#include <cmath>
#include <optional>

#include "geometry/projection.h"
#include "mesh/mesh_code.h"

namespace zelkov {
namespace {

struct Reading {
  std::string code;
  double elevation = 0;
};

bool Between(int low, int v, int high) { return low <= v && v <= high; }

bool InPlan(const MapState& s, int x, int y) {
  return Between(s.MapLeft, x, s.MapRight) && Between(s.MapTop, y, s.MapBottom);
}

// The west-east profile above the plan map (or the upper panel).
bool InWestEast(const MapState& s, int x, int y) {
  return Between(s.MapLeft, x, s.MapRight) && Between(s.WEBase - s.ProfileDepth, y, s.WEBase);
}

// Elevation 0 makes ElevationSuffix return an empty text, so a plan reading is the code alone.
Reading Plan(const MapState& s, int x, int y) {
  return {LatLonToMesh(YToLat(s, y), XToLon(s, x)), 0};
}

// Latitude 0 makes LatLonToMesh write stars for the coordinate this view lacks.
Reading WestEast(const MapState& s, int x, int y) {
  return {LatLonToMesh(0, XToLon(s, x)), (s.WEBase - y) / s.ScaleZ};
}

std::optional<Reading> ProfilesSheet(const MapState& s, int x, int y) {
  if (y <= s.WEBase) {
    if (InWestEast(s, x, y)) return WestEast(s, x, y);
    return std::nullopt;
  }
  if (Between(s.SNBase - s.ProfileDepth, y, s.SNBase)) {
    return Reading{LatLonToMesh(XToLat(s, x), 0), (s.SNBase - y) / s.ScaleZ};
  }
  return std::nullopt;
}

std::optional<Reading> ThreeViewSheet(const MapState& s, int x, int y) {
  if (x < s.MapLeft || x > s.MapRight) {
    // SNBase is an x here, not a y as in ProfilesSheet: elevation grows leftwards from it.
    if (x < s.MapLeft && Between(s.SNBase - s.ProfileDepth, x, s.SNBase) &&
        Between(s.MapTop, y, s.MapBottom)) {
      return Reading{LatLonToMesh(YToLat(s, y), 0), (s.SNBase - x) / s.ScaleZ};
    }
    return std::nullopt;
  }
  if (InPlan(s, x, y)) return Plan(s, x, y);
  if (InWestEast(s, x, y)) return WestEast(s, x, y);
  return std::nullopt;
}

}  // namespace

std::string ElevationSuffix(double metres) {
  if (!(metres > 0) || !std::isfinite(metres)) return "";
  // Hundreds wrap at 100 to keep two digits: 12345 m gives 123, then 23, so ".23".
  const double hundreds = std::fmod(std::trunc(metres / 100), 100);
  return fmt::format(".{:02d}", static_cast<int>(hundreds));
}

std::string PositionReadout(const MapState& s, int x, int y) {
  // Before the first layout the scales are zero and no pixel names a place.
  if (s.ScaleX == 0 || s.ScaleY == 0) return "";
  std::optional<Reading> r;
  switch (s.MapsType) {
    case MapType::kPlan:
      if (InPlan(s, x, y)) r = Plan(s, x, y);
      break;
    case MapType::kProfiles:
      r = ProfilesSheet(s, x, y);
      break;
    case MapType::kThreeView:
      r = ThreeViewSheet(s, x, y);
      break;
    default:
      break;
  }
  if (!r) return "";
  return r->code + ElevationSuffix(r->elevation);
}

}  // namespace zelkov

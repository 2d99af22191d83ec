#pragma once
#include <string>

#include "model/map_state.h"

namespace zelkov {

// The text of the position read-out for a click at sheet pixel (x, y): the
// third-order mesh code under the point, with stars for the coordinate a
// profile does not have, and in a profile the elevation suffix. Empty in a
// margin, outside every view of the map type, and before a sheet is laid out.
//   kPlan: the plan map.
//   kProfiles: above WEBase the west-east profile, below it the south-north
//              profile with latitude along x (any x).
//   kThreeView: the plan map, the west-east profile above it, the
//               south-north profile left of it (elevation along x).
std::string PositionReadout(const MapState& s, int x, int y);

// The elevation as the data file writes it: "." and the whole hundreds of
// metres modulo 100 in two digits (1234 m ".12", 50 m ".00"); empty for 0
// metres or less.
std::string ElevationSuffix(double metres);

}  // namespace zelkov

#pragma once
#include "geometry/projection.h"
#include "model/map_state.h"

namespace zelkov {

// Sets the longitude and latitude bounds with their Mercator ordinates, as
// applying the board does.
inline void SetBounds(MapState& s, double gx1, double gx2, double gy1, double gy2) {
  s.GX1 = gx1;
  s.GX2 = gx2;
  s.GY1 = gy1;
  s.GY2 = gy2;
  s.MY1 = MercY(gy1);
  s.MY2 = MercY(gy2);
}

}  // namespace zelkov

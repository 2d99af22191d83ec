/*
 * Clips a segment by narrowing its parameter range against the rectangle's four edges in turn.
 */
#include "geometry/segment_clip.h"

#include <algorithm>

namespace zelkov {

// Liang-Barsky: each edge bounds t from one side.
bool ClipSegment(double ax, double ay, double bx, double by, const ClipRect& rect, double& t0,
                 double& t1) {
  const double dx = bx - ax, dy = by - ay;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {ax - rect.left, rect.right - ax, ay - rect.low, rect.high - ay};
  t0 = 0;
  t1 = 1;
  for (int i = 0; i < 4; ++i) {
    // Parallel to this edge: no crossing to divide for, only a side to test.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0) {
      // Entering: x from 0 to 10 with left = 2 gives r = 0.2.
      t0 = std::max(t0, r);
    } else {
      t1 = std::min(t1, r);
    }
  }
  return t0 <= t1;
}

}  // namespace zelkov

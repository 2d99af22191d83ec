#pragma once

namespace zelkov {

// An axis-aligned rectangle, edges included: left <= x <= right, low <= y <= high.
struct ClipRect {
  double left, right, low, high;
};

// The part of the segment (ax, ay)-(bx, by) that lies inside `rect`, as the
// range [t0, t1] of the parameter t of a + t (b - a), 0 <= t0 <= t1 <= 1.
// False when no part of it lies inside. A segment that only touches an edge
// gives t0 == t1.
bool ClipSegment(double ax, double ay, double bx, double by, const ClipRect& rect, double& t0,
                 double& t1);

}  // namespace zelkov

/*
 * Checks that ClipSegment reports whether a segment meets a rectangle and which part lies inside,
 * as fractions t0 and t1 of the way from the first point to the second.
 */
#include "geometry/segment_clip.h"

#include <gtest/gtest.h>

namespace zelkov {
namespace {

TEST(ClipSegment, GivesThePartOfASegmentInsideTheRectangle) {
  const ClipRect rect{0, 10, 0, 10};
  const struct {
    double ax, ay, bx, by;
    bool visible;
    double t0, t1;
    const char* why;
  } cases[] = {
      {2, 2, 8, 8, true, 0, 1, "wholly inside"},
      {-5, 5, 5, 5, true, 0.5, 1, "comes in through the left edge"},
      {5, 5, 5, 20, true, 0, 1.0 / 3, "leaves through the top edge"},
      {-10, 5, 20, 5, true, 1.0 / 3, 2.0 / 3, "crosses from edge to edge"},
      {-5, 12, 12, -5, true, 5.0 / 17, 12.0 / 17, "cuts across a corner"},
      {-5, 20, 20, 15, false, 0, 0, "passes outside"},
      {0, 0, 0, 10, true, 0, 1, "runs along an edge: edges are inside"},
      {10, 10, 15, 15, true, 0, 0, "only touches a corner"},
      {12, 3, 12, 3, false, 0, 0, "a point outside"},
      {3, 3, 3, 3, true, 0, 1, "a point inside"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    double t0 = -1, t1 = -1;
    ASSERT_EQ(ClipSegment(c.ax, c.ay, c.bx, c.by, rect, t0, t1), c.visible);
    if (!c.visible) continue;
    EXPECT_NEAR(t0, c.t0, 1e-12);
    EXPECT_NEAR(t1, c.t1, 1e-12);
  }
}

}  // namespace
}  // namespace zelkov

#include "geometry/projection.h"

#include <gtest/gtest.h>

#include "platform/number_conv.h"

namespace zelkov {
namespace {

TEST(Projection, MercatorOrdinatesOfWorkedLatitudes) {
  struct Case {
    double lat, merc;
  } cases[] = {{24, 24.734285880611964}, {35, 37.404780729700335}, {46, 51.9257605210464}, {0, 0}};
  for (const auto& c : cases) {
    EXPECT_NEAR(MercY(c.lat), c.merc, 1e-12) << c.lat;
    EXPECT_NEAR(InvMercY(MercY(c.lat)), c.lat, 1e-12) << c.lat;
    EXPECT_NEAR(MercY(-c.lat), -MercY(c.lat), 1e-12) << "odd function";
  }
}

// The three-view A6 sheet over 122-149 E, 24-46 N.
MapState WorkedThreeView() {
  MapState s;
  s.MapLeft = 303;
  s.MapBottom = 1196;
  s.GX1 = 122;
  s.GY1 = 24;
  s.GY2 = 46;
  s.MY1 = MercY(24);
  s.MY2 = MercY(46);
  s.ScaleX = 912.0 / 27;
  s.ScaleY = 918 / (s.MY2 - s.MY1);
  return s;
}

TEST(Projection, TokyoStationLandsOnWorkedPixelAndReadsBack) {
  const MapState s = WorkedThreeView();
  const double x = LonToX(s, 139.75), y = LatToY(s, 35.6833);
  EXPECT_NEAR(x, 902.555, 1e-3);
  EXPECT_NEAR(y, 739.956, 1e-3);
  EXPECT_EQ(RoundHalfEven(x), 903);
  EXPECT_EQ(RoundHalfEven(y), 740);
  EXPECT_NEAR(XToLon(s, 903), 139.7632, 1e-4);
  EXPECT_NEAR(YToLat(s, 740), 35.6822, 1e-4);
}

TEST(Projection, SouthWestCornerFallsExactlyOnTheMapEdges) {
  const MapState s = WorkedThreeView();
  EXPECT_EQ(LonToX(s, s.GX1), s.MapLeft);
  EXPECT_EQ(LatToY(s, s.GY1), s.MapBottom);
}

TEST(Projection, XToLatUsesTheLatitudeScale) {
  MapState s = WorkedThreeView();
  s.ScaleX = 1;  // must not matter
  EXPECT_NEAR(XToLat(s, s.MapLeft + 918), 46.0, 1e-9);
}

}  // namespace
}  // namespace zelkov

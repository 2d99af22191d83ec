/*
 * Checks the Mercator ordinate and the conversions between geographic coordinates and sheet
 * pixels, in both directions. The pixel tests share one state filled in by hand, so they do not
 * depend on the page layout code. MercY is also called from two threads at once and compared with
 * the plain formula.
 */
#include "geometry/projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

#include "text/number_conv.h"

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
  // The scales come from the worked edges of that sheet: 1215 - 303 = 912 px for 27 degrees, and
  // 1196 - 278 = 918 px for the Mercator span.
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

// Latitudes asked for again and again in any order, on two threads at once,
// many more than the results kept: each gives the value of the formula.
TEST(Projection, MercatorOrdinatesAskedForAgainAreTheSame) {
  std::vector<double> lats;
  for (int i = 0; i < 3000; ++i) lats.push_back(20.0 + i / 120.0 + 1.0 / 240);
  lats.push_back(0.0);
  lats.push_back(-0.0);
  const auto formula = [](double lat) {
    const double r = lat * std::numbers::pi / 180.0;
    return std::log(std::fabs(1.0 / std::cos(r) + std::tan(r))) / std::numbers::pi * 180.0;
  };
  // Each thread has its own generator and its own counter, so MercY is the one thing under test
  // that both share.
  const auto ask = [&](unsigned seed, int& wrong) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, lats.size() - 1);
    for (int i = 0; i < 200000; ++i) {
      const double lat = lats[pick(random)];
      // The comparison is exact: a result that was kept must equal a fresh one to the last bit.
      if (MercY(lat) != formula(lat)) ++wrong;
    }
  };
  int wrong_here = 0, wrong_there = 0;
  std::thread there(ask, 2u, std::ref(wrong_there));
  ask(1, wrong_here);
  // The join has to come before wrong_there is read, or the read would race with the thread.
  there.join();
  EXPECT_EQ(wrong_here, 0);
  EXPECT_EQ(wrong_there, 0);
}

// 303 + 17.75 * 33.7778 = 902.555. Reading back from the rounded pixel 903 gives 139.7632, within
// the half pixel (about 0.015 degrees) that rounding can cost.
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

// At the origin corner the offset is zero, so equality is exact whatever the scales are.
TEST(Projection, SouthWestCornerFallsExactlyOnTheMapEdges) {
  const MapState s = WorkedThreeView();
  EXPECT_EQ(LonToX(s, s.GX1), s.MapLeft);
  EXPECT_EQ(LatToY(s, s.GY1), s.MapBottom);
}

// Latitude can also run along x, as in a profile; 918 px from MapLeft then reaches 46 degrees
// through ScaleY.
TEST(Projection, XToLatUsesTheLatitudeScale) {
  MapState s = WorkedThreeView();
  s.ScaleX = 1;  // must not matter
  EXPECT_NEAR(XToLat(s, s.MapLeft + 918), 46.0, 1e-9);
}

}  // namespace
}  // namespace zelkov

#include "mesh/position_readout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/page_layout.h"
#include "geometry/projection.h"
#include "mesh/mesh_code.h"
#include "model/layers.h"
#include "support/sheet_bounds.h"

namespace zelkov {
namespace {

// Tokyo Station lies in third-order cell 53394611.
constexpr double kLon = 139.7671;
constexpr double kLat = 35.6812;

// A sheet of the A6 width around Tokyo, small enough that a third-order cell
// spans many pixels.
MapState Sheet(int maps_type) {
  MapState s;
  s.MapsType = FromCode<MapType>(maps_type);
  s.SheetWidth = 1240;
  s.MarginLeft = 50;
  s.MarginRight = 25;
  s.MarginTop = 25;
  s.MarginBottom = 25;
  SetBounds(s, 139.70, 139.85, 35.60, 35.75);
  s.GH1 = 0;
  s.GH2 = 3900;
  Layers layers;
  ReplaceMaps(s, false, layers);
  return s;
}

int Px(double v) { return static_cast<int>(std::lround(v)); }
int XOfLon(const MapState& s) { return Px(LonToX(s, kLon)); }
int YOfLat(const MapState& s) { return Px(LatToY(s, kLat)); }
// The pixel that many metres from a profile's baseline.
int Up(const MapState& s, int base, double metres) { return base - Px(metres * s.ScaleZ); }

TEST(ElevationSuffix, HundredsOfMetresInTwoDigits) {
  const struct {
    double metres;
    const char* text;
    const char* why;
  } cases[] = {
      {1234, ".12", "whole hundreds"},       {50, ".00", "below a hundred, leading zero"},
      {1000, ".10", "exact hundreds"},       {99.9, ".00", "truncated, not rounded"},
      {9999, ".99", "largest two digits"},   {12345, ".23", "modulo 100"},
      {0, "", "on the baseline: no suffix"}, {-30, "", "below the baseline: no suffix"},
  };
  for (const auto& c : cases) EXPECT_EQ(ElevationSuffix(c.metres), c.text) << c.why;
}

TEST(PositionReadout, ThreeViewSheet) {
  const MapState s = Sheet(3);
  // The checks below need the elevations to land in their hundreds.
  ASSERT_GT(s.ScaleZ * 100, 5) << "at least 5 px per hundred metres";
  const struct {
    int x, y;
    const char* text;
    const char* why;
  } cases[] = {
      {XOfLon(s), YOfLat(s), "53394611", "plan map: both coordinates, no suffix"},
      {XOfLon(s), Up(s, s.WEBase, 1234), "**39*6*1.12", "west-east profile"},
      {XOfLon(s), s.WEBase, "**39*6*1", "on the west-east baseline"},
      {Up(s, s.SNBase, 50), YOfLat(s), "53**4*1*.00", "south-north profile left of the map"},
      {s.SNBase, YOfLat(s), "53**4*1*", "on the south-north baseline"},
      {5, 5, "", "top left margin"},
      {s.MapRight + 5, YOfLat(s), "", "right of the plan map"},
      {XOfLon(s), s.MapBottom + 5, "", "below the plan map"},
      {XOfLon(s), s.WEBase - s.ProfileDepth - 1, "", "above the west-east profile"},
      {Up(s, s.SNBase, 50), s.MapTop - 1, "", "beside the map but above its top"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PositionReadout(s, c.x, c.y), c.text) << c.why << " at " << c.x << "," << c.y;
  }
}

TEST(PositionReadout, PlanSheetAnswersOnlyOnTheMap) {
  const MapState s = Sheet(1);
  EXPECT_EQ(PositionReadout(s, XOfLon(s), YOfLat(s)), "53394611");
  EXPECT_EQ(PositionReadout(s, XOfLon(s), s.MapTop - 5), "") << "top margin, no profile here";
  EXPECT_EQ(PositionReadout(s, s.MapLeft - 5, YOfLat(s)), "") << "left margin";
}

TEST(PositionReadout, ProfilesSheet) {
  const MapState s = Sheet(2);
  // In this sheet the south-north profile runs along x with its own scale.
  const int x_of_lat = Px(s.MapLeft + (MercY(kLat) - s.MY1) * s.ScaleY);
  EXPECT_EQ(PositionReadout(s, XOfLon(s), Up(s, s.WEBase, 1234)), "**39*6*1.12");
  EXPECT_EQ(PositionReadout(s, x_of_lat, Up(s, s.SNBase, 50)), "53**4*1*.00");
  EXPECT_EQ(PositionReadout(s, x_of_lat, s.SNBase + 3), "") << "below the lower panel";
  EXPECT_EQ(PositionReadout(s, s.MapLeft - 5, Up(s, s.WEBase, 1234)), "")
      << "left of the upper panel";
  // Left of the lower panel's axis start the latitude lies south of GY1 and
  // is shown as it comes.
  const double south = XToLat(s, 3);
  ASSERT_LT(south, s.GY1);
  EXPECT_EQ(PositionReadout(s, 3, Up(s, s.SNBase, 50)), LatLonToMesh(south, 0) + ".00");
}

TEST(PositionReadout, NothingBeforeALayout) {
  MapState s;
  s.MapsType = MapType::kThreeView;
  EXPECT_EQ(PositionReadout(s, 0, 0), "");
  EXPECT_EQ(PositionReadout(s, 100, 100), "");
}

}  // namespace
}  // namespace zelkov

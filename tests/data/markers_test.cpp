/*
 * Checks how single markers and mesh cells land on the plot canvas in the plan map and the two
 * elevation profiles. The tests set the transform fields of a MapState by hand, with scales chosen
 * so that places fall on whole pixels, call a plotting function on a small blank canvas, and then
 * inspect the raster for centres, colours or a complete picture. Two kinds of rule are covered:
 * where each view puts a point or cell, and which views leave it out because its centre lies
 * beyond their frame. PlacesOf reports that choice without drawing, so its counts are compared
 * with the pixels PlotPoint paints.
 */
#include "data/markers.h"

#include <gtest/gtest.h>

#include "draw/canvas.h"
#include "geometry/projection.h"
#include "support/picture_text.h"

namespace zelkov {
namespace {

using testing::Join;
using testing::kGreen;
using testing::kRed;
using testing::Picture;
using testing::Rows;
using testing::SquareCentre;

// A sheet small enough to read: plan map x = 10 + (lon - 130) * 2 and
// y = 90 - (MercY(lat) - MercY(30)) * 2; elevation 1000 m is 10 px.
MapState SmallSheet() {
  MapState s;
  s.MapLeft = 10;
  s.GX1 = 130;
  s.GX2 = 170;  // x 90
  s.ScaleX = 2;
  s.MapBottom = 90;
  s.GY1 = 30;
  s.MY1 = MercY(30);
  s.ScaleY = 2;
  s.GY2 = InvMercY(s.MY1 + 40);  // y 10
  s.MY2 = s.MY1 + 40;
  // The profiles count elevation back from these base lines: at 1000 m the west-east profile gives
  // y = 40 - 1000 * 0.01 = 30, and the south-north one gives 50 - 10 = 40.
  s.WEBase = 40;
  s.SNBase = 50;
  s.GH1 = 0;
  s.GH2 = 2000;
  s.ScaleZ = 0.01;
  // Index 3 is the one style set here. Its fill differs from its rim, so the 2 by 2 red inside can
  // be counted as 4 pixels per marker.
  s.MarkStyles[3] = {MarkShape::kSquare, 2, kRed, kBlack};
  return s;
}

TEST(Plotting, PlacesTheMarkerOfEachViewWithThatViewsTransform) {
  const MapState s = SmallSheet();
  const double lon = 140;                   // x 30
  const double lat = InvMercY(s.MY1 + 10);  // y 70 on the plan map, x 30 laid flat
  const double z = 1000;
  // The arguments a and b are longitude and latitude for the plan map, but the coordinate along
  // the base line and the elevation for a profile. Standing the south-north profile up swaps its
  // axes: elevation gives x = 50 - 10 = 40 and latitude gives y = 70, as on the plan map.
  const struct {
    const char* view;
    void (*plot)(const MapState&, Surface&, double, double, int);
    double a, b;
    Point centre;
  } cases[] = {
      {"plan map", PlottingH, lon, lat, {30, 70}},
      {"west-east profile", PlottingLE, lon, z, {30, 30}},
      {"south-north profile laid flat", PlottingLS, lat, z, {30, 40}},
      {"south-north profile standing", PlottingPS, lat, z, {40, 70}},
  };
  for (const auto& c : cases) {
    Canvas canvas(100, 100);
    c.plot(s, canvas, c.a, c.b, 3);
    EXPECT_EQ(SquareCentre(canvas.Pixels()), c.centre) << c.view;
  }
}

TEST(Plotting, UsesTheStyleOfTheGivenIndexAndIgnoresOthers) {
  const MapState s = SmallSheet();
  // Index 3 is left out on purpose: these are an unstyled index and ones at or beyond the ends of
  // the groups, and the canvas must stay equal to a fresh raster.
  for (const int mk : {0, 2, 7, -1}) {
    Canvas canvas(100, 100);
    PlottingH(s, canvas, 140, 31, mk);
    EXPECT_EQ(canvas.Pixels().Pixels(), Raster(100, 100).Pixels()) << "mk " << mk;
  }
}

TEST(Plotting, PlotPointDrawsOneMarkerPerViewOfTheMapType) {
  const struct {
    int maps_type;
    std::vector<Point> centres;
  } cases[] = {
      {1, {{30, 70}}},
      {2, {{30, 30}, {30, 40}}},
      {3, {{30, 30}, {30, 70}, {40, 70}}},
      {0, {}},
  };
  const MapState base = SmallSheet();
  for (const auto& c : cases) {
    MapState s = base;
    s.MapsType = FromCode<MapType>(c.maps_type);
    Canvas canvas(100, 100);
    PlotPoint(s, canvas, 140, InvMercY(s.MY1 + 10), 1000, 3);
    int red = 0;
    // The expected centres lie at least 10 px apart, so markers cannot hide each other and the red
    // total gives their number.
    for (const Color p : canvas.Pixels().Pixels()) red += p == kRed;
    EXPECT_EQ(red, 4 * static_cast<int>(c.centres.size())) << "type " << c.maps_type;
    for (const Point& p : c.centres) {
      EXPECT_EQ(canvas.Pixels().Pixel(p.x - 1, p.y - 1), kRed)
          << "type " << c.maps_type << " at " << p.x << ", " << p.y;
    }
  }
}

TEST(Plotting, EachViewTakesOnlyMarkersWhoseCentreLiesInsideItsFrame) {
  // The bounds themselves belong to the frame, as the second and third cases show. Each profile
  // tests just its own horizontal coordinate and the elevation, so a point west of the map can
  // still stand on the south-north profile.
  const MapState base = SmallSheet();
  const double lat = InvMercY(base.MY1 + 10);
  const struct {
    double lon, lat, z;
    int plan, west_east, south_north;  // 1: the view draws the marker
    const char* why;
  } cases[] = {
      {140, lat, 1000, 1, 1, 1, "inside everything"},
      {130, base.GY1, 0, 1, 1, 1, "on the west, south and sea-level bounds"},
      {170, base.GY2, 2000, 1, 1, 1, "on the east, north and top bounds"},
      {129.99, lat, 1000, 0, 0, 1,
       "west of the map: neither the plan map nor the west-east profile"},
      {140, 29.99, 1000, 0, 1, 0,
       "south of the map: neither the plan map nor the south-north profile"},
      {140, lat, 8888, 1, 0, 0, "no elevation: the plan map only"},
      {140, lat, -1, 1, 0, 0, "below sea level"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    MapState s = base;
    s.MapsType = MapType::kThreeView;
    const MarkPlaces three = PlacesOf(s, c.lon, c.lat, c.z);
    EXPECT_EQ(three.count, c.plan + c.west_east + c.south_north);
    EXPECT_EQ(three.left_out, 3 - three.count);
    s.MapsType = MapType::kPlan;
    EXPECT_EQ(PlacesOf(s, c.lon, c.lat, c.z).count, c.plan);
    s.MapsType = MapType::kProfiles;
    EXPECT_EQ(PlacesOf(s, c.lon, c.lat, c.z).count, c.west_east + c.south_north);
    // What a view leaves out is never drawn.
    Canvas canvas(100, 100);
    // The map type is still the profiles-only one set for the last PlacesOf check, so the plan
    // map's marker is not part of the expected red count.
    PlotPoint(s, canvas, c.lon, c.lat, c.z, 3);
    int red = 0;
    for (const Color p : canvas.Pixels().Pixels()) red += p == kRed;
    EXPECT_EQ(red, 4 * (c.west_east + c.south_north));
  }
}

TEST(PlotCell, FillsTheCellOnThePlanMapAndTheElevationBandOnTheProfiles) {
  // Cell 5339-46 (35 40' - 35 45' N, 139 45' - 139 52.5' E) at 40 px per
  // degree of longitude and 48 per degree of Mercator ordinate: 5 px wide,
  // 5 high; the band 1200-1300 m at 0.04 px per metre is 4 px.
  MapState s;
  s.MapsType = MapType::kThreeView;
  s.MapLeft = 10;
  s.GX1 = 139.75;
  s.GX2 = 140;
  s.ScaleX = 40;
  s.MapBottom = 15;
  s.GY1 = 35 + 2 / 3.0;
  s.GY2 = 36;
  s.MY1 = MercY(s.GY1);
  s.ScaleY = 48;
  s.WEBase = 8;
  s.SNBase = 9;
  // The profiles start at 1100 m, so the band's lower edge is (1200 - 1100) * 0.04 = 4 px above
  // the base and its upper edge 8 px: rows 0 to 3 over base 8, columns 1 to 4 beside base 9.
  s.GH1 = 1100;
  s.GH2 = 2000;
  s.ScaleZ = 0.04;
  const MeshCell cell{35 + 2 / 3.0, 139.75, 35.75, 139.875};
  Canvas canvas(17, 16);
  // A brush colour that differs from the style's fill shows below that the call puts the caller's
  // brush back.
  canvas.brush().color = kGreen;
  PlotCell(s, canvas, cell, 1250, {MarkShape::kCell, 4, kRed, kBlack});
  // clang-format off
  const Rows expected = {
      "..........#####..",
      "..........#rrr#..",
      "..........#rrr#..",
      "..........#####..",
      ".................",
      ".................",
      ".................",
      ".................",
      ".................",
      ".................",
      ".####.....#####..",
      ".#rr#.....#rrr#..",
      ".#rr#.....#rrr#..",
      ".#rr#.....#rrr#..",
      ".####.....#####..",
      "................."};
  // clang-format on
  EXPECT_EQ(Picture(canvas.Pixels()), Join(expected));
  EXPECT_EQ(canvas.brush().color, kGreen);
  EXPECT_EQ(canvas.pen().color, kBlack);
}

TEST(PlotCell, AViewDrawsOnlyCellsWhoseCentreItsFrameHoldsAndCutsThemToIt) {
  // A plan map from 139.75 to 139.875 E (x 2..7) and 35 40' to 35 45' N
  // (y 5..10); the cells are as large as the map.
  MapState s;
  s.MapsType = MapType::kPlan;
  s.MapLeft = 2;
  s.GX1 = 139.75;
  s.GX2 = 139.875;
  s.ScaleX = 40;
  s.MapBottom = 10;
  s.GY1 = 35 + 2 / 3.0;
  s.GY2 = 35.75;
  s.MY1 = MercY(s.GY1);
  s.ScaleY = 48;
  // The size of one second-order cell in degrees: 7.5 minutes of longitude and 5 minutes of
  // latitude.
  const double w = 0.125, h = 1 / 12.0;
  // The centre decides, not the overlap. Shifting the cell by w / 2 puts its centre exactly on the
  // east bound, which still counts as inside; shifting it by 0.7 * w puts the centre 1.2 * w from
  // the west bound, outside, though part of the cell overlaps the map.
  const struct {
    double south, west;
    bool drawn;
    const char* why;
  } cases[] = {
      {s.GY1, s.GX1, true, "the map's own cell"},
      {s.GY1, s.GX1 + w / 2, true, "centre on the east bound: cut at the frame"},
      {s.GY1 - h / 2, s.GX1, true, "centre on the south bound: cut at the frame"},
      {s.GY1, s.GX1 + 0.7 * w, false, "centre east of the map"},
      {s.GY1 + 0.7 * h, s.GX1, false, "centre north of the map"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Canvas canvas(20, 20);
    const MeshCell cell{c.south, c.west, c.south + h, c.west + w};
    // The return value is the number of views that left the cell out, so on a plan map alone it is
    // 0 or 1.
    EXPECT_EQ(PlotCell(s, canvas, cell, 8888, {MarkShape::kCell, 4, kRed, kBlack}),
              c.drawn ? 0 : 1);
    int painted = 0, outside = 0;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 20; ++x) {
        if (canvas.Pixels().Pixel(x, y) == kWhite) continue;
        ++painted;
        // The frame's own pixels, x 2 and 7 and y 5 and 10, count as inside.
        if (x < 2 || x > 7 || y < 5 || y > 10) ++outside;
      }
    }
    EXPECT_EQ(painted > 0, c.drawn);
    EXPECT_EQ(outside, 0) << "nothing is drawn beyond the frame";
  }
}

TEST(PlotCell, ACellFarOffTheSheetDrawsNothing) {
  MapState s;
  s.MapsType = MapType::kPlan;
  // Fifty degrees at this scale are 5e10 px, more than a 32-bit int can hold, so the cell must be
  // dropped without relying on its pixel coordinates fitting one.
  s.ScaleX = 1e9;
  s.ScaleY = 1e9;
  s.GX1 = 100;
  Canvas canvas(8, 8);
  PlotCell(s, canvas, {40, 150, 41, 151}, 8888, {MarkShape::kCell, 4, kRed, kBlack});
  EXPECT_EQ(canvas.Pixels().Pixels(), Raster(8, 8).Pixels());
}

}  // namespace
}  // namespace zelkov

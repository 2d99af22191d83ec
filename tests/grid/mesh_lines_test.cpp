#include "grid/mesh_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "draw/canvas.h"
#include "geometry/page_layout.h"
#include "geometry/projection.h"
#include "model/main_form.h"
#include "platform/error.h"
#include "support/expect_throw.h"
#include "support/sheet_bounds.h"

namespace zelkov {
namespace {

MapState Sheet(int maps_type, int mscale, double gx1 = 122, double gx2 = 150, double gy1 = 24,
               double gy2 = 46) {
  MainForm form;
  InitializeVariables(form);
  MapState s = form.state;
  s.MapsType = FromCode<MapType>(maps_type);
  s.MScale = mscale;
  s.SheetWidth = 1240;
  SetBounds(s, gx1, gx2, gy1, gy2);
  s.GH2 = 3900;
  return s;
}

struct Recorded {
  std::vector<double> lon_solid, lon_dotted, lat_solid, lat_dotted;
  int order_changes = 0;  // solid after dotted or back, in visiting order
};

template <typename Visit>
Recorded Record(const MapState& s, Visit visit) {
  Recorded r;
  bool first = true, last_dotted = false;
  visit(s, [&](const MeshLine& line) {
    if (!first && line.dotted != last_dotted) ++r.order_changes;
    first = false;
    last_dotted = line.dotted;
    auto& into = line.axis == MeshLine::kLongitude ? (line.dotted ? r.lon_dotted : r.lon_solid)
                                                   : (line.dotted ? r.lat_dotted : r.lat_solid);
    into.push_back(line.degrees);
  });
  return r;
}

TEST(MeshLines, FirstOrderCountsOnTheDefaultArea) {
  // Both bounds carry a line: 122°..150° every degree, 24°..46° every 40'.
  const Recorded r = Record(Sheet(1, 1), VisitMesh1);
  ASSERT_EQ(r.lon_dotted.size(), 29u);
  ASSERT_EQ(r.lat_dotted.size(), 34u);
  EXPECT_TRUE(r.lon_solid.empty() && r.lat_solid.empty());
  EXPECT_EQ(r.lon_dotted.front(), 122);
  EXPECT_EQ(r.lon_dotted.back(), 150);
  EXPECT_EQ(r.lat_dotted.front(), 24);
  EXPECT_NEAR(r.lat_dotted.back(), 46, 1e-9);
}

TEST(MeshLines, FirstOrderLinesStartAtTheFirstWholeDegreeInside) {
  struct Case {
    double gx1, gx2;
    std::vector<double> lons;
    const char* why;
  } cases[] = {
      {122.5, 125.2, {123, 124, 125}, "a fractional bound is not a line"},
      {123, 125, {123, 124, 125}, "whole-degree bounds are lines"},
      {125.2, 122.5, {}, "reversed bounds: none"},
      {124.1, 124.9, {}, "no whole degree inside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(Record(Sheet(1, 1, c.gx1, c.gx2), VisitMesh1).lon_dotted, c.lons);
  }
}

TEST(MeshLines, ReversedBoundsDrawNoLineOfThatDirectionInAnyOrder) {
  for (auto visit : {VisitMesh1, VisitMesh2, VisitMesh3}) {
    const Recorded lon = Record(Sheet(3, 3, 150, 122, 24, 46), visit);
    EXPECT_TRUE(lon.lon_solid.empty() && lon.lon_dotted.empty());
    EXPECT_FALSE(lon.lat_solid.empty() && lon.lat_dotted.empty());
    const Recorded lat = Record(Sheet(3, 3, 122, 150, 46, 24), visit);
    EXPECT_TRUE(lat.lat_solid.empty() && lat.lat_dotted.empty());
    EXPECT_FALSE(lat.lon_solid.empty() && lat.lon_dotted.empty());
  }
}

TEST(MeshLines, SecondOrderDottedUnderSolidFirstOrder) {
  const Recorded r = Record(Sheet(1, 2), VisitMesh2);
  // 33 first-order rows × 7; the row starting at 46° lies wholly outside.
  ASSERT_EQ(r.lat_dotted.size(), 231u);
  EXPECT_NEAR(r.lat_dotted.front(), 24 + 5.0 / 60, 1e-12);
  EXPECT_EQ(r.lat_solid.size(), 34u);
  EXPECT_EQ(r.lon_dotted.size(), 28u * 7);
  EXPECT_EQ(r.lon_solid.size(), 29u);
  // All dotted lines first, then the solid ones over them.
  EXPECT_EQ(r.order_changes, 1);
  // Offset 0 of each row belongs to the first order only.
  for (double lat : r.lat_dotted) {
    for (double row : r.lat_solid) EXPECT_GT(std::fabs(lat - row), 1e-6) << lat;
  }
}

TEST(MeshLines, PensFollowTheChosenOrder) {
  struct Case {
    int mscale;
    bool mesh1_dotted, mesh2_dotted;
  } cases[] = {{1, true, true}, {2, false, true}, {3, false, false}, {0, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mscale);
    const Recorded one = Record(Sheet(1, c.mscale), VisitMesh1);
    EXPECT_EQ(one.lon_dotted.empty(), !c.mesh1_dotted);
    const Recorded two = Record(Sheet(1, c.mscale, 122, 123, 24, 25), VisitMesh2);
    // Second-order longitudes: 7 inside 122..123.
    EXPECT_EQ((c.mesh2_dotted ? two.lon_dotted : two.lon_solid).size(),
              7u + (c.mesh1_dotted == c.mesh2_dotted ? 2u : 0u));
  }
}

TEST(MeshLines, ThirdOrderLatitudesEveryThirtySecondsWithoutAGap) {
  const Recorded r = Record(Sheet(3, 3), VisitMesh3);
  // Every multiple of 1/120° from 24° to 46°, bounds included, each exactly
  // the index over 120.
  ASSERT_EQ(r.lat_dotted.size(), 22u * 120 + 1);
  for (std::size_t k = 0; k < r.lat_dotted.size(); ++k) {
    ASSERT_EQ(r.lat_dotted[k], (24 * 120 + static_cast<double>(k)) / 120) << k;
  }
  // Nine third-order lines between two second-order ones: the second-order
  // lines of one first-order row are 10 steps apart.
  const Recorded two = Record(Sheet(3, 3), VisitMesh2);
  std::size_t between = 0;
  for (double lat : r.lat_dotted) between += lat > two.lat_solid[0] && lat < two.lat_solid[1];
  EXPECT_EQ(between, 9u);
  // Third-order longitudes every 45" from 122° to 150°.
  EXPECT_EQ(r.lon_dotted.size(), 28u * 80 + 1);
  EXPECT_EQ(r.order_changes, 1);
}

TEST(MeshLines, ThirdOrderLatitudeBoundsAreIncludedExactly) {
  struct Case {
    double gy1, gy2;
    std::size_t count;
    double first, last;
  } cases[] = {
      {35 + 1.0 / 120, 35 + 3.0 / 120, 3, 35 + 1.0 / 120, 35 + 3.0 / 120},
      {35.001, 35.024, 2, 35 + 1.0 / 120, 35 + 2.0 / 120},
      {35.3, 35.3, 1, 35.3, 35.3},  // 35.3 = 4236 / 120 in doubles
      {35.004, 35.008, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gy1);
    const Recorded r = Record(Sheet(1, 3, 140, 140.01, c.gy1, c.gy2), VisitMesh3);
    ASSERT_EQ(r.lat_dotted.size(), c.count);
    if (c.count == 0) continue;
    EXPECT_EQ(r.lat_dotted.front(), c.first);
    EXPECT_EQ(r.lat_dotted.back(), c.last);
  }
}

TEST(MeshLines, SegmentsByMapType) {
  for (int type : {1, 2, 3}) {
    MapState s = Sheet(type, 1);
    Layers layers;
    ReplaceMaps(s, false, layers);
    SCOPED_TRACE(type);
    const MeshSegments lon = MeshLineSegments(s, {MeshLine::kLongitude, 140, false});
    const MeshSegments lat = MeshLineSegments(s, {MeshLine::kLatitude, 35, false});
    const double x = LonToX(s, 140), y = LatToY(s, 35);
    const Segment plan_lon{x, double(s.MapBottom), x, double(s.MapTop)};
    const Segment profile_lon{x, double(s.WEBase), x, double(s.WEBase - s.ProfileDepth)};
    const Segment plan_lat{double(s.MapLeft), y, double(s.MapRight), y};
    if (type == 1) {
      ASSERT_EQ(lon.count, 1);
      EXPECT_EQ(lon.segments[0], plan_lon);
      ASSERT_EQ(lat.count, 1);
      EXPECT_EQ(lat.segments[0], plan_lat);
    } else if (type == 2) {
      ASSERT_EQ(lon.count, 1);
      EXPECT_EQ(lon.segments[0], profile_lon);
      // Upright across the lower panel, latitude along x.
      const double lx = (MercY(35) - s.MY1) * s.ScaleY + s.MapBottom;
      ASSERT_EQ(lat.count, 1);
      EXPECT_EQ(lat.segments[0],
                (Segment{lx, double(s.SNBase), lx, double(s.SNBase - s.ProfileDepth)}));
    } else {
      ASSERT_EQ(lon.count, 2);
      EXPECT_EQ(lon.segments[0], plan_lon);
      EXPECT_EQ(lon.segments[1], profile_lon);
      ASSERT_EQ(lat.count, 2);
      EXPECT_EQ(lat.segments[0], plan_lat);
      EXPECT_EQ(lat.segments[1],
                (Segment{double(s.SNBase - s.ProfileDepth), y, double(s.SNBase), y}));
    }
  }
  MapState other = Sheet(4, 1);
  EXPECT_EQ(MeshLineSegments(other, {MeshLine::kLongitude, 140, false}).count, 0);
}

// A small plan map, drawn as text: '.' white, 'o' the line colour.
std::vector<std::string> Picture(const Canvas& c) {
  std::vector<std::string> rows;
  for (int y = 0; y < c.Height(); ++y) {
    std::string row;
    for (int x = 0; x < c.Width(); ++x) row += c.Pixels().Pixel(x, y) == kWhite ? '.' : 'o';
    rows.push_back(row);
  }
  return rows;
}

MapState TinyPlan(int mscale) {
  // 12 px per degree across 122..123, 0.5° of latitude.
  MapState s = Sheet(1, mscale, 122, 123, 35, 35.5);
  s.MarginLeft = s.MarginRight = s.MarginTop = s.MarginBottom = 1;
  s.SheetWidth = 14;
  return s;
}

TEST(MeshLines, DrawnFinestDottedCoarserSolidOverIt) {
  MapState s = TinyPlan(2);
  Layers layers;
  ReplaceMaps(s, false, layers);
  ASSERT_EQ(s.MapLeft, 1);
  ASSERT_EQ(s.MapRight, 13);
  DrawMesh2(s, layers.CanvasM, 0x00FF00, 1);
  const std::vector<std::string> rows = Picture(layers.CanvasM);
  // The first-order meridians at 122° and 123° (x 1 and 13) are solid from
  // MapBottom up to but not including MapTop; the second-order ones every
  // 1.5 px round to their columns and are dotted 2 on, 2 off from the bottom.
  for (int y = s.MapTop + 1; y <= s.MapBottom; ++y) {
    EXPECT_EQ(rows[y][1], 'o') << y;
    EXPECT_EQ(rows[y][13], 'o') << y;
  }
  int on = 0, off = 0;
  for (int y = s.MapTop + 1; y <= s.MapBottom; ++y) (rows[y][4] == 'o' ? on : off)++;
  EXPECT_GT(on, 0);
  EXPECT_GT(off, 0);
}

TEST(MeshLines, WidthTwoDoublesTheLine) {
  MapState s = TinyPlan(1);
  Layers layers;
  ReplaceMaps(s, false, layers);
  DrawMesh1(s, layers.CanvasM, 0x00FF00, 2);
  const std::vector<std::string> rows = Picture(layers.CanvasM);
  // The meridian at 122° (x 1) and the column right of it, on a row of the
  // dot pattern's "on" run that no parallel crosses.
  EXPECT_EQ(rows[s.MapBottom - 1].substr(0, 4), ".oo.");
}

TEST(MeshLines, AbsurdBoundsAreRefusedBeforeAnyLine) {
  int visited = 0;
  auto count = [&](const MeshLine&) { ++visited; };
  // 80 third-order meridians per degree over ten million degrees.
  EXPECT_THROW(VisitMesh3(Sheet(1, 3, 0, 1e7), count), UserError);
  EXPECT_THROW(VisitMesh1(Sheet(1, 1, 0, 1e300), count), UserError);
  EXPECT_EQ(visited, 0);
  EXPECT_THROW_MSG(VisitMesh2(Sheet(1, 2, -1e6, 1e6), count), UserError,
                   testing::HasSubstr("1000000"));
}

TEST(MeshLines, HugeCoordinatesEndEvenWhenAStepIsLostInRounding) {
  // Near 1e17 doubles are 16 apart: adding 1 or 0.1 changes nothing.
  int visited = 0;
  VisitMesh3(Sheet(1, 3, 1e17, 1e17 + 32), [&](const MeshLine&) { ++visited; });
  EXPECT_GT(visited, 0);
  EXPECT_LT(visited, 10000);
}

}  // namespace
}  // namespace zelkov

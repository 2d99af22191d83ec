/*
 * Checks the functions that return the edges of a mesh cell, in degrees. CellOfPlottedPoint is
 * tested by round trip: MeshToLatLon gives a code's point, and the cell computed from it must be
 * the cell of that code. CellHolding starts from an arbitrary point and must agree with the cell
 * named by LatLonToMesh.
 */
#include "mesh/mesh_cell.h"

#include <gtest/gtest.h>

#include <random>

#include "mesh/mesh_code.h"

namespace zelkov {
namespace {

// The point is the centre of the cell except at precision 0, where it is the south-west corner of
// the second-order cell; the cell returned there is the same as at precision 10. At precision 1,
// digits 1-1 start one cell of 1/120 by 1/80 degree in from the corner. Quadrant 4 at precision 12
// is the north-east half of that cell.
TEST(CellOfPlottedPoint, TheCellAroundTheCodesPointAtEachPrecision) {
  const double lat0 = 35 + 2 / 3.0, lon0 = 139.75;  // second-order cell 5339-46
  const struct {
    const char* code;
    int precision;
    MeshCell want;
  } cases[] = {
      {"53394611", 10, {lat0, lon0, lat0 + 1 / 12.0, lon0 + 1 / 8.0}},
      {"53394611", 5, {lat0, lon0, lat0 + 1 / 24.0, lon0 + 1 / 16.0}},
      {"53394611", 2, {lat0, lon0, lat0 + 1 / 60.0, lon0 + 1 / 40.0}},
      {"53394611", 1, {lat0 + 1 / 120.0, lon0 + 1 / 80.0, lat0 + 2 / 120.0, lon0 + 2 / 80.0}},
      {"533946114",
       12,
       {lat0 + 1 / 120.0 + 1 / 240.0, lon0 + 1 / 80.0 + 1 / 160.0, lat0 + 2 / 120.0,
        lon0 + 2 / 80.0}},
      {"53394611", 0, {lat0, lon0, lat0 + 1 / 12.0, lon0 + 1 / 8.0}},
  };
  for (const auto& c : cases) {
    double lon = 0, lat = 0, elevation = 0;
    ASSERT_TRUE(MeshToLatLon(c.code, c.precision, lon, lat, elevation));
    const MeshCell got = CellOfPlottedPoint(lon, lat, c.precision);
    EXPECT_NEAR(got.south, c.want.south, 1e-12) << c.code << " at " << c.precision;
    EXPECT_NEAR(got.west, c.want.west, 1e-12) << c.code << " at " << c.precision;
    EXPECT_NEAR(got.north, c.want.north, 1e-12) << c.code << " at " << c.precision;
    EXPECT_NEAR(got.east, c.want.east, 1e-12) << c.code << " at " << c.precision;
  }
}

TEST(CellHolding, AgreesWithTheThirdOrderCodeOfThePoint) {
  // A fixed seed repeats the same points on each run.
  std::mt19937 random(16);
  std::uniform_real_distribution<double> lat(20, 46), lon(122, 154);
  for (int i = 0; i < 1000; ++i) {
    const double y = lat(random), x = lon(random);
    const auto cell = CellHolding(x, y, 1);
    ASSERT_TRUE(cell);
    // South and west edges belong to the cell, north and east edges to its neighbour, so a point
    // on a border has exactly one cell.
    EXPECT_LE(cell->south, y);
    EXPECT_GT(cell->north, y);
    EXPECT_LE(cell->west, x);
    EXPECT_GT(cell->east, x);
    double cx = 0, cy = 0, elevation = 0;
    ASSERT_TRUE(MeshToLatLon(LatLonToMesh(y, x), 1, cx, cy, elevation));
    // The tolerance is far below the cell height of about 0.0083 degrees, so a neighbouring cell
    // cannot pass.
    EXPECT_NEAR((cell->south + cell->north) / 2, cy, 1e-9) << y << ", " << x;
    EXPECT_NEAR((cell->west + cell->east) / 2, cx, 1e-9) << y << ", " << x;
  }
  EXPECT_FALSE(CellHolding(139.7, 35.6, 0)) << "precision 0 places points, not cells";
}

}  // namespace
}  // namespace zelkov

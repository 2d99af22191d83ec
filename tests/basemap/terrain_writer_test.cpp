/*
 * Checks terrain output in two ways: by comparing the written text, and by reading the file back
 * through ReadTerrainFile into sinks that rebuild the drawing. PolylineSink turns plan records
 * into separate lines and StaircaseSink turns profile records into a stepped path; ReadBack holds
 * two of each and fills them in its constructor. A file is produced by beginning sections in file
 * order, adding polylines or profiles to the current one, and finishing before it is read. The
 * steps that prepare the data are tested directly as well: clipping, simplifying, and building
 * profiles from mesh cells or from tables.
 */
#include "basemap/terrain_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "basemap/terrain_profile.h"
#include "basemap/terrain_reader.h"
#include "support/temp_dir.h"

namespace zelkov {

// GoogleTest finds this by argument-dependent lookup when it prints a point in a failure, so it
// has to stay outside the unnamed namespace below.
void PrintTo(const GeoPoint& p, std::ostream* os) { *os << "(" << p.lon << ", " << p.lat << ")"; }

namespace {

namespace fs = std::filesystem;
using Polyline = std::vector<GeoPoint>;
using Section = TerrainWriter::Section;

// The process id keeps test programs running at the same time apart. Within one process the names
// must differ, and the test removes its file itself.
std::string TempFile(const std::string& name) {
  return (fs::temp_directory_path() /
          ("zelkov_terrain_writer_" + std::to_string(getpid()) + "_" + name))
      .string();
}

// Rebuilds polylines from a plan section the way the base map draws them:
// a first number of 0 lifts the pen, anything else continues the line.
class PolylineSink : public TerrainSink {
 public:
  std::vector<Polyline> lines;
  void Record(double first, double second) override {
    if (first == 0) {
      lifted_ = true;
      return;
    }
    // The pen starts lifted, and it comes down only after a line has been added, so lines.back()
    // below has an element to refer to. Several lifts in a row add no empty lines.
    if (lifted_) lines.emplace_back();
    lifted_ = false;
    lines.back().push_back({first, second});
  }
  void SectionEnd() override { lifted_ = true; }

 private:
  bool lifted_ = true;
};

// Traces a west-east profile section as the base map draws it, in (position,
// elevation) instead of pixels: a horizontal step at the previous height where
// the height changes, then the vertical, and at the end a drop to sea level.
class StaircaseSink : public TerrainSink {
 public:
  std::vector<GeoPoint> path;  // lon = position, lat = elevation
  // A record of 50 at 138 followed by 300 at 138.0125 gives (138, 50), (138.0125, 50) and
  // (138.0125, 300). A record of unchanged height adds just its own point, which is how the
  // closing record of a profile gives the last step its width.
  void Record(double position, double z) override {
    if (position == 0) {
      lifted_ = true;
      return;
    }
    if (!lifted_ && z != last_z_) path.push_back({position, last_z_});
    path.push_back({position, z});
    lifted_ = false;
    last_x_ = position;
    last_z_ = z;
  }
  void SectionEnd() override {
    // An empty section has no last position to drop from, so its path stays empty.
    if (!path.empty()) path.push_back({last_x_, 0});
  }

 private:
  bool lifted_ = true;
  double last_x_ = 0, last_z_ = 0;
};

struct ReadBack {
  PolylineSink coast, admin;
  StaircaseSink west_east, south_north;
  explicit ReadBack(const std::string& path) {
    const WantedSection wanted[] = {{kCoastMarker, &coast},
                                    {kAdminMarker, &admin},
                                    {kWestEastMarker, &west_east},
                                    {kSouthNorthMarker, &south_north}};
    ReadTerrainFile(path, wanted);
  }
};

// Runs body on a fresh writer, finishes the file and returns its path. The stream is flushed and
// closed when this function returns, so the file must not be read from within body.
std::string WriteFile(const std::string& name, const std::function<void(TerrainWriter&)>& body,
                      TerrainWriterOptions options = {}) {
  const std::string path = TempFile(name);
  std::ofstream out(path, std::ios::binary);
  TerrainWriter writer(out, options);
  body(writer);
  writer.Finish();
  return path;
}

// The tolerance is half a unit of the sixth decimal, the most that rounding on writing can shift a
// coordinate. A failed ASSERT leaves only this helper, so the calling test still goes on to remove
// its file.
void ExpectSamePoints(const std::vector<Polyline>& actual, const std::vector<Polyline>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    ASSERT_EQ(actual[i].size(), expected[i].size()) << "polyline " << i;
    for (std::size_t j = 0; j < actual[i].size(); ++j) {
      EXPECT_NEAR(actual[i][j].lon, expected[i][j].lon, 5e-7) << "polyline " << i << " point " << j;
      EXPECT_NEAR(actual[i][j].lat, expected[i][j].lat, 5e-7) << "polyline " << i << " point " << j;
    }
  }
}

TEST(TerrainWriter, WritesCommentsSectionsPenLiftsAndFixedDecimals) {
  std::ostringstream out;
  TerrainWriter writer(out, {});
  writer.Comment("Coastline: test data\nsecond line");
  writer.Begin(Section::kCoast);
  // The tiny negative latitude rounds to zero and must be written without a minus sign. The second
  // longitude rounds up to 139.123457.
  writer.AddPolyline(Polyline{{139.5, 35.25}, {139.1234567, -0.0000001}});
  writer.Begin(Section::kWestEast);  // the boundary marker is written on the way
  // A profile has one edge more than it has elevations. The extra edge is written with the last
  // elevation again, so one step makes two records; 99.5 becomes 100 because elevations are
  // written in whole metres.
  writer.WriteProfile({{138, 138.0125}, {99.5}});
  writer.Finish();
  EXPECT_EQ(out.str(),
            ";Coastline: test data\n;second line\n"
            "*H-MAP\n0,0\n139.500000,35.250000\n139.123457,0.000000\n"
            "*G-MAP\n*WE-PROF\n138.000000,100\n138.012500,100\n*SN-PROF\n*END\n");
  EXPECT_EQ(writer.Counts(Section::kCoast).polylines, 1);
  EXPECT_EQ(writer.Counts(Section::kCoast).points, 2);
  EXPECT_EQ(writer.Counts(Section::kWestEast).points, 2);
}

TEST(TerrainWriter, SectionsOnlyGoForward) {
  std::ostringstream out;
  TerrainWriter writer(out, {});
  writer.Begin(Section::kAdmin);
  // The writer stays usable after a refused call: three are refused here, and the Begin of a later
  // section still succeeds. They are a comment after a section has begun, a step back to an
  // earlier section, and a profile in a plan section.
  EXPECT_THROW(writer.Comment("late"), std::logic_error);
  EXPECT_THROW(writer.Begin(Section::kCoast), std::logic_error);
  EXPECT_THROW(writer.WriteProfile({{1, 2}, {3}}), std::logic_error);
  writer.Begin(Section::kSouthNorth);
  EXPECT_THROW(writer.AddPolyline(Polyline{{1, 2}, {3, 4}}), std::logic_error);
}

TEST(TerrainWriter, PolylinesReadBackPointByPointAsSeparateLines) {
  const std::vector<Polyline> coast = {{{139.5, 35.25}, {139.75, 35.5}, {140.0, 35.25}},
                                       {{130.123456, 31.654321}, {130.2, 31.7}},
                                       {{141, 43}, {141.5, 43}, {141.5, 43.5}, {141, 43}}};
  const std::vector<Polyline> admin = {{{135, 34.5}, {135.5, 35}}};
  const std::string path = WriteFile("plain.mdt", [&](TerrainWriter& w) {
    w.Begin(Section::kCoast);
    for (const auto& p : coast) w.AddPolyline(p);
    w.Begin(Section::kAdmin);
    for (const auto& p : admin) w.AddPolyline(p);
  });
  ReadBack back(path);
  ExpectSamePoints(back.coast.lines, coast);
  ExpectSamePoints(back.admin.lines, admin);
  EXPECT_TRUE(back.west_east.path.empty());
  fs::remove(path);
}

struct ClipCase {
  const char* why;
  Polyline line;
  std::vector<Polyline> pieces;
};

TEST(TerrainWriter, ClippingCutsPolylinesAtTheEdgesIntoSeparatePieces) {
  const GeoBounds box{10, 20, 0.5, 5};
  // The box runs from 10 to 20 in longitude and 0.5 to 5 in latitude. In the east edge case the
  // segment from (18, 1) to (22, 3) meets longitude 20 halfway, at (20, 2), which ends the first
  // piece; the return from (22, 4) to (18, 4) starts the second at (20, 4).
  const ClipCase cases[] = {
      {"wholly inside", {{11, 1}, {12, 2}, {13, 1}}, {{{11, 1}, {12, 2}, {13, 1}}}},
      {"points on the bounds are inside", {{10, 0.5}, {20, 5}}, {{{10, 0.5}, {20, 5}}}},
      {"leaves through the east edge and comes back: two pieces",
       {{18, 1}, {22, 3}, {22, 4}, {18, 4}},
       {{{18, 1}, {20, 2}}, {{20, 4}, {18, 4}}}},
      {"starts outside and enters", {{5, 2}, {15, 2}, {15, 3}}, {{{10, 2}, {15, 2}, {15, 3}}}},
      {"crosses the box with both ends outside", {{15, -1}, {15, 9}}, {{{15, 0.5}, {15, 5}}}},
      {"crosses a corner diagonally", {{8, 2.5}, {12, -1.5}}, {{{10, 0.5}, {10, 0.5}}}},
      {"wholly outside", {{21, 1}, {25, 2}}, {}},
      {"touches only a corner", {{21, 4}, {20, 5}, {21, 6}}, {}},
      {"a single point", {{15, 2}}, {}},
      {"runs along the west edge", {{10, 1}, {10, 2}}, {{{10, 1}, {10, 2}}}},
  };
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<Polyline> expected;
    for (const auto& p : c.pieces) {
      // Two equal points in the table mark a line that meets the box in a single point, as at the
      // corner (10, 0.5). Such a piece has no length, and none is expected.
      if (!(p.size() == 2 && p[0] == p[1])) expected.push_back(p);
    }
    ExpectSamePoints(ClipPolyline(c.line, box), expected);
  }
}

TEST(TerrainWriter, APointWithoutFiniteCoordinatesBreaksTheLine) {
  const double nan = std::nan("");
  const std::string path = WriteFile("gap.mdt", [&](TerrainWriter& w) {
    w.Begin(Section::kCoast);
    w.AddPolyline(
        Polyline{{130, 31}, {130.5, 31.5}, {nan, 32}, {131, 32}, {131.5, 32.5}, {132, INFINITY}});
  });
  ReadBack back(path);
  ExpectSamePoints(back.coast.lines, {{{130, 31}, {130.5, 31.5}}, {{131, 32}, {131.5, 32.5}}});
  fs::remove(path);
}

TEST(TerrainWriter, ClippedFileReadsBackAsPiecesInsideTheBounds) {
  const GeoBounds box{135, 136, 34, 35};
  // A ring around the box's east edge: inside, out to the east, back in.
  const Polyline ring = {{135.5, 34.5}, {136.5, 34.5}, {136.5, 34.8}, {135.5, 34.8}, {135.5, 34.5}};
  const std::string path = WriteFile("clipped.mdt",
                                     [&](TerrainWriter& w) {
                                       w.Begin(Section::kCoast);
                                       // The ring starts and ends inside the box, so the cut
                                       // leaves two pieces that share the start point; they are
                                       // not joined into one.
                                       w.AddPolyline(ring);
                                     },
                                     {box, 0});
  ReadBack back(path);
  ExpectSamePoints(back.coast.lines,
                   {{{135.5, 34.5}, {136, 34.5}}, {{136, 34.8}, {135.5, 34.8}, {135.5, 34.5}}});
  for (const auto& line : back.coast.lines) {
    // Unlike the comparison above, this check has no tolerance: the coordinates as written must
    // lie within the bounds.
    for (GeoPoint p : line) EXPECT_TRUE(box.Contains(p)) << p.lon << "," << p.lat;
  }
  fs::remove(path);
}

TEST(TerrainWriter, RoundingNeverCarriesAPointOutOfTheBounds) {
  const GeoBounds box{135.1234567, 135.5234564, 34.0000004, 34.9999996};
  std::ostringstream out;
  TerrainWriter writer(out, {box, 0});
  writer.Begin(Section::kCoast);
  // Both points sit on corners of the bounds. The latitude 34.0000004 would round to 34.000000,
  // south of the box, so it is moved up to 34.000001.
  writer.AddPolyline(Polyline{{135.1234567, 34.0000004}, {135.5234564, 34.9999996}});
  writer.Finish();
  // 135.1234567 rounds to 135.123457 (inside); 135.5234564 would round to
  // 135.523456 (inside) and 34.9999996 to 35.000000 (outside: moved back).
  EXPECT_NE(out.str().find("135.123457,34.000001\n135.523456,34.999999\n"), std::string::npos)
      << out.str();
}

TEST(TerrainWriter, APositionOfZeroIsMovedOffThePenLift) {
  std::ostringstream out;
  TerrainWriter writer(out, {});
  writer.Begin(Section::kCoast);
  // A longitude written as zero would read back as a pen lift and split the line. The exact 0 goes
  // east to 0.000001, while -0.0000002, which would also round to zero, stays on its side at
  // -0.000001.
  writer.AddPolyline(Polyline{{-0.5, 51.4}, {0.0, 51.5}, {-0.0000002, 51.6}, {0.5, 51.5}});
  writer.Begin(Section::kWestEast);
  writer.WriteProfile({{0.0, 0.5}, {10}});   // starts at 0: moved east, inside the profile
  writer.WriteProfile({{-0.5, 0.0}, {20}});  // ends at 0: moved west, inside the profile
  writer.Finish();
  EXPECT_NE(out.str().find("0,0\n-0.500000,51.400000\n0.000001,51.500000\n-0.000001,51.600000\n"
                           "0.500000,51.500000\n"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("*WE-PROF\n0.000001,10\n0.500000,10\n-0.500000,20\n-0.000001,20\n"),
            std::string::npos)
      << out.str();
}

TEST(TerrainWriter, SimplificationKeepsEndsAndPointsBeyondTheTolerance) {
  // About 111 m per 0.001 degree of latitude; near the equator the same for
  // longitude.
  const Polyline wobbly = {{0, 0}, {0.001, 0.0001}, {0.002, -0.0001}, {0.003, 0.0001}, {0.004, 0}};
  EXPECT_EQ(SimplifyPolyline(wobbly, 0), wobbly);
  EXPECT_EQ(SimplifyPolyline(wobbly, 5), wobbly);  // each point 11 m off the line
  EXPECT_EQ(SimplifyPolyline(wobbly, 50), (Polyline{{0, 0}, {0.004, 0}}));
  // A spike of 222 m stays at 100 m; its neighbours, 70 m off the new lines, go.
  const Polyline spiked = {{0, 0}, {0.001, 0.0001}, {0.002, 0.002}, {0.003, 0.0001}, {0.004, 0}};
  EXPECT_EQ(SimplifyPolyline(spiked, 100), (Polyline{{0, 0}, {0.002, 0.002}, {0.004, 0}}));
  // A closed ring keeps its farthest point instead of collapsing to its start.
  const Polyline ring = {{140, 40}, {140.01, 40}, {140.01, 40.01}, {140, 40.01}, {140, 40}};
  // Start and end coincide, so there is no line between them to measure distances from. At least
  // the start, one far corner and the end must remain, with both ends unchanged so that the ring
  // stays closed.
  const Polyline simplified = SimplifyPolyline(ring, 100);
  ASSERT_GE(simplified.size(), 3u);
  EXPECT_EQ(simplified.front(), ring.front());
  EXPECT_EQ(simplified.back(), ring.back());
}

// The small grid below, 3 rows by 4 mesh columns from 138 E, 35 N, "-" for
// cells without data:
//
//   row 2 (north)    0  100  100    -
//   row 1           50  300  100  100
//   row 0 (south)   50  200    -   20
//
// Column maxima 50, 300, 100, 100; row maxima 200, 300, 100.
MeshProfileBuilder SmallGrid(const GeoBounds& bounds) {
  // Cells drawn as "-" are added with 0, just like the cell drawn as 0. Both lie below the other
  // heights of their rows and columns, so they change no maximum.
  const double nodata = 0;
  // The southern row comes first, upside down from the drawing, because r counts northward from 35
  // N.
  const double cells[3][4] = {{50, 200, nodata, 20}, {50, 300, 100, 100}, {0, 100, 100, nodata}};
  MeshProfileBuilder builder(bounds);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      builder.AddCell(138 + c / 80.0, 138 + (c + 1) / 80.0, 35 + r / 120.0, 35 + (r + 1) / 120.0,
                      cells[r][c]);
    }
  }
  return builder;
}

void ExpectPath(const std::vector<GeoPoint>& actual, const std::vector<GeoPoint>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].lon, expected[i].lon, 5e-7) << "vertex " << i;
    EXPECT_EQ(actual[i].lat, expected[i].lat) << "vertex " << i;
  }
}

TEST(TerrainWriter, ProfilesFromAGridDrawAsStaircasesWhoseLastStepKeepsItsWidth) {
  const MeshProfileBuilder grid = SmallGrid({138, 138.05, 35, 35.025});
  const std::string path = WriteFile("profiles.mdt", [&](TerrainWriter& w) {
    w.Begin(Section::kWestEast);
    w.WriteProfile(grid.WestEast());
    w.Begin(Section::kSouthNorth);
    w.WriteProfile(grid.SouthNorth());
  });
  // Columns 2 and 3 are both 100 high, so no record is written at their common edge 138.0375; the
  // step runs from 138.025 to the closing record at 138.05.
  EXPECT_NE(ReadFileBytes(path).find("*WE-PROF\n138.000000,50\n138.012500,300\n138.025000,100\n"
                                     "138.050000,100\n*SN-PROF\n35.000000,200\n35.008333,300\n"
                                     "35.016667,100\n35.025000,100\n*END\n"),
            std::string::npos)
      << ReadFileBytes(path);
  ReadBack back(path);
  // Each height from its column's west edge to the next column of another
  // height; the last (two columns of 100 m) reaches the east edge 138.05.
  ExpectPath(back.west_east.path, {{138, 50},
                                   {138.0125, 50},
                                   {138.0125, 300},
                                   {138.025, 300},
                                   {138.025, 100},
                                   {138.05, 100},
                                   {138.05, 0}});
  ExpectPath(back.south_north.path, {{35, 200},
                                     {35 + 1 / 120.0, 200},
                                     {35 + 1 / 120.0, 300},
                                     {35 + 2 / 120.0, 300},
                                     {35 + 2 / 120.0, 100},
                                     {35.025, 100},
                                     {35.025, 0}});
  fs::remove(path);
}

TEST(TerrainWriter, ProfileBoundsInsideAColumnCutItsStepAndLimitTheCellsCounted) {
  // West bound in the middle of column 0, east bound at the end of column 2;
  // only row 0 and 1 inside the latitude bounds.
  const MeshProfileBuilder grid = SmallGrid({138.005, 138.0375, 35, 35 + 2 / 120.0});
  const Profile we = grid.WestEast();
  ASSERT_EQ(we.elevations, (std::vector<double>{50, 300, 100}));
  EXPECT_DOUBLE_EQ(we.edges.front(), 138.005);
  EXPECT_DOUBLE_EQ(we.edges.back(), 138.0375);
  // Without column 3 and row 2: rows 200 and 300, both reached.
  EXPECT_EQ(grid.SouthNorth().elevations, (std::vector<double>{200, 300}));
}

TEST(TerrainWriter, ColumnsThatNoCellReachesAreAtSeaLevel) {
  MeshProfileBuilder builder({138, 138.05, 35, 35.01});
  // This cell is column 1 of four. A maximum that started from 0 would turn its -3 into 0, so a
  // column that was reached has to be told apart from one that was not.
  builder.AddCell(138.0125, 138.025, 35, 35.01, -3);  // land below sea level counts as it is
  EXPECT_EQ(builder.WestEast().elevations, (std::vector<double>{0, -3, 0, 0}));
}

TEST(TerrainWriter, ProfileTablesSnapToTheMeshAndCutToTheBounds) {
  // Edges printed with 6 decimals, as a table of 1/120-degree rows is.
  const double edges[] = {35.0, 35.008333, 35.016667};
  const double heights[] = {10, 20, 30};
  // The table holds the lower edge of each row, so the fourth edge is derived, one row beyond the
  // last. With 120 rows per degree, 35.008333 lies at row 4200.99996 and snaps to 4201, giving
  // exactly 35 + 1/120.
  Profile p = ProfileFromTable(edges, heights, kProfileRowsPerDegree, 0, 90);
  ASSERT_EQ(p.edges.size(), 4u);
  EXPECT_EQ(p.edges[1], 35 + 1 / 120.0);
  EXPECT_EQ(p.edges[3], 35 + 3 / 120.0);
  // The first row ends at 35.008333, below the lower bound, and is dropped. The other two are
  // shortened to begin at 35.01 and end at 35.02.
  p = ProfileFromTable(edges, heights, kProfileRowsPerDegree, 35.01, 35.02);
  EXPECT_EQ(p.elevations, (std::vector<double>{20, 30}));
  EXPECT_EQ(p.edges, (std::vector<double>{35.01, 35 + 2 / 120.0, 35.02}));
  // Off the grid: the last step is as wide as the one before.
  const double odd[] = {1.0, 1.3};
  // The span takes the first two heights, one for each edge. The only step known is 0.3 wide, so
  // the last edge comes to 1.3 + 0.3.
  p = ProfileFromTable(odd, std::span<const double>(heights, 2), kProfileColumnsPerDegree, 0, 90);
  EXPECT_DOUBLE_EQ(p.edges.back(), 1.6);
}

TEST(TerrainWriter, ElevationsEqualInWholeMetresMakeOneStep) {
  std::ostringstream out;
  TerrainWriter writer(out, {});
  writer.Begin(Section::kWestEast);
  // 99.6 and 100.4 both round to 100, so the heights have to be compared after rounding. The edge
  // at 140.0125 disappears, and the last edge repeats 101 to close the second step.
  writer.WriteProfile({{140, 140.0125, 140.025, 140.0375}, {99.6, 100.4, 101}});
  writer.Finish();
  EXPECT_NE(out.str().find("*WE-PROF\n140.000000,100\n140.025000,101\n140.037500,101\n"),
            std::string::npos)
      << out.str();
}

}  // namespace
}  // namespace zelkov

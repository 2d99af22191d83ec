// The terrain converter as users run it: files in, a terrain map file out,
// read back with the terrain reader.
#include <gtest/gtest.h>

#ifndef ZELKOV_TERRAIN_TOOL

// Runs the terrain converter as a separate process and judges it by its exit status, its printed
// text and the file it writes. The fixture gives a test its own folder; the test writes small
// inputs there, starts the tool through the shell, and loads the result through ReadTerrainFile
// into sinks that rebuild polylines or keep raw profile records. Those are then compared with
// expected coordinates within a small tolerance. A run's status has to be checked before its
// output is read back. Without the converter, this skipped test is the only one left.
TEST(TerrainTool, NeedsGdal) { GTEST_SKIP() << "zelkov-terrain is not built (GDAL was not found)"; }

#else

#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "basemap/terrain_reader.h"
#include "basemap/terrain_writer.h"

namespace zelkov {

// GoogleTest finds this printer by argument-dependent lookup, which does not search an unnamed
// namespace, so it stands outside the one below. It makes the polylines in failure messages
// readable.
void PrintTo(const GeoPoint& p, std::ostream* os) { *os << "(" << p.lon << ", " << p.lat << ")"; }

namespace {

namespace fs = std::filesystem;
using Polyline = std::vector<GeoPoint>;

std::string Quote(const std::string& s) {
  std::string q = "'";
  // Arguments pass through a shell, so spaces, semicolons and quotes in them must stay literal. An
  // embedded quote ends the string, adds an escaped quote and starts the string again.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct ToolRun {
  int status;
  std::string output;  // stdout and stderr together
};

ToolRun RunTool(const std::vector<std::string>& args) {
  std::string command = Quote(ZELKOV_TERRAIN_TOOL);
  for (const auto& a : args) command += " " + Quote(a);
  // Error messages go to standard error, which popen does not capture by itself.
  command += " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  // Called only after the output has been read to its end: pclose closes the pipe before it waits,
  // and a tool still writing could then be ended by SIGPIPE, which would show up here as -1.
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

class PolylineSink : public TerrainSink {
 public:
  std::vector<Polyline> lines;
  void Record(double first, double second) override {
    if (first == 0) {
      lifted_ = true;
      return;
    }
    // A new polyline starts only when a point follows a lift, so lifts in a row leave no empty
    // polylines. As lifted_ starts out true, lines.back() below always has an element to refer to.
    if (lifted_) lines.emplace_back();
    lifted_ = false;
    lines.back().push_back({first, second});
  }
  void SectionEnd() override { lifted_ = true; }

 private:
  bool lifted_ = true;
};

// The profile records as they stand in the file.
class RecordSink : public TerrainSink {
 public:
  std::vector<GeoPoint> records;
  // Keeps each record unfiltered, so an unexpected pen lift in a profile shows up as an extra
  // entry instead of vanishing.
  void Record(double first, double second) override { records.push_back({first, second}); }
  void SectionEnd() override {}
};

struct ReadBack {
  PolylineSink coast, admin;
  RecordSink west_east, south_north;
  // Reads the file during construction, so the sinks are filled as soon as the object exists. A
  // section that is absent or empty leaves its sink empty.
  explicit ReadBack(const std::string& path) {
    const WantedSection wanted[] = {{kCoastMarker, &coast},
                                    {kAdminMarker, &admin},
                                    {kWestEastMarker, &west_east},
                                    {kSouthNorthMarker, &south_north}};
    ReadTerrainFile(path, wanted);
  }
};

void ExpectNear(const std::vector<Polyline>& actual, const std::vector<Polyline>& expected,
                double tolerance = 5e-7) {
  // The size checks keep the indexing below within both lists. A failed ASSERT leaves only this
  // helper; the calling test goes on.
  ASSERT_EQ(actual.size(), expected.size()) << ::testing::PrintToString(actual);
  for (std::size_t i = 0; i < actual.size(); ++i) {
    ASSERT_EQ(actual[i].size(), expected[i].size())
        << "polyline " << i << ": " << ::testing::PrintToString(actual[i]);
    for (std::size_t j = 0; j < actual[i].size(); ++j) {
      EXPECT_NEAR(actual[i][j].lon, expected[i][j].lon, tolerance)
          << "polyline " << i << " point " << j;
      EXPECT_NEAR(actual[i][j].lat, expected[i][j].lat, tolerance)
          << "polyline " << i << " point " << j;
    }
  }
}

class TerrainTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number and the test name together keep tests apart even when several processes
    // run them at the same time.
    dir_ = fs::temp_directory_path() /
           ("zelkov_terrain_tool_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Write(const std::string& name, const std::string& text) const {
    // The unnamed stream is closed at the end of this statement, so the bytes are on disk before
    // the tool is started with the returned path.
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }
  fs::path dir_;
};

TEST_F(TerrainTool, GeoJsonLinesAndPolygonRingsBecomePolylines) {
  const std::string geojson = Write("shapes.geojson", R"({"type": "FeatureCollection", "features": [
    {"type": "Feature", "properties": {}, "geometry": {"type": "LineString",
      "coordinates": [[139, 35], [139.5, 35.5]]}},
    {"type": "Feature", "properties": {}, "geometry": {"type": "MultiLineString",
      "coordinates": [[[140, 36], [140.5, 36]], [[141, 37], [141, 37.5]]]}},
    {"type": "Feature", "properties": {}, "geometry": {"type": "Polygon",
      "coordinates": [[[130, 30], [131, 30], [131, 31], [130, 30]],
                      [[130.2, 30.2], [130.4, 30.2], [130.4, 30.4], [130.2, 30.2]]]}},
    {"type": "Feature", "properties": {}, "geometry": {"type": "MultiPolygon",
      "coordinates": [[[[132, 33], [132.1, 33], [132.1, 33.1], [132, 33]]]]}},
    {"type": "Feature", "properties": {}, "geometry": {"type": "Point", "coordinates": [135, 35]}}
  ]})");
  const ToolRun run = RunTool({"--admin", geojson, "-o", Path("out.mdt")});
  ASSERT_EQ(run.status, 0) << run.output;
  ReadBack back(Path("out.mdt"));
  EXPECT_TRUE(back.coast.lines.empty());
  // Both rings of the polygon, the outer one and the hole, come out as closed polylines of their
  // own. The Point feature yields nothing.
  ExpectNear(back.admin.lines, {{{139, 35}, {139.5, 35.5}},
                                {{140, 36}, {140.5, 36}},
                                {{141, 37}, {141, 37.5}},
                                {{130, 30}, {131, 30}, {131, 31}, {130, 30}},
                                {{130.2, 30.2}, {130.4, 30.2}, {130.4, 30.4}, {130.2, 30.2}},
                                {{132, 33}, {132.1, 33}, {132.1, 33.1}, {132, 33}}});
  // The count covers points and not pen lifts: 2 + 2 + 2 + 4 + 4 + 4 = 18.
  EXPECT_NE(run.output.find("*G-MAP    6 polylines, 18 records"), std::string::npos) << run.output;
}

TEST_F(TerrainTool, BoundsCutAPolygonIntoPiecesAtTheEdge) {
  // A ring sticking out of the box's east edge 140: inside, out, back in.
  const std::string gmt =
      Write("ring.gmt", "> ring\n139.5 35\n140.5 35\n140.5 36\n139.5 36\n139.5 35\n");
  const ToolRun run = RunTool({"--coast", gmt, "--bounds", "139,140,34,37", "-o", Path("out.mdt")});
  ASSERT_EQ(run.status, 0) << run.output;
  ReadBack back(Path("out.mdt"));
  // The ring leaves at (140, 35) and returns at (140, 36). The pieces are not joined along the box
  // edge, nor at the ring's start (139.5, 35), which therefore ends the second piece as well as
  // opening the first.
  ExpectNear(back.coast.lines, {{{139.5, 35}, {140, 35}}, {{140, 36}, {139.5, 36}, {139.5, 35}}});
}

TEST_F(TerrainTool, GmtTextTakesCommentsBlanksTabsAndCommas) {
  const std::string gmt = Write("lines.txt",
                                "# made by hand\n"
                                "130 31\n"  // points before the first ">" form a segment
                                "130.5\t31.5\n"
                                "> second -Z1\n"
                                "\n"
                                "131,32,extra\n"
                                "  131.5   32.5  99\r\n"
                                ">\n"
                                ">\n"
                                "132 33\n");
  const ToolRun run = RunTool({"--coast", gmt, "-o", Path("out.mdt")});
  ASSERT_EQ(run.status, 0) << run.output;
  ReadBack back(Path("out.mdt"));
  // The lone point of the last segment cannot make a line and is left out.
  ExpectNear(back.coast.lines, {{{130, 31}, {130.5, 31.5}}, {{131, 32}, {131.5, 32.5}}});
}

TEST_F(TerrainTool, ProjectedVectorDataIsTurnedIntoLongitudeAndLatitude) {
  // A GeoPackage line in Web Mercator metres between two known places.
  const std::string gpkg = Path("line.gpkg");
  {
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
    ASSERT_NE(driver, nullptr);
    // The enclosing block ends this dataset's life before the tool runs; GDAL finishes writing the
    // file when the dataset is closed.
    GDALDatasetUniquePtr ds(driver->Create(gpkg.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    ASSERT_TRUE(ds);
    OGRSpatialReference mercator;
    mercator.importFromEPSG(3857);
    OGRLayer* layer = ds->CreateLayer("line", &mercator, wkbLineString, nullptr);
    ASSERT_NE(layer, nullptr);
    OGRFeatureUniquePtr feature(OGRFeature::CreateFeature(layer->GetLayerDefn()));
    OGRLineString line;
    // 139.7671 E 35.6812 N and 135.5 E 34.7 N on the spherical Mercator of
    // EPSG:3857.
    for (GeoPoint p : {GeoPoint{139.7671, 35.6812}, GeoPoint{135.5, 34.7}}) {
      constexpr double kRadius = 6378137, kRad = 3.14159265358979323846 / 180;
      // The forward spherical Mercator formula, written out so that the expected result does not
      // rest on the library's own transformation. For 139.7671 E it gives an x of about 15,558,802
      // metres.
      line.addPoint(kRadius * p.lon * kRad,
                    kRadius * std::log(std::tan(45 * kRad + p.lat * kRad / 2)));
    }
    feature->SetGeometry(&line);
    ASSERT_EQ(layer->CreateFeature(feature.get()), OGRERR_NONE);
  }
  const ToolRun run = RunTool({"--coast", gpkg, "-o", Path("out.mdt")});
  ASSERT_EQ(run.status, 0) << run.output;
  ReadBack back(Path("out.mdt"));
  ExpectNear(back.coast.lines, {{{139.7671, 35.6812}, {135.5, 34.7}}}, 1e-6);
}

// The 3 x 4 grid of mesh cells from 138 E, 35 N (north row first; -9999 no
// data):  0 100 100 -9999 / 50 300 100 100 / 50 200 -9999 20.
std::string MakeGeoTiff(const std::string& path) {
  GDALAllRegister();
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
  GDALDatasetUniquePtr ds(driver->Create(path.c_str(), 4, 3, 1, GDT_Int16, nullptr));
  // The origin is the north-west corner, so the latitude starts at 35 + 3/120 = 35.025 and the row
  // step is negative. Columns are 0.0125 degrees wide.
  double transform[6] = {138, 1 / 80.0, 0, 35 + 3 / 120.0, 0, -1 / 120.0};
  ds->SetGeoTransform(transform);
  OGRSpatialReference geographic;
  geographic.importFromEPSG(4326);
  ds->SetSpatialRef(&geographic);
  GDALRasterBand* band = ds->GetRasterBand(1);
  band->SetNoDataValue(-9999);
  std::int16_t cells[12] = {0, 100, 100, -9999, 50, 300, 100, 100, 50, 200, -9999, 20};
  // An empty path reports a failed write, which callers must check before they use the file.
  if (band->RasterIO(GF_Write, 0, 0, 4, 3, cells, 4, 3, GDT_Int16, 0, 0, nullptr) != CE_None)
    return "";
  return path;
}

TEST_F(TerrainTool, GeoTiffGridGivesTheHighestElevationOfEachColumnAndRow) {
  const std::string tif = MakeGeoTiff(Path("grid.tif"));
  ASSERT_FALSE(tif.empty());
  const ToolRun run = RunTool({"--dem", tif, "-o", Path("out.mdt")});
  ASSERT_EQ(run.status, 0) << run.output;
  ReadBack back(Path("out.mdt"));
  // The column maxima are 50, 300, 100 and 100. A record holds a cell's west edge and height; the
  // two equal columns share one step, so 138.0375 is absent, and a last record repeats the height
  // at the east edge 138.05.
  ExpectNear({back.west_east.records},
             {{{138, 50}, {138.0125, 300}, {138.025, 100}, {138.05, 100}}});
  // Rows run from south to north here, the reverse of the grid's order: their maxima are 200, 300
  // and 100.
  ExpectNear({back.south_north.records},
             {{{35, 200}, {35.008333, 300}, {35.016667, 100}, {35.025, 100}}});
}

TEST_F(TerrainTool, BoundsLimitTheCellsOfTheProfiles) {
  const std::string tif = MakeGeoTiff(Path("grid.tif"));
  ASSERT_FALSE(tif.empty());
  // Only the two southern rows and the three western columns; the west bound
  // cuts column 0 in the middle and the box reaches past the grid to the north.
  const ToolRun run =
      RunTool({"--dem", tif, "--bounds", "138.005,138.0375,35,35.016667", "-o", Path("out.mdt")});
  ASSERT_EQ(run.status, 0) << run.output;
  ReadBack back(Path("out.mdt"));
  // The first step starts at the bound 138.005 and not at the cell edge 138. Within the box the
  // columns reach 50, 300 and 100, and the profile closes at the east bound.
  ExpectNear({back.west_east.records},
             {{{138.005, 50}, {138.0125, 300}, {138.025, 100}, {138.0375, 100}}});
  // The north bound 35.016667 lies a fraction of a millionth above the row edge at 35 + 2/120.
  // That sliver of the northern row must not add a step of 100, so the profile closes at 300.
  ExpectNear({back.south_north.records}, {{{35, 200}, {35.008333, 300}, {35.016667, 300}}});
}

TEST_F(TerrainTool, ProfileTablesAndSourceComments) {
  const std::string we =
      Write("we.txt", "# west edge, highest elevation\n138.0000 50\n138.0125 300\n138.0250 300\n");
  const std::string sn = Write("sn.txt", "35.000000 10\n35.008333 10\n");
  const ToolRun run =
      RunTool({"--profile-we", we, "--profile-sn", sn, "--source", "Test data; public domain",
               "--source", "二行目", "-o", Path("out.mdt")});
  ASSERT_EQ(run.status, 0) << run.output;
  std::ifstream in(Path("out.mdt"), std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  // Compares the whole file: source comments in the order given, markers even for empty sections,
  // and equal neighbouring steps merged. A table lists only lower edges, so the end is derived:
  // 138.025 + 0.0125 = 138.0375. The northern end is 35 + 2/120 rounded, whereas adding the
  // rounded step to 35.008333 would give 35.016666.
  EXPECT_EQ(text,
            ";Test data; public domain\n;二行目\n*H-MAP\n*G-MAP\n"
            "*WE-PROF\n138.000000,50\n138.012500,300\n138.037500,300\n"
            "*SN-PROF\n35.000000,10\n35.016667,10\n*END\n");
}

TEST_F(TerrainTool, SimplifyDropsPointsWithinTheTolerance) {
  // The middle point is 0.00005 degrees of latitude off the straight line, between 5 and 6 metres,
  // so a tolerance of 10 drops it and a tolerance of 1 keeps it.
  const std::string gmt = Write("wobbly.gmt", ">\n140 40\n140.001 40.00005\n140.002 40\n");
  ToolRun run = RunTool({"--coast", gmt, "--simplify", "10", "-o", Path("out.mdt")});
  ASSERT_EQ(run.status, 0) << run.output;
  ExpectNear(ReadBack(Path("out.mdt")).coast.lines, {{{140, 40}, {140.002, 40}}});
  run = RunTool({"--coast", gmt, "--simplify", "1", "-o", Path("out.mdt")});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(ReadBack(Path("out.mdt")).coast.lines.at(0).size(), 3u);
}

// One failing command line: why labels the case in the trace, and message is a fragment that has
// to occur somewhere in the tool's output. Both tables of failures below use it.
struct UsageCase {
  const char* why;
  std::vector<std::string> args;
  const char* message;
};

// Status 2 is for a wrong command line and status 1 for a failure while working. None of the files
// named here is created by the test, so a 2 also shows that the arguments are judged before an
// input is opened.
TEST_F(TerrainTool, BadUsageExitsWithStatus2AndSaysWhy) {
  const UsageCase cases[] = {
      {"no output", {"--coast", "x.gmt"}, "-o OUT.mdt is required"},
      {"unknown option", {"--cost", "x.gmt", "-o", "o.mdt"}, "unknown option '--cost'"},
      {"option without its value", {"-o"}, "--output: 1 required OUT.mdt missing"},
      {"three bounds",
       {"--bounds", "122,150,24", "-o", "o.mdt"},
       "--bounds wants four numbers W,E,S,N"},
      {"reversed bounds",
       {"--bounds", "150,122,24,46", "-o", "o.mdt"},
       "west 150 is not below east 122"},
      {"bounds not numbers", {"--bounds", "122,150,24,4x", "-o", "o.mdt"}, "'4x' is not a number"},
      {"negative tolerance", {"--simplify", "-1", "-o", "o.mdt"}, "0 metres or more"},
      {"grid and table together",
       {"--dem", "d.tif", "--profile-sn", "s.txt", "-o", "o.mdt"},
       "exclude each other"},
      {"two grids", {"--dem", "a.tif", "--dem", "b.tif", "-o", "o.mdt"}, "--dem is given twice"},
  };
  for (const UsageCase& c : cases) {
    SCOPED_TRACE(c.why);
    const ToolRun run = RunTool(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
  const ToolRun help = RunTool({"--help"});
  EXPECT_EQ(help.status, 0);
  // A result of 0 from rfind with start position 0 means that the output begins with this text.
  EXPECT_EQ(help.output.rfind("usage: zelkov terrain", 0), 0u) << help.output;
}

TEST_F(TerrainTool, FailuresExitWithStatus1NameFileAndLineAndKeepTheOldOutput) {
  // Stands in for the result of an earlier run. Most cases name it as their output, and its
  // contents are compared after each one.
  const std::string out = Write("out.mdt", "old contents\n");
  const std::string bad_gmt = Write("bad.gmt", "> a\n130 31\n130.5 31.5\n131 north\n");
  // Read as longitude and latitude, 139.5 is beyond the 90 degrees a latitude can reach, which is
  // how the swap can be noticed.
  const std::string swapped = Write("swapped.gmt", "> a\n35.5 139.5\n35.6 139.6\n");
  // The third edge equals the second, so this covers the boundary of the rule: edges must rise
  // strictly, and a repeated one is refused.
  const std::string bad_table = Write("bad_we.txt", "138.0 10\n138.0125 20\n138.0125 30\n");
  const std::string short_table = Write("short_we.txt", "138.0 10\n138.0125\n");
  const std::string far_table = Write("far_we.txt", "139 10\n2100e25 -1\n");
  const std::string not_vector = Write("notes.json", "{ this is not GeoJSON");
  const UsageCase cases[] = {
      {"missing input", {"--coast", Path("none.gmt"), "-o", out}, ": No such file or directory"},
      {"bad number",
       {"--coast", bad_gmt, "-o", out},
       "bad.gmt の 4 行目: 'north' は浮動小数点数ではありません"},
      {"latitude and longitude swapped",
       {"--coast", swapped, "-o", out},
       "swapped.gmt の 2 行目: '35.5 139.5' は経度と緯度として読めません"},
      {"table edges not increasing",
       {"--profile-we", bad_table, "-o", out},
       "bad_we.txt の 3 行目: 境界 138.0125 が前の境界 138.0125 より大きくありません"},
      {"table line without elevation",
       {"--profile-we", short_table, "-o", out},
       "short_we.txt の 2 行目: '138.0125' は「境界 標高」の 2 つの数ではありません"},
      {"table edge beyond any degree (it would overflow the file's millionths)",
       {"--profile-we", far_table, "-o", out},
       "far_we.txt の 2 行目: 境界 2.1e+28 は度として読めません"},
      {"not a vector file", {"--admin", not_vector, "-o", out}, "notes.json: "},
      {"not a grid", {"--dem", not_vector, "-o", out}, "notes.json: "},
      {"output folder missing", {"-o", Path("no/such/dir/out.mdt")}, "out.mdt に書き込めません: "},
  };
  for (const UsageCase& c : cases) {
    SCOPED_TRACE(c.why);
    const ToolRun run = RunTool(c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    std::ifstream in(out, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old contents\n");
  }
  // Nothing is left behind but the fixtures.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir_)) files += entry.is_regular_file();
  // The seven are out.mdt, the two .gmt files, the three tables and notes.json; none.gmt is never
  // created. A temporary file left by a failed run would raise the count. A new fixture in this
  // test changes the number.
  EXPECT_EQ(files, 7);
}

}  // namespace
}  // namespace zelkov

#endif

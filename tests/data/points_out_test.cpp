/*
 * Checks that points collected from data lines come out right as GeoJSON and CSV. Lines go through
 * CollectPoints into a PlottedPoints, which a writer turns into text; the JSON is then parsed and
 * the CSV compared as text. The precision given while collecting decides which cell surrounds a
 * code, so it shows in the corners both writers give. One test reads the CSV back as a table,
 * which ties the writer's headings, quoting and numbers to what the reader accepts.
 */
#include "data/points_out.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/data_text.h"
#include "mesh/mesh_code.h"
#include "platform/error.h"
#include "support/temp_dir.h"
#include "text/text_codec.h"

namespace zelkov {
namespace {

using Json = nlohmann::json;

// The file name matters: when the lines hold no header, the legend falls back to its stem,
// "moths".
PlottedPoints Collect(const std::vector<std::string>& lines, int precision) {
  EditorLines source(lines);
  DataReading reading;
  reading.precision = precision;
  return CollectPoints(source, "dir/moths.grd", reading);
}

TEST(CollectPoints, ThePointsAndLegendTextsOfTheRun) {
  const PlottedPoints p = Collect({"53394611", "蛾 A", "533946115.12", "蛾 B", "35.5,139.5 20"}, 2);
  // "53394611" comes before any header and opens group 1 under the file's name. "蛾 A" then takes
  // that name over instead of starting a group, while "蛾 B" follows a named group and opens group
  // 2.
  EXPECT_EQ(p.legend, (std::vector<std::string>{"蛾 A", "蛾 B"})) << "the header renames group 1";
  ASSERT_EQ(p.points.size(), 3u);
  EXPECT_EQ(p.points[1].group, 1);
  EXPECT_EQ(p.points[1].code, "533946115.12") << "the code as written";
  // The suffix .12 is the band from 1200 m to 1300 m, and its middle is kept: 12 * 100 + 50 =
  // 1250.
  EXPECT_DOUBLE_EQ(p.points[1].elevation, 1250);
  EXPECT_EQ(p.points[2].group, 2);
  EXPECT_EQ(p.points[2].code, "");
  // A position has no mesh cell, so it becomes a Point in GeoJSON and leaves the four edge columns
  // empty in CSV.
  EXPECT_FALSE(p.points[2].cell);
  EXPECT_EQ(Collect({"53394611"}, 1).legend, (std::vector<std::string>{"moths"}));
}

TEST(PointsGeoJson, ParsesBackWithTheCellsCorners) {
  const PlottedPoints p = Collect({"蛾 \"A\"", "53394611", "5339461134.12", "35.5,139.5,20"}, 14);
  // "53394611" does not reach the quarter cell: two code points and one position.
  const Json doc = Json::parse(PointsGeoJson(p));
  EXPECT_EQ(doc["type"], "FeatureCollection");
  ASSERT_EQ(doc["features"].size(), 2u);
  const Json& cell = doc["features"][0];
  EXPECT_EQ(cell["type"], "Feature");
  EXPECT_EQ(cell["geometry"]["type"], "Polygon");
  EXPECT_EQ(cell["properties"]["group"], 1);
  EXPECT_EQ(cell["properties"]["legend"], "蛾 \"A\"");
  EXPECT_EQ(cell["properties"]["code"], "5339461134.12");
  EXPECT_EQ(cell["properties"]["elevation"], 1250.0);
  double lon = 0, lat = 0, elevation = 0;
  ASSERT_TRUE(MeshToLatLon("5339461134", 14, lon, lat, elevation));
  EXPECT_NEAR(cell["properties"]["longitude"].get<double>(), lon, 1e-10);
  EXPECT_NEAR(cell["properties"]["latitude"].get<double>(), lat, 1e-10);
  // Quarter cell 5339-46-11-3-4: 7.5" x 11.25", corners counter-clockwise.
  const double s = 35 + 2 / 3.0 + 1 / 120.0 + 1 / 240.0 + 1 / 480.0;
  // Each digit adds one step. Northward, 35 + 2/3 is the south edge of 5339-46, 1/120 is row 1,
  // 1/240 the north half (3) and 1/480 the north quarter (4). Eastward the 3 adds nothing, being a
  // west half, and the 4 adds 1/320 for an east quarter.
  const double w = 139.75 + 1 / 80.0 + 1 / 320.0;
  const double corners[5][2] = {
      {w, s}, {w + 1 / 320.0, s}, {w + 1 / 320.0, s + 1 / 480.0}, {w, s + 1 / 480.0}, {w, s}};
  const Json& ring = cell["geometry"]["coordinates"][0];
  // A GeoJSON ring ends on its first position, so four corners make five entries.
  ASSERT_EQ(ring.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(ring[i][0].get<double>(), corners[i][0], 1e-10) << i;
    EXPECT_NEAR(ring[i][1].get<double>(), corners[i][1], 1e-10) << i;
  }
  const Json& point = doc["features"][1];
  // Comparing parsed values ignores member order and spacing. The longitude comes first here,
  // although the data line gives the latitude first.
  EXPECT_EQ(point["geometry"], Json::parse(R"({"type":"Point","coordinates":[139.5,35.5]})"));
  EXPECT_TRUE(point["properties"]["code"].is_null());
  EXPECT_EQ(point["properties"]["elevation"], 20.0);
}

TEST(PointsGeoJson, NoElevationIsNullAndGroupsCanBeLeftOut) {
  // The code has no suffix, so there is no elevation to write; the key stays, with null. The false
  // drops both the group number and its legend.
  const Json doc = Json::parse(PointsGeoJson(Collect({"53394611"}, 1), false));
  const Json& props = doc["features"][0]["properties"];
  EXPECT_TRUE(props["elevation"].is_null());
  EXPECT_FALSE(props.contains("group"));
  EXPECT_FALSE(props.contains("legend"));
}

TEST(PointsCsv, OneRowPerPointWithQuotedTexts) {
  // At precision 10 the code keeps its eight digits, but the cell is the second-order one,
  // 5339-46: 35.6667 to 35.75 north and 139.75 to 139.875 east, with its centre at 35.7083,
  // 139.8125.
  const std::string csv = PointsCsv(Collect({"蛾, \"A\"", "53394611", "35.5 139.5"}, 10));
  // The leading bytes are the UTF-8 byte order mark, by which spreadsheets recognise the encoding.
  // Quotes inside a quoted field are doubled.
  EXPECT_EQ(csv,
            "\xEF\xBB\xBFgroup,legend,code,longitude,latitude,elevation,south,west,north,east\r\n"
            "1,\"蛾, \"\"A\"\"\",53394611,139.8125,35.7083333333,,35.6666666667,139.75,35.75,"
            "139.875\r\n"
            "1,\"蛾, \"\"A\"\"\",,139.5,35.5,,,,,\r\n");
}

// The points a points CSV gives when read back as a table.
PlottedPoints ReadBack(const std::string& csv, int precision) {
  DataEditor editor;
  LoadDataText(editor, csv);
  EditorLines source(editor.Lines);
  DataReading reading;
  reading.format = DataFormat::kTable;
  reading.precision = precision;
  // The CSV also has a "group" column, which holds numbers. Naming "legend" brings the group texts
  // back instead.
  reading.columns.group = "legend";
  return CollectPoints(source, "points.csv", reading);
}

TEST(PointsCsv, ReadsBackAsTheSamePointsAsASpreadsheetWouldSaveIt) {
  // "53380529.30" would come back from a spreadsheet as 53380529.3, 350 m
  // instead of 3,050: the code is bare and the elevation in its column. The
  // largest elevations read back as they were written.
  const std::vector<std::string> lines = {"=cmd|' /C calc'!A0", "53380529.30", "53394611.12",
                                          "35.5 139.5 100000", "35.6 139.6 -100000"};
  EditorLines source(lines);
  DataReading reading;
  reading.precision = 1;
  const PlottedPoints p = CollectPoints(source, "moths.grd", reading);
  const std::string csv = PointsCsv(p);
  // A spreadsheet evaluates a cell that starts with "=", so the legend gets an apostrophe in
  // front, which makes it text.
  EXPECT_NE(csv.find("\r\n1,\"'=cmd|' /C calc'!A0\",53380529,"), std::string::npos)
      << "a formula as text, the bare code\n"
      << csv;
  const PlottedPoints back = ReadBack(csv, 1);
  ASSERT_EQ(back.points.size(), p.points.size());
  for (std::size_t i = 0; i < p.points.size(); ++i) {
    EXPECT_NEAR(back.points[i].lon, p.points[i].lon, 1e-9) << i;
    EXPECT_NEAR(back.points[i].lat, p.points[i].lat, 1e-9) << i;
    // Elevations must match exactly, unlike the coordinates, which are written with a limited
    // number of decimals.
    EXPECT_EQ(back.points[i].elevation, p.points[i].elevation) << i;
  }
  EXPECT_EQ(back.points[0].elevation, 3050);
  EXPECT_EQ(back.points[2].elevation, 100000);
  EXPECT_EQ(back.legend[0], "=cmd|' /C calc'!A0") << "the apostrophe that kept it text goes";
}

TEST(PointsOut, NeverWritesInfinityOrNotANumber) {
  PlottedPoints p;
  p.legend = {"x"};
  // Built by hand because the reader refuses elevations beyond 100000 m. These lie near the
  // largest double, about 1.8e308, so multiplying by ten to round them would already give
  // infinity.
  p.points.push_back({1, "", 139.5, 35.5, 1e308, std::nullopt});
  p.points.push_back({1, "", 139.5, 35.5, -1.7e308, std::nullopt});
  const std::string csv = PointsCsv(p);
  const std::string json = PointsGeoJson(p);
  for (const std::string& text : {csv, json}) {
    EXPECT_EQ(text.find("inf"), std::string::npos) << text;
    EXPECT_EQ(text.find("nan"), std::string::npos) << text;
  }
  EXPECT_NE(csv.find(",1e+308,"), std::string::npos) << csv;
  EXPECT_EQ(Json::parse(json)["features"][0]["properties"]["elevation"], 1e308);
}

TEST(WritePointsFile, TheNameChoosesTheFormat) {
  TempDir dir;
  const PlottedPoints p = Collect({"53394611"}, 1);
  WritePointsFile(p, dir.Path("a.geojson"));
  // The capitals check that the extension is matched without regard to case.
  WritePointsFile(p, dir.Path("a.CSV"));
  // Comparing bytes also holds the file to the CSV's "\r\n", which a text-mode write on Windows
  // would turn into "\r\r\n".
  EXPECT_EQ(ReadFileBytes(dir.Path("a.geojson")), PointsGeoJson(p));
  EXPECT_EQ(ReadFileBytes(dir.Path("a.CSV")), PointsCsv(p));
  EXPECT_THROW(WritePointsFile(p, dir.Path("a.png")), UserError);
}

}  // namespace
}  // namespace zelkov

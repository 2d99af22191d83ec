#include "basemap/terrain_index.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "basemap/base_map.h"
#include "basemap/terrain_writer.h"
#include "geometry/page_layout.h"
#include "platform/error.h"
#include "support/expect_throw.h"
#include "support/sheet_bounds.h"
#include "support/temp_dir.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

// The lines of a text, numbered from 1, with the byte each starts at.
struct Line {
  std::uint64_t offset;
  std::string text;
};
std::vector<Line> Lines(const std::string& text) {
  std::vector<Line> lines{{0, ""}};  // line 0 stands for "before the first"
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t stop = text.find('\n', start);
    lines.push_back({start, text.substr(start, stop - start)});
    start = stop + 1;
  }
  return lines;
}

// The segments of a plan section, each as its two ends in either order.
using Segment = std::tuple<double, double, double, double>;
class SegmentSink : public TerrainSink {
 public:
  std::multiset<Segment> segments;
  long long records = 0;
  void Record(double lon, double lat) override {
    ++records;
    if (lon == 0) {
      lifted_ = true;
      return;
    }
    if (!lifted_) {
      Segment s{last_lon_, last_lat_, lon, lat};
      if (std::tie(lon, lat) < std::tie(last_lon_, last_lat_)) s = {lon, lat, last_lon_, last_lat_};
      segments.insert(s);
    }
    lifted_ = false;
    last_lon_ = lon, last_lat_ = lat;
  }
  void SectionEnd() override { lifted_ = true; }

 private:
  bool lifted_ = true;
  double last_lon_ = 0, last_lat_ = 0;
};

// A long coastline, two islands far apart and one boundary.
const std::vector<GeoPoint> kLongLine = {{130.0, 33.0}, {130.1, 33.0}, {130.2, 33.1}, {130.3, 33.1},
                                         {130.4, 33.2}, {130.5, 33.2}, {130.6, 33.3}, {130.7, 33.3},
                                         {130.8, 33.4}, {130.9, 33.4}};
const std::vector<GeoPoint> kNorthIsland = {
    {141.0, 43.0}, {141.1, 43.0}, {141.0, 43.1}, {141.0, 43.0}};
const std::vector<GeoPoint> kSouthIsland = {
    {127.7, 26.2}, {127.8, 26.2}, {127.7, 26.3}, {127.7, 26.2}};
const std::vector<GeoPoint> kBoundary = {{135.0, 35.0}, {135.2, 35.3}};

std::string IndexedFile(const std::vector<std::vector<GeoPoint>>& coast) {
  std::ostringstream out;
  TerrainWriterOptions options;
  options.index = true;
  options.stretch_points = 4;
  TerrainWriter writer(out, options);
  writer.Comment("a test");
  writer.Begin(TerrainWriter::Section::kCoast);
  for (const auto& line : coast) writer.AddPolyline(line);
  writer.Begin(TerrainWriter::Section::kAdmin);
  writer.AddPolyline(kBoundary);
  writer.Begin(TerrainWriter::Section::kWestEast);
  writer.WriteProfile({{130, 131, 132}, {100, 200}});
  writer.Finish();
  return out.str();
}

SegmentSink ReadCoast(const std::string& path, GeoBounds within = {}) {
  SegmentSink coast;
  const WantedSection wanted[] = {{kCoastMarker, &coast, within}};
  ReadTerrainFile(path, wanted);
  return coast;
}

TEST(TerrainIndex, WriterCutsLinesIntoStretchesTheIndexFindsAndTheDrawingIsTheSame) {
  TempDir dir;
  const std::vector<std::vector<GeoPoint>> coast = {kNorthIsland, kLongLine, kSouthIsland};
  const std::string indexed = dir.Write("indexed.mdt", IndexedFile(coast));
  const auto index = ReadTerrainIndex(indexed);
  ASSERT_TRUE(index);
  ASSERT_EQ(index->sections.size(), 2u);
  EXPECT_EQ(index->sections[0].marker, kCoastMarker);
  EXPECT_EQ(index->sections[1].marker, kAdminMarker);

  // Every stretch starts at a pen lift, by byte and by line, and its box
  // holds every point up to the next stretch; each section ends at the next
  // marker.
  const std::vector<Line> lines = Lines(ReadFileBytes(indexed));
  for (const IndexedSection& section : index->sections) {
    ASSERT_FALSE(section.stretches.empty()) << section.marker;
    EXPECT_EQ(lines.at(section.end_line).offset, section.end_offset);
    EXPECT_TRUE(lines.at(section.end_line).text.starts_with('*'));
    for (std::size_t i = 0; i < section.stretches.size(); ++i) {
      const TerrainStretch& s = section.stretches[i];
      EXPECT_EQ(lines.at(s.line).offset, s.offset);
      EXPECT_EQ(lines.at(s.line).text, "0,0");
      const long long end =
          i + 1 < section.stretches.size() ? section.stretches[i + 1].line : section.end_line;
      for (long long n = s.line + 1; n < end; ++n) {
        const std::string& text = lines.at(n).text;
        if (text == "0,0") continue;
        const auto comma = text.find(',');
        EXPECT_TRUE(
            s.box.Contains({std::stod(text.substr(0, comma)), std::stod(text.substr(comma + 1))}))
            << "line " << n;
      }
    }
  }
  // Ten points in pieces of four that share their ends: three pieces, and
  // the same nine segments as the line written whole.
  TempDir plain_dir;
  std::ostringstream plain;
  TerrainWriter writer(plain, {});
  writer.Begin(TerrainWriter::Section::kCoast);
  for (const auto& line : coast) writer.AddPolyline(line);
  writer.Finish();
  const std::string whole = plain_dir.Write("whole.mdt", plain.str());
  EXPECT_EQ(ReadCoast(indexed).segments, ReadCoast(whole).segments);
  EXPECT_FALSE(ReadTerrainIndex(whole));
}

TEST(TerrainIndex, ABoundedReadTakesOnlyTheStretchesThatComeIntoTheBox) {
  TempDir dir;
  const std::string path =
      dir.Write("indexed.mdt", IndexedFile({kNorthIsland, kLongLine, kSouthIsland}));
  // Only the north island comes into this box: its ring is all the coast
  // section gives, with the pen lift before it.
  const SegmentSink north = ReadCoast(path, {140.9, 141.2, 42.9, 43.2});
  EXPECT_EQ(north.records, 5);
  EXPECT_EQ(north.segments.size(), 3u);
  // A box touching the last piece of the long line only at its end point
  // takes that piece.
  const SegmentSink touch = ReadCoast(path, {130.9, 131.0, 33.4, 33.5});
  EXPECT_EQ(touch.records, 5);
  // The profile, not indexed, is read whole after the jumps.
  std::vector<double> steps;
  struct ProfileSink : TerrainSink {
    std::vector<double>& steps;
    explicit ProfileSink(std::vector<double>& s) : steps(s) {}
    void Record(double first, double) override { steps.push_back(first); }
    void SectionEnd() override {}
  } profile(steps);
  SegmentSink coast;
  const WantedSection wanted[] = {{kCoastMarker, &coast, {0, 1, 0, 1}},
                                  {kWestEastMarker, &profile}};
  ReadTerrainFile(path, wanted);
  EXPECT_EQ(coast.records, 0);
  EXPECT_EQ(steps, (std::vector<double>{130, 131, 132}));
}

TEST(TerrainIndex, SkipsPassOverStretchesNotWantedOrOutsideTheBox) {
  // Coast: stretches at lines 2, 10, 20 and 30, ending at line 40 (the
  // boundary marker); boundaries: one stretch at line 41, ending at 50.
  TerrainIndex index;
  index.sections.push_back({std::string(kCoastMarker),
                            {{100, 2, {130, 131, 33, 34}},
                             {200, 10, {131, 132, 33, 34}},
                             {300, 20, {140, 141, 40, 41}},
                             {400, 30, {130, 131, 33, 34}}},
                            500,
                            40});
  index.sections.push_back({std::string(kAdminMarker), {{510, 41, {135, 136, 35, 36}}}, 600, 50});
  TerrainSink* any = nullptr;
  const struct {
    const char* why;
    std::vector<WantedSection> wanted;
    std::vector<TerrainSkip> skips;
  } cases[] = {
      {"everything wanted everywhere", {{kCoastMarker, any}, {kAdminMarker, any}}, {}},
      {"sections not wanted are passed over whole", {}, {{1, 500, 40}, {40, 600, 50}}},
      {"neighbouring stretches outside join one jump; one inside stays",
       {{kCoastMarker, any, {135, 136, 35, 36}}, {kAdminMarker, any, {135, 136, 35, 36}}},
       {{1, 500, 40}}},
      {"a stretch in the middle",
       {{kCoastMarker, any, {140.5, 140.6, 40.5, 40.6}}},
       {{1, 300, 20}, {29, 500, 40}, {40, 600, 50}}},
      {"a box touching a stretch's edge within a millionth keeps it",
       {{kCoastMarker, any, {132.0000005, 133, 33, 34}}},
       {{1, 200, 10}, {19, 500, 40}, {40, 600, 50}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SkipsFor(index, c.wanted), c.skips) << c.why;
  }
}

TEST(TerrainIndex, AnIndexThatDoesNotFitTheFileIsNotUsed) {
  TempDir dir;
  const std::string good = IndexedFile({kLongLine});
  const std::size_t at = good.rfind(";index at ");
  const struct {
    const char* why;
    std::string text;
  } cases[] = {
      {"no index", good.substr(0, good.find(";index "))},
      {"a body edited after indexing (one byte more)", "\n" + good},
      {"the last line points beyond the file", good.substr(0, at) + ";index at 99999999\n"},
      {"a stretch line that does not parse",
       good.substr(0, good.find(";index ")) + ";index *H-MAP 1 10 3\n;x\n" + good.substr(at)},
      {"no line end at the end", good.substr(0, good.size() - 1)},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(ReadTerrainIndex(dir.Write("bad.mdt", c.text))) << c.why;
  }
  EXPECT_TRUE(ReadTerrainIndex(dir.Write("good.mdt", good)));
}

TEST(TerrainIndex, AJumpThatLandsOffAPenLiftStopsTheReadingNamingTheLine) {
  // The index says the second polyline starts at line 6, which is a point.
  const std::string body =
      "*H-MAP\n0,0\n130.0,33.0\n130.1,33.0\n0,0\n140.0,40.0\n140.1,40.0\n*END\n";
  TerrainIndex index;
  index.sections.push_back({std::string(kCoastMarker),
                            {{7, 2, {130, 130.1, 33, 33}}, {37, 6, {140, 140.1, 40, 40}}},
                            59,
                            8});
  TempDir dir;
  const std::string path = dir.Write("stale.mdt", body + TerrainIndexText(index, body.size()));
  ASSERT_TRUE(ReadTerrainIndex(path));
  EXPECT_THROW_MSG(
      ReadCoast(path, {139, 141, 39, 41}), UserError,
      testing::AllOf(testing::HasSubstr("stale.mdt の 6 行目"), testing::HasSubstr("索引")));
}

// The detailed bundled file drawn with its index and with the index cut off
// gives the same pixels, on sheets whose bounds cut through its stretches.
TEST(TerrainIndex, ZoomedSheetsDrawTheSameAsFromTheWholeFile) {
  const std::string detailed = std::string(ZELKOV_DATA) + "/" + kDetailedTerrainName;
  const std::string text = ReadFileBytes(detailed);
  ASSERT_FALSE(text.empty()) << detailed;
  TempDir dir;
  const std::string whole = dir.Write("whole.mdt", text.substr(0, text.find("*END\n") + 5));
  ASSERT_TRUE(ReadTerrainIndex(detailed));
  ASSERT_FALSE(ReadTerrainIndex(whole));
  const struct {
    const char* name;
    MapType type;
    int width;
    double west, east, south, north;
  } sheets[] = {
      {"Boso plan", MapType::kPlan, 2480, 139.7, 140.9, 34.9, 35.8},
      {"Seto Inland Sea three-view", MapType::kThreeView, 1750, 132.5, 134.5, 33.8, 34.8},
      {"Tsugaru Strait plan", MapType::kPlan, 1240, 139.8, 141.6, 40.9, 41.8},
  };
  auto draw = [](const auto& sheet, const std::string& path) {
    MainForm form;
    InitializeVariables(form);
    MapState& s = form.state;
    s.MapsType = sheet.type;
    s.SheetWidth = sheet.width;
    s.MScale = 0;
    s.WLat = s.WLon = 30;
    s.WEle = 1000;
    s.GH2 = 4000;
    SetBounds(s, sheet.west, sheet.east, sheet.south, sheet.north);
    form.board.EditMapFile = path;
    form.board.WithAdmin = true;
    ReplaceMaps(s, false, form.layers);
    DrawBaseMap(form);
    return form.layers.CanvasM.Pixels().Pixels();
  };
  for (const auto& sheet : sheets) {
    SCOPED_TRACE(sheet.name);
    EXPECT_TRUE(draw(sheet, detailed) == draw(sheet, whole));
  }
}

}  // namespace
}  // namespace zelkov

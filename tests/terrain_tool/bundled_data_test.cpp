// The bundled data of data/ stays what scripts/make-data makes of the source
// data, byte for byte, and reads as Japan.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "basemap/terrain_index.h"
#include "basemap/terrain_reader.h"
#include "basemap/terrain_writer.h"
#include "support/temp_dir.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

// Checks the stored terrain maps and the sample from two sides. Where the converter is built and
// the source data is present, it runs the conversion again into a scratch folder and compares the
// results with the stored files. Independently of that, it reads the stored files themselves:
// terrain sections go through counting sinks whose totals, bounds and summits must match fixed
// figures, and the sample is parsed line by line. New source data therefore means new stored files
// and new figures here.
const fs::path kData = ZELKOV_DATA;
const char* const kTerrainName = "三面図日本全国.mdt";
const char* const kDetailedName = "三面図日本全国詳細.mdt";

#ifdef ZELKOV_TERRAIN_TOOL

std::string Quote(const std::string& s) {
  std::string q = "'";
  // A single quote cannot be escaped inside single quotes, so it closes the string, adds an
  // escaped quote and opens the string again: a'b becomes 'a'\''b'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

int RunShell(const std::string& command) {
  const int status = std::system(command.c_str());
  // The exit code sits inside a wait status and has to be unpacked; -1 stands for a shell that was
  // ended by a signal or could not be started.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const fs::path kShared = ZELKOV_SHARED_DATA;

class BundledData : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kShared / "coast_h.txt"))
      GTEST_SKIP() << "no source data at " << kShared.string();
    dir_ = fs::temp_directory_path() / ("zelkov_bundled_data_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // GoogleTest calls TearDown even after SetUp has skipped, and dir_ is then still empty because
    // the skip returns before it is set.
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(BundledData, MakeDataRebuildsTheCommittedFilesByteForByte) {
  const std::string command =
      "bash " + Quote(std::string(ZELKOV_SOURCE_ROOT) + "/scripts/make-data") + " --tool " +
      Quote(ZELKOV_TERRAIN_TOOL) + " --source " + Quote(kShared.string()) + " --out " +
      Quote(dir_.string()) + " >/dev/null";
  ASSERT_EQ(RunShell(command), 0) << command;
  for (const char* name : {kTerrainName, kDetailedName, "ZKSample.grd"}) {
    SCOPED_TRACE(name);
    const std::string committed = ReadFileBytes(kData / name), rebuilt = ReadFileBytes(dir_ / name);
    // ReadFileBytes gives an empty string for an unreadable file, so without this check two
    // missing files would count as equal.
    ASSERT_FALSE(committed.empty()) << (kData / name).string() << " is missing";
    // Comparing inside EXPECT_TRUE keeps a failure from printing both files in full, as EXPECT_EQ
    // would.
    EXPECT_TRUE(committed == rebuilt)
        << "data/" << name << " differs from what scripts/make-data makes; "
        << "run scripts/make-data and commit the result";
  }
}

TEST_F(BundledData, ProfileTablesGiveTheSameProfilesAsTheGrid) {
  const fs::path out = dir_ / "tables.mdt";
  const std::string command = Quote(ZELKOV_TERRAIN_TOOL) + " --profile-we " +
                              Quote((kShared / "profile_we.txt").string()) + " --profile-sn " +
                              Quote((kShared / "profile_sn.txt").string()) +
                              " --bounds 122,150,24,46 -o " + Quote(out.string()) + " >/dev/null";
  ASSERT_EQ(RunShell(command), 0) << command;
  const std::string committed = ReadFileBytes(kData / kTerrainName);
  // Takes everything from the first profile marker to the end of the file. Only this tail is
  // compared, since the run above is given no coast or boundaries. If the marker were missing,
  // substr would throw and fail the test.
  const std::string profiles = committed.substr(committed.find("*WE-PROF\n"));
  EXPECT_TRUE(ReadFileBytes(out).ends_with(profiles));
}

#else

TEST(BundledData, NeedsTheTerrainTool) {
  GTEST_SKIP() << "zelkov-terrain is not built (GDAL was not found)";
}

#endif

// Counts what the base map would draw from each section.
class Census : public TerrainSink {
 public:
  long long polylines = 0, points = 0;
  bool all_inside = true;
  GeoPoint highest{0, -1e9};
  explicit Census(GeoBounds box) : box_(box) {}
  void Record(double first, double second) override {
    // A zero in the first value lifts the pen. The polyline is counted at the next point, so
    // repeated lifts or one at the end of a section add none.
    if (first == 0) {
      lifted_ = true;
      return;
    }
    if (lifted_) ++polylines;
    lifted_ = false;
    ++points;
    all_inside = all_inside && box_.Contains({first, second});
    // In a profile the second value is an elevation, so this finds the summit. The strict
    // comparison keeps the first of equal heights, which is the west or south edge of the highest
    // step and not its far end.
    if (second > highest.lat) highest = {first, second};
  }
  void SectionEnd() override {}

 private:
  GeoBounds box_;
  bool lifted_ = true;
};

// These tests need only the stored files. Their suite has its own name because GoogleTest does not
// allow TEST and TEST_F to share one.
TEST(BundledDataFiles, TerrainFileHoldsJapanInsideItsBounds) {
  const GeoBounds plan{122, 150, 24, 46};
  // For the profiles the box holds the position range first and then the elevation range in
  // metres, matching the order of the values in a record.
  Census coast(plan), admin(plan), west_east({122, 150, -100, 4000}),
      south_north({24, 46, -100, 4000});
  const WantedSection wanted[] = {{kCoastMarker, &coast},
                                  {kAdminMarker, &admin},
                                  {kWestEastMarker, &west_east},
                                  {kSouthNorthMarker, &south_north}};
  ReadTerrainFile((kData / kTerrainName).string(), wanted);
  // GSHHG high resolution level 1 and the Natural Earth prefecture lines,
  // every point of the sources kept.
  EXPECT_EQ(coast.polylines, 5109);
  EXPECT_EQ(coast.points, 61173);
  EXPECT_EQ(admin.polylines, 86);
  EXPECT_EQ(admin.points, 2897);
  EXPECT_TRUE(coast.all_inside);
  EXPECT_TRUE(admin.all_inside);
  // Each profile is one staircase from bound to bound, highest at Mt Fuji's
  // column (138.725-138.7375 E) and row (35.358333-35.366667 N).
  EXPECT_EQ(west_east.polylines, 1);
  EXPECT_EQ(south_north.polylines, 1);
  EXPECT_TRUE(west_east.all_inside);
  EXPECT_TRUE(south_north.all_inside);
  EXPECT_EQ(west_east.highest, (GeoPoint{138.725, 3650}));
  EXPECT_EQ(south_north.highest, (GeoPoint{35.358333, 3650}));
}

// The detailed file: GSHHG full resolution in pieces of at most 512 points
// (each sharing its first point with the end of the piece before), the same
// boundaries and profiles, and an index.
TEST(BundledDataFiles, DetailedFileHoldsTheFullCoastAndTheSameRest) {
  const GeoBounds plan{122, 150, 24, 46};
  Census coast(plan), admin(plan), west_east({122, 150, -100, 4000}),
      south_north({24, 46, -100, 4000});
  const WantedSection wanted[] = {{kCoastMarker, &coast},
                                  {kAdminMarker, &admin},
                                  {kWestEastMarker, &west_east},
                                  {kSouthNorthMarker, &south_north}};
  ReadTerrainFile((kData / kDetailedName).string(), wanted);
  EXPECT_EQ(coast.polylines, 5984);
  // Cutting 5587 source lines into 5984 pieces repeats 5984 - 5587 = 397 points, so the file holds
  // 347433 points, of which 347036 are distinct positions in the source lines.
  EXPECT_EQ(coast.points - (coast.polylines - 5587), 347036) << "the source's points, once each";
  EXPECT_EQ(admin.points, 2897);
  EXPECT_EQ(west_east.highest, (GeoPoint{138.725, 3650}));
  EXPECT_EQ(south_north.highest, (GeoPoint{35.358333, 3650}));
  EXPECT_TRUE(coast.all_inside);
  EXPECT_TRUE(ReadTerrainIndex((kData / kDetailedName).string()));
}

TEST(BundledDataFiles, SampleHasThreeJapaneseGroupsOfMeshCodes) {
  std::ifstream in(kData / "ZKSample.grd", std::ios::binary);
  std::string line;
  std::vector<std::string> headers;
  std::vector<int> points;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find(';'));
    if (line.size() <= 2) continue;
    // The bytes of a Japanese name lie outside '0' to '9' whether char is signed or not, so such a
    // line opens a group.
    if (line[0] < '0' || line[0] > '9') {
      headers.push_back(line);
      // Grows in step with headers, so the last count belongs to the latest group.
      points.push_back(0);
      continue;
    }
    ASSERT_FALSE(points.empty()) << "a point before the first group: " << line;
    // Eight digits of a third-order mesh code, "." and the two-digit band.
    ASSERT_EQ(line.size(), 11u) << line;
    EXPECT_TRUE(std::all_of(line.begin(), line.begin() + 8, [](char c) {
      return c >= '0' && c <= '9';
    })) << line;
    EXPECT_EQ(line[8], '.') << line;
    ++points.back();
  }
  EXPECT_EQ(headers, (std::vector<std::string>{"高山帯（2500m以上）", "山地帯（1500〜2500m）",
                                               "沿岸低地（200m未満）"}));
  EXPECT_EQ(points, (std::vector<int>{120, 150, 150}));
}

}  // namespace
}  // namespace zelkov

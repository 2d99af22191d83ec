/*
 * Checks how the program picks between the bundled coastline file and the detailed one. The first
 * test lays out sheets of many extents and widths and compares the yes-or-no answer, and the
 * ground covered by a pixel, with worked values. The second builds a small folder tree on disk and
 * checks which path is picked for each way of naming a terrain file. Its last part deletes the
 * detailed file, so it has to run after the table of names.
 */
#include "basemap/terrain_choice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "geometry/page_layout.h"
#include "support/sheet_bounds.h"
#include "support/temp_dir.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

// The sheet widths of the board's presets.
constexpr int kW800 = 800, kA6 = 1240, kA5 = 1750, kA4 = 2480;

// Takes the bounds as south, north, west, east, while SetBounds wants west and east first.
// ReplaceMaps comes last because the frame edges the tests read, MapLeft and MapRight, follow from
// the type, width and bounds set before it.
MainForm LaidOut(MapType type, int width, double south, double north, double west, double east) {
  MainForm form;
  InitializeVariables(form);
  MapState& s = form.state;
  s.MapsType = type;
  s.SheetWidth = width;
  SetBounds(s, west, east, south, north);
  ReplaceMaps(s, true, form.layers);
  return form;
}

// The cases on 800 px bracket the switch: about 125 m a pixel takes the detailed coast, about 155
// m does not. The 1.3 degrees that give 155 m at 35.5 N shrink with the cosine of the latitude to
// about 135 m at 45 N, which is fine enough again.
TEST(TerrainChoice, TheScaleOfThePlanMapChoosesTheCoastline) {
  const struct {
    const char* why;
    MapType type;
    int width;
    double south, north, west, east;
    CoastDetail detail;
    bool detailed;
  } cases[] = {
      {"all Japan on A5", MapType::kThreeView, kA5, 24, 46, 122, 150, CoastDetail::kAuto, false},
      {"all Japan on A4", MapType::kPlan, kA4, 24, 46, 122, 150, CoastDetail::kAuto, false},
      {"Kanto on A6, about 290 m a pixel", MapType::kThreeView, kA6, 34, 37, 137, 141,
       CoastDetail::kAuto, false},
      {"Tohoku on 800 px", MapType::kThreeView, kW800, 37, 41.5, 139, 142.2, CoastDetail::kAuto,
       false},
      {"Boso on A4, about 45 m a pixel", MapType::kPlan, kA4, 34.9, 35.8, 139.7, 140.9,
       CoastDetail::kAuto, true},
      {"the Seto Inland Sea on A4", MapType::kPlan, kA4, 33.8, 34.8, 132.5, 134.5,
       CoastDetail::kAuto, true},
      {"one degree on 800 px, about 125 m a pixel", MapType::kPlan, kW800, 35, 36, 139.5, 140.5,
       CoastDetail::kAuto, true},
      {"two degrees on 800 px, about 250 m a pixel", MapType::kPlan, kW800, 35, 36.6, 139, 141,
       CoastDetail::kAuto, false},
      {"1.3 degrees on 800 px at 35.5 N, about 155 m a pixel", MapType::kPlan, kW800, 35, 36, 139.5,
       140.8, CoastDetail::kAuto, false},
      {"the same span at 45 N covers less ground", MapType::kPlan, kW800, 44.5, 45.5, 141.3, 142.6,
       CoastDetail::kAuto, true},
      {"the profiles alone have no plan map", MapType::kProfiles, kA4, 34.9, 35.8, 139.7, 140.9,
       CoastDetail::kAuto, false},
      {"normal keeps the bundled coast on a fine sheet", MapType::kPlan, kA4, 34.9, 35.8, 139.7,
       140.9, CoastDetail::kNormal, false},
      {"fine takes the detailed coast for all Japan", MapType::kThreeView, kA5, 24, 46, 122, 150,
       CoastDetail::kFine, true},
      {"a code the settings file made up is auto", MapType::kPlan, kA4, 34.9, 35.8, 139.7, 140.9,
       FromCode<CoastDetail>(7), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const MainForm form = LaidOut(c.type, c.width, c.south, c.north, c.west, c.east);
    const MapState& s = form.state;
    EXPECT_EQ(WantsDetailedCoast(s, c.detail), c.detailed) << PlanMetresPerPixel(s) << " m";
    // A sheet of profiles alone has no plan width to divide by, so only its choice is checked.
    if (!ShowsPlan(c.type)) continue;
    // The ground across the plan map at its middle latitude over its width.
    const double middle = (c.south + c.north) / 2 * std::numbers::pi / 180;
    // A degree of longitude is 111319.49 m at the equator. For Boso, 1.2 degrees at 35.35 N come
    // to about 109 km.
    const double across = (c.east - c.west) * 111319.49 * std::cos(middle);
    EXPECT_NEAR(PlanMetresPerPixel(s), across / (s.MapRight - s.MapLeft),
                0.01 * PlanMetresPerPixel(s));
  }
}

// Only the bundled Japan file, by whatever name the settings give it, is
// swapped for the detailed one; a file of the user's is drawn as it is.
TEST(TerrainChoice, OnlyTheBundledFileGivesWayToTheDetailedOne) {
  TempDir root;
  const fs::path data = root.path() / "share";
  const fs::path mine = root.path() / "mine";
  fs::create_directories(data);
  fs::create_directories(mine);
  const std::string bundled = (data / kBundledTerrainName).string();
  const std::string detailed = (data / kDetailedTerrainName).string();
  root.Write("share/" + std::string(kBundledTerrainName), "*END\n");
  root.Write("share/" + std::string(kDetailedTerrainName), "*END\n");
  // Same file name and same contents as the bundled file, so only its location can tell the two
  // apart.
  const std::string copy = root.Write("mine/" + std::string(kBundledTerrainName), "*END\n");
  // Here the name differs but the file is the same, so comparing names would not be enough.
  fs::create_symlink(bundled, mine / "link.mdt");

  const struct {
    const char* why;
    std::string name;
    std::string read;
  } cases[] = {
      {"the default name, found in the data folder", kBundledTerrainName, detailed},
      {"its full path", bundled, detailed},
      {"a Windows path found by its last component",
       std::string("C:\\地図\\") + kBundledTerrainName, detailed},
      {"a link to it", (mine / "link.mdt").string(), detailed},
      {"a copy of the user's is the user's", copy, copy},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    MainForm form = LaidOut(MapType::kPlan, kA4, 34.9, 35.8, 139.7, 140.9);
    form.data_dir = data.string();
    // This folder is never created, so no terrain file can turn up beside the settings file.
    form.state.IniFileName = (root.path() / "nowhere" / "zelkov_m.ini").string();
    form.board.EditMapFile = c.name;
    const TerrainChoice choice = ChooseTerrainFile(form);
    EXPECT_EQ(choice.path, c.read);
    EXPECT_EQ(choice.detailed, c.read == detailed);
    EXPECT_EQ(choice.warning, "");
    // The sheet of all Japan keeps the bundled file.
    MainForm national = LaidOut(MapType::kPlan, kA4, 24, 46, 122, 150);
    national.data_dir = form.data_dir;
    national.state.IniFileName = form.state.IniFileName;
    national.board.EditMapFile = c.name;
    EXPECT_FALSE(ChooseTerrainFile(national).detailed);
  }

  // Without the detailed file the bundled one is drawn, and the user is told.
  fs::remove(detailed);
  MainForm form = LaidOut(MapType::kPlan, kA4, 34.9, 35.8, 139.7, 140.9);
  form.data_dir = data.string();
  form.board.EditMapFile = kBundledTerrainName;
  const TerrainChoice choice = ChooseTerrainFile(form);
  EXPECT_EQ(choice.path, bundled);
  EXPECT_FALSE(choice.detailed);
  // Looks only for the missing file's name, which leaves the wording of the warning free to
  // change.
  EXPECT_NE(choice.warning.find(kDetailedTerrainName), std::string::npos);
}

}  // namespace
}  // namespace zelkov

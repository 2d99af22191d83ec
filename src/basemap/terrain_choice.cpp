/*
 * Picks the terrain file for a sheet. The name on the board is resolved to a path first; only when
 * that is the bundled map and the sheet wants the finer coast is the detailed file looked for.
 */
#include "basemap/terrain_choice.h"

#include <cmath>
#include <filesystem>
#include <numbers>
#include <system_error>

#include "geometry/projection.h"
#include "platform/file_lookup.h"
#include "text/catalogue.h"

namespace zelkov {
namespace {

// Along the equator of the WGS 84 ellipsoid.
constexpr double kMetresPerDegree = 6378137.0 * std::numbers::pi / 180;

}  // namespace

double PlanMetresPerPixel(const MapState& s) {
  const double middle = (s.GY1 + s.GY2) / 2;
  // ScaleX counts pixels per degree of longitude: at 60 degrees a degree spans about 55,660 m, so
  // 500 pixels give about 111 m each.
  return kMetresPerDegree * std::cos(DegToRad(middle)) / s.ScaleX;
}

bool WantsDetailedCoast(const MapState& s, CoastDetail detail) {
  switch (detail) {
    case CoastDetail::kNormal:
      return false;
    case CoastDetail::kFine:
      return true;
    default:
      return ShowsPlan(s.MapsType) && s.ScaleX > 0 &&
             PlanMetresPerPixel(s) < kDetailedCoastMetresPerPixel;
  }
}

TerrainChoice ChooseTerrainFile(const MainForm& form) {
  namespace fs = std::filesystem;
  TerrainChoice choice{UserFilePath(form.board.EditMapFile, form.state.IniFileName, form.data_dir),
                       false, ""};
  if (form.data_dir.empty()) return choice;
  std::error_code ec;
  const fs::path folder(form.data_dir);
  // Compares the files themselves, so another spelling or a link matches too; with ec passed, a
  // missing file gives false instead of throwing.
  if (!fs::equivalent(choice.path, folder / kBundledTerrainName, ec)) return choice;
  if (!WantsDetailedCoast(form.state, form.board.Detail)) return choice;
  const fs::path detailed = folder / kDetailedTerrainName;
  if (!fs::is_regular_file(detailed, ec)) {
    choice.warning = Tr("詳細な地形図 {} が見つかりません: {} の海岸線で描きました",
                        detailed.string(), kBundledTerrainName);
    return choice;
  }
  return {detailed.string(), true, ""};
}

}  // namespace zelkov

#pragma once
#include <string>

#include "model/main_form.h"

namespace zelkov {

// The bundled terrain files of the data folder: the Japan file the settings
// name by default, and the same map with the full-resolution coastline.
inline constexpr const char* kBundledTerrainName = "三面図日本全国.mdt";
inline constexpr const char* kDetailedTerrainName = "三面図日本全国詳細.mdt";

// Below this many metres of ground to a pixel of the plan map the bundled
// coastline's straight facets begin to show, and the detailed one is drawn.
inline constexpr double kDetailedCoastMetresPerPixel = 150;

// Metres of ground a pixel of the plan map covers at its middle latitude
// (Mercator keeps the scale the same in both directions there). The layout
// must have run.
double PlanMetresPerPixel(const MapState& s);

// Whether the sheet is drawn with the detailed coastline: always with kFine,
// never with kNormal, and otherwise when the sheet has a plan map finer than
// kDetailedCoastMetresPerPixel.
bool WantsDetailedCoast(const MapState& s, CoastDetail detail);

struct TerrainChoice {
  std::string path;       // the file the base map reads
  bool detailed = false;  // the detailed file in place of the bundled one
  std::string warning;    // why the detailed file was wanted and not used
};

// The terrain file a base map of the sheet reads: the file board.EditMapFile
// names (looked up as ResolveUserFile says), except that where it is the
// bundled Japan file, whatever the name it is given by, and the sheet wants
// the detailed coastline, the detailed file beside it. When that file is
// missing the bundled one is read, with a warning.
TerrainChoice ChooseTerrainFile(const MainForm& form);

}  // namespace zelkov

#pragma once
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "basemap/terrain_writer.h"
#include "platform/command_line.h"

namespace zelkov {

// The help text, made from the option table.
std::string TerrainToolHelp();

struct TerrainToolOptions {
  std::vector<std::string> coast_files;
  std::vector<std::string> admin_files;
  std::optional<std::string> dem_file;
  std::optional<std::string> profile_we_file;
  std::optional<std::string> profile_sn_file;
  std::optional<GeoBounds> bounds;
  double simplify_metres = 0;
  bool index = false;
  std::vector<std::string> sources;
  std::string output;
  bool help = false;
};

// Throws UsageError.
TerrainToolOptions ParseTerrainToolOptions(std::span<const std::string> args);

// Builds the terrain file the options describe; reports what it wrote on
// `out`. The file is written under a temporary name beside the target and
// renamed over it at the end, so a failure never leaves half a file. Throws
// UserError naming the file at fault.
void BuildTerrainFile(const TerrainToolOptions& options, std::ostream& out);

// The whole program: 0 on success, 1 on a failure, 2 on bad usage; messages
// go to `err`.
int RunTerrainTool(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace zelkov

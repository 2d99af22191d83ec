// The option parser of `zelkov terrain` (ParseTerrainToolOptions), the input
// split into arguments at NUL and newline. Oracle: an accepted command line
// has an output file, bounds of finite numbers with west below east and
// south below north within -90 to 90, a finite tolerance of 0 or more, and
// not both a grid and profile tables.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "terrain_tool/terrain_tool.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> args =
      zelkov::fuzz::SplitArguments(zelkov::fuzz::AsText(data, size));
  zelkov::TerrainToolOptions o;
  try {
    o = zelkov::ParseTerrainToolOptions(args);
  } catch (const zelkov::UsageError&) {
    return 0;
  }
  if (o.help) return 0;
  if (o.output.empty()) zelkov::fuzz::Fail("a command line without an output was accepted");
  if (o.bounds) {
    const zelkov::GeoBounds& b = *o.bounds;
    if (!std::isfinite(b.west) || !std::isfinite(b.east) || !std::isfinite(b.south) ||
        !std::isfinite(b.north) || !(b.west < b.east) || !(b.south < b.north) || b.south < -90 ||
        b.north > 90) {
      zelkov::fuzz::Fail("bounds that are no box were accepted");
    }
  }
  if (!std::isfinite(o.simplify_metres) || o.simplify_metres < 0) {
    zelkov::fuzz::Fail("a tolerance that is no distance was accepted");
  }
  if (o.dem_file && (o.profile_we_file || o.profile_sn_file)) {
    zelkov::fuzz::Fail("a grid and profile tables were accepted together");
  }
  return 0;
}

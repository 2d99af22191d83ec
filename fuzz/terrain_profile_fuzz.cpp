// The terrain tool's reader of profile tables (ReadProfileTable) on
// arbitrary bytes. Byte 0 chooses the profile (west-east in 1/80 degree
// columns, south-north in 1/120 degree rows) and whether it is cut to
// Japan's box; the rest is the table. Oracle: the profile has one edge more
// than elevations, its edges increase and lie in the box; written by the
// terrain writer, it reads back as a staircase over the same edges (to the
// millionth of a degree) with the elevations rounded to metres.
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include "basemap/terrain_profile.h"
#include "terrain_support.h"
#include "terrain_tool/profile_input.h"
#include "text/number_conv.h"

namespace {

using zelkov::fuzz::Fail;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const std::string path = zelkov::fuzz::ScratchPath("profile.txt");
  zelkov::fuzz::WriteScratch(path, zelkov::fuzz::AsText(data + 1, size - 1));
  const bool west_east = data[0] & 1, cut = data[0] & 2;
  const zelkov::GeoBounds box = cut ? zelkov::fuzz::kJapan : zelkov::GeoBounds{};
  const double lo = west_east ? box.west : box.south, hi = west_east ? box.east : box.north;

  zelkov::Profile profile;
  try {
    profile = zelkov::ReadProfileTable(
        path, west_east ? zelkov::kProfileColumnsPerDegree : zelkov::kProfileRowsPerDegree, lo, hi);
  } catch (const zelkov::UserError& e) {
    zelkov::fuzz::CheckNamesFile(e, path);
    return 0;
  }
  const std::size_t n = profile.elevations.size();
  if (n == 0 ? !profile.edges.empty() : profile.edges.size() != n + 1) {
    Fail("a profile without one edge more than elevations");
  }
  for (std::size_t i = 0; i < profile.edges.size(); ++i) {
    const double e = profile.edges[i];
    if (!std::isfinite(e) || e < lo || e > hi) Fail("an edge outside the bounds");
    if (i > 0 && !(e > profile.edges[i - 1])) Fail("edges that do not increase");
  }

  std::ostringstream file;
  zelkov::TerrainWriterOptions options;
  if (cut) options.bounds = box;
  zelkov::TerrainWriter writer(file, options);
  const auto section = west_east ? zelkov::TerrainWriter::Section::kWestEast
                                 : zelkov::TerrainWriter::Section::kSouthNorth;
  writer.Begin(section);
  writer.WriteProfile(profile);
  writer.Finish();

  zelkov::fuzz::ReadSection read[4];
  zelkov::fuzz::ReadBack(file.str(), read);
  const zelkov::fuzz::ReadSection& got = read[west_east ? 2 : 3];
  if (n == 0) {
    if (!got.pieces.empty()) Fail("an empty profile reads back with records");
    return 0;
  }
  if (got.pieces.size() != 1 || got.Points() != writer.Counts(section).points) {
    Fail("the profile reads back with other records than were written");
  }
  // Each record stands at an edge, in order, with the elevation of the step
  // it starts (the last one: of the step it ends), where the edges lie
  // further apart than the file's millionths can blur.
  for (std::size_t i = 1; i <= n; ++i) {
    if (profile.edges[i] - profile.edges[i - 1] <= 3e-6) return 0;
  }
  const auto& records = got.pieces[0];
  std::size_t step = 0;
  for (std::size_t r = 0; r < records.size(); ++r) {
    const bool last = r + 1 == records.size();
    while (step <= n && !(std::abs(profile.edges[step] - records[r].lon) <= 1.5e-6)) ++step;
    if (step > n) Fail("a record stands at no edge of the profile");
    if (last != (step == n)) Fail("the last record is not at the last edge");
    const int z = zelkov::RoundHalfEven(profile.elevations[last ? n - 1 : step]);
    if (records[r].lat != z) Fail("a record reads back with another elevation");
    ++step;
  }
  return 0;
}

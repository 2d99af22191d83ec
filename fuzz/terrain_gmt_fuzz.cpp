// The terrain tool's reader of GMT multi-segment text (IsGmtText,
// ReadGmtText) on arbitrary bytes. Byte 0 chooses the section the polylines
// go to, clipping to Japan's box and simplification; the rest is the file.
// Oracle: every point read is a longitude and latitude; the polylines, as
// the terrain writer writes them, read back as the same pieces and points
// (to the millionth of a degree the file keeps), inside the box when
// clipped.
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "terrain_support.h"
#include "terrain_tool/polyline_input.h"

namespace {

using zelkov::GeoPoint;
using zelkov::fuzz::Fail;

bool Near(GeoPoint a, GeoPoint b) {
  // Rounding to millionths, and a point of longitude 0 moved off it.
  return std::abs(a.lon - b.lon) <= 1.5e-6 && std::abs(a.lat - b.lat) <= 1e-6;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const std::string path = zelkov::fuzz::ScratchPath("coast.gmt");
  zelkov::fuzz::WriteScratch(path, zelkov::fuzz::AsText(data + 1, size - 1));
  const bool admin = data[0] & 1, clip = data[0] & 2, simplify = data[0] & 4;

  std::vector<std::vector<GeoPoint>> lines;
  try {
    zelkov::IsGmtText(path);
    zelkov::ReadGmtText(path, [&](std::span<const GeoPoint> line) {
      if (line.empty()) Fail("an empty polyline was handed on");
      for (const GeoPoint p : line) {
        if (!(std::abs(p.lat) <= 90) || !(std::abs(p.lon) <= 360)) {
          Fail("a point is no longitude and latitude");
        }
      }
      lines.emplace_back(line.begin(), line.end());
    });
  } catch (const zelkov::UserError& e) {
    zelkov::fuzz::CheckNamesFile(e, path);
  }

  std::ostringstream file;
  zelkov::TerrainWriterOptions options;
  if (clip) options.bounds = zelkov::fuzz::kJapan;
  if (simplify) options.simplify_metres = 500;
  zelkov::TerrainWriter writer(file, options);
  const auto section =
      admin ? zelkov::TerrainWriter::Section::kAdmin : zelkov::TerrainWriter::Section::kCoast;
  writer.Begin(section);
  for (const auto& line : lines) writer.AddPolyline(line);
  writer.Finish();

  zelkov::fuzz::ReadSection read[4];
  zelkov::fuzz::ReadBack(file.str(), read);
  const zelkov::fuzz::ReadSection& got = read[admin ? 1 : 0];
  const zelkov::TerrainSectionCounts& counts = writer.Counts(section);
  if (static_cast<long long>(got.pieces.size()) != counts.polylines ||
      got.Points() != counts.points) {
    Fail("the file reads back with other counts than were written");
  }
  if (clip) {
    const zelkov::GeoBounds& box = zelkov::fuzz::kJapan;
    for (const auto& piece : got.pieces) {
      for (const GeoPoint p : piece) {
        if (!box.Contains(p)) Fail("a clipped point reads back outside the box");
      }
    }
  } else if (!simplify) {
    std::size_t k = 0;
    for (const auto& line : lines) {
      if (line.size() < 2) continue;
      if (k >= got.pieces.size() || got.pieces[k].size() != line.size()) {
        Fail("a polyline reads back with other points");
      }
      for (std::size_t i = 0; i < line.size(); ++i) {
        if (!Near(got.pieces[k][i], line[i])) Fail("a point reads back elsewhere");
      }
      ++k;
    }
  }
  return 0;
}

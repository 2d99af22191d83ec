#pragma once
// What the terrain tool's targets share: the terrain file their readers'
// output is written as, read back.
#include <memory>
#include <string>
#include <vector>

#include "basemap/terrain_lines.h"
#include "basemap/terrain_reader.h"
#include "basemap/terrain_writer.h"
#include "fuzz_support.h"
#include "platform/error.h"

namespace zelkov::fuzz {

// Japan's box, which the targets clip to when the input asks for bounds.
inline constexpr GeoBounds kJapan{122, 150, 24, 46};

// The records of one section of a terrain file, each run after a pen lift
// being one piece; a profile is one piece.
struct ReadSection : TerrainSink {
  std::vector<std::vector<GeoPoint>> pieces;
  bool lifted = true;
  void Record(double first, double second) override {
    if (first == 0) {
      lifted = true;
      return;
    }
    if (lifted) pieces.emplace_back();
    lifted = false;
    pieces.back().push_back({first, second});
  }
  void SectionEnd() override { lifted = true; }
  long long Points() const {
    long long n = 0;
    for (const auto& p : pieces) n += static_cast<long long>(p.size());
    return n;
  }
};

// Reads a terrain file's text back, every section into its sink, in small
// blocks (a megabyte a run would cost more than the rest). A file the writer
// made must read without a message.
inline void ReadBack(const std::string& text, ReadSection (&sections)[4]) {
  LineReader lines(std::make_unique<Pieces>(text, 1u << 16, 1), "written.mdt",
                   {TerrainLines::kMaxLineLength, CrCrLf::kOneLineEnd, 4096});
  const WantedSection wanted[] = {{kCoastMarker, &sections[0]},
                                  {kAdminMarker, &sections[1]},
                                  {kWestEastMarker, &sections[2]},
                                  {kSouthNorthMarker, &sections[3]}};
  try {
    if (!ReadTerrainFile(lines, wanted)) Fail("the written file has no sections");
  } catch (const UserError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    Fail("the written terrain file does not read back");
  }
}

// A message of a reader names the file, and the line where it has one.
inline void CheckNamesFile(const UserError& e, const std::string& path) {
  if (!std::string_view(e.what()).starts_with(path)) Fail("a message does not name the file");
}

}  // namespace zelkov::fuzz

#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "basemap/geo_box.h"
#include "basemap/terrain_reader.h"

namespace zelkov {

// Where the polylines of a terrain file lie, so that a drawing of part of the
// map reads only the polylines that come into it. The converter writes it
// after "*END" as comment lines, which every reader of the format passes
// over, and its last line tells where it starts:
//
//   ;index *H-MAP <stretches> <end byte> <end line>
//   ;<byte> <line> <west> <east> <south> <north>      one line a stretch
//   ...
//   ;index at <byte of the first ;index line>
//
// A stretch is a run of whole polylines, each opened by its pen lift "0,0",
// from its byte and line up to the next stretch or the line that ends the
// section; the box holds every point of it, in millionths of a degree.
struct TerrainStretch {
  std::uint64_t offset = 0;
  long long line = 0;
  GeoBounds box;
};

struct IndexedSection {
  std::string marker;
  std::vector<TerrainStretch> stretches;
  std::uint64_t end_offset = 0;  // the line that ends the section
  long long end_line = 0;
};

struct TerrainIndex {
  std::vector<IndexedSection> sections;  // in the order of the file
};

// The index as text, to be written at byte `at` of the file.
std::string TerrainIndexText(const TerrainIndex& index, std::uint64_t at);

// The index at the end of a terrain file. Nothing when the file is no
// regular file, carries no index, or carries one that does not fit it: the
// file is then read whole, as any terrain file can be.
std::optional<TerrainIndex> ReadTerrainIndex(const std::string& path);

// The jumps that pass over every stretch the drawing does without: all of a
// section it does not want, and in a wanted one each stretch whose box does
// not meet the section's `within` box. In file order.
std::vector<TerrainSkip> SkipsFor(const TerrainIndex& index, std::span<const WantedSection> wanted);

}  // namespace zelkov

#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "basemap/geo_box.h"
#include "platform/parallel.h"
#include "text/line_reader.h"

namespace zelkov {

// The markers of the terrain map file (.mdt), in the order the sections must
// appear.
inline constexpr std::string_view kCoastMarker = "*H-MAP";
inline constexpr std::string_view kAdminMarker = "*G-MAP";
inline constexpr std::string_view kWestEastMarker = "*WE-PROF";
inline constexpr std::string_view kSouthNorthMarker = "*SN-PROF";
inline constexpr std::string_view kEndMarker = "*END";

// The drawing action of one wanted section.
struct TerrainSink {
  virtual ~TerrainSink() = default;
  // One record: (longitude, latitude) in plan sections, (position, elevation)
  // in profiles. A first number of 0 (also -0) is a pen lift; the sink decides
  // what that means. Records without numbers repeat the last pair.
  virtual void Record(double first, double second) = 0;
  virtual void SectionEnd() = 0;
};

struct WantedSection {
  std::string_view marker;
  TerrainSink* sink;
  // What the sink draws of a polyline (a run between pen lifts) whose points
  // all lie outside this box is nothing: a reading that knows where the
  // polylines lie may leave such ones out.
  GeoBounds within = {};
};

// A jump of the reading: after line `after_line` it goes on at byte
// `offset`, which starts line `line`. The lines passed over are those of
// polylines the sinks would draw nothing of, so the drawing is the same.
struct TerrainSkip {
  long long after_line = 0;
  std::uint64_t offset = 0;
  long long line = 0;
  friend bool operator==(const TerrainSkip&, const TerrainSkip&) = default;
};

// Reads the terrain map file once from its first line to its last, handing
// each record of a wanted section to that section's sink, in constant memory.
// `wanted` lists the sections of the current view in their fixed order.
//
// Returns whether the file held any marker line at all: a file without one
// (of another kind, or whose markers cannot be read) draws nothing.
//
// Throws UserError "<path>: <reason>" when the file cannot be opened or read,
// and "<path> の <n> 行目: '<text>' は浮動小数点数ではありません" on a number
// that does not convert; what the sinks received before stays theirs. The file
// is closed however the reading ends.
//
// A file with an index (terrain_index.h) is read only where the wanted
// sections' polylines come into their `within` boxes. With an executor of
// more than one thread, the file is read and its numbers converted on a
// thread of its own while the sinks take what it read so far on the calling
// thread.
bool ReadTerrainFile(const std::string& path, std::span<const WantedSection> wanted,
                     const Executor& executor = ProcessExecutor());
// The same from a file already opened, read from where `lines` stands: a pipe
// can be opened only once. The reading takes the jumps `skips` (in file
// order) where the source can move; after each, the line it lands on must be
// a pen lift or begin with "*", or the index they came from does not fit the
// file: UserError "<path> の <n> 行目: ...".
bool ReadTerrainFile(LineReader& lines, std::span<const WantedSection> wanted,
                     std::span<const TerrainSkip> skips = {},
                     const Executor& executor = ProcessExecutor());

}  // namespace zelkov

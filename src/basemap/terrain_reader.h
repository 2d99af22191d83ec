#pragma once
#include <span>
#include <string>
#include <string_view>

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
bool ReadTerrainFile(const std::string& path, std::span<const WantedSection> wanted);
// The same from a file already opened, read from where `lines` stands: a pipe
// can be opened only once.
bool ReadTerrainFile(LineReader& lines, std::span<const WantedSection> wanted);

}  // namespace zelkov

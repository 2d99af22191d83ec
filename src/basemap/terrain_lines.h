#pragma once
#include <cstddef>
#include <string>

#include "text/line_reader.h"

namespace zelkov {

// The lines of a terrain map file, or of another text whose meaning is all in
// ASCII, as bytes of whatever 8-bit code page it was written in. CR CR LF
// ends one line. A UTF-8 byte-order mark is skipped; a file that starts with
// a UTF-16 one is refused. The file is closed when the lines go away.
class TerrainLines : public LineReader {
 public:
  // The longest line accepted, without its end.
  static constexpr std::size_t kMaxLineLength = std::size_t{1} << 20;

  // Blocks read from a file with an index: the reading jumps from stretch
  // to stretch, and the bytes read past the end of one are read for nothing.
  static constexpr std::size_t kIndexedBlockBytes = std::size_t{64} << 10;

  // Throws UserError "<path>: <reason>" when the file cannot be opened or
  // holds UTF-16.
  explicit TerrainLines(const std::string& path,
                        std::size_t block_bytes = LineRules{0, CrCrLf::kOneLineEnd}.block_bytes);
};

}  // namespace zelkov

/*
 * Opens a terrain file under its own line rules; the base class is constructed first, so the
 * encoding can be tested in the body.
 */
#include "basemap/terrain_lines.h"

#include "platform/error.h"
#include "text/catalogue.h"

namespace zelkov {

TerrainLines::TerrainLines(const std::string& path, std::size_t block_bytes)
    : LineReader(path, LineRules{kMaxLineLength, CrCrLf::kOneLineEnd, block_bytes}) {
  if (Encoding() == TextEncoding::kUtf16Le || Encoding() == TextEncoding::kUtf16Be) {
    throw UserError(
        Tr("{} は UTF-16 で書かれています: UTF-8 か Shift_JIS で保存し直してください", path));
  }
}

}  // namespace zelkov

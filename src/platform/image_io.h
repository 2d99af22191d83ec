#pragma once
#include <string>

#include "platform/raster.h"

namespace zelkov {

// Writes the raster as a 24-bit RGB PNG with zlib level 0-9. A file that
// cannot be written throws UserError naming it.
void WritePng(const Raster& raster, const std::string& path, int compression_level = 6);

// Reads a PNG or BMP file into a raster. A file that is neither, or is
// damaged, throws UserError naming it. A picture whose raster and decoder
// buffers together would take more than kMaxImageBytes is refused before
// anything is allocated.
Raster ReadImage(const std::string& path);

inline constexpr long long kMaxImagePixels = 1LL << 28;
inline constexpr long long kMaxImageBytes = 4 * kMaxImagePixels;  // 1 GiB

}  // namespace zelkov

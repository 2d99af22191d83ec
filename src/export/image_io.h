#pragma once
#include <cstdint>
#include <string>

#include "draw/raster.h"
#include "export/png_encoder.h"

namespace zelkov {

// Writes the raster as a 24-bit RGB PNG with zlib level 0-9. A file that
// cannot be written throws UserError naming it.
void WritePng(const Raster& raster, const std::string& path, int compression_level = 6);

// The same for a picture given row by row, so that it need not exist as one
// raster; `rows` is called from several threads (see RgbRowSource). A
// resolution other than 0 is written as the pHYs chunk. With `reuse`, the
// bands of another picture are taken where its rows are the same (see
// EncodePng).
void WritePng(int width, int height, const RgbRowSource& rows, const std::string& path,
              int compression_level, Executor& executor = ProcessExecutor(),
              std::uint32_t pixels_per_metre = 0, const PngReuse& reuse = {});

// The bands WritePng deflates the picture `rows` gives in, to be reused.
PngBands KeepPngBands(int width, int height, const RgbRowSource& rows, int compression_level,
                      Executor& executor);

// The red, green and blue bytes of `count` pixels; with `mask`, of each
// pixel ANDed with the pixel of `mask` at its place.
void ToRgb(const Color* pixels, int count, std::uint8_t* rgb);
void ToRgbAnd(const Color* pixels, const Color* mask, int count, std::uint8_t* rgb);

// Reads a PNG or BMP file into a raster. A file that is neither, or is
// damaged, throws UserError naming it. A picture whose raster and decoder
// buffers together would take more than kMaxImageBytes is refused before
// anything is allocated.
Raster ReadImage(const std::string& path);

inline constexpr long long kMaxImagePixels = 1LL << 28;
inline constexpr long long kMaxImageBytes = 4 * kMaxImagePixels;  // 1 GiB

}  // namespace zelkov

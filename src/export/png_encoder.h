#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/parallel.h"

namespace zelkov {

// Fills `rgb` with the 3 * width bytes of row y: red, green, blue per pixel.
// It is called from several threads at once, and a row may be asked for
// more than once.
using RgbRowSource = std::function<void(int y, std::uint8_t* rgb)>;

// Takes the encoded file in pieces, in order.
using ByteSink = std::function<void(const std::uint8_t* data, std::size_t size)>;

// How each row is prepared for deflate (the PNG filter types).
enum class PngFilter : std::uint8_t { kNone = 0, kSub = 1, kUp = 2 };

// Encodes a width x height 24-bit RGB PNG, not interlaced, at zlib level
// 0-9 with one filter for every row. The rows are compressed in bands on
// the executor's threads, each band primed with the 32 KiB that precede it, and joined
// into one zlib stream; the bands end on byte boundaries with an empty
// stored block, as parallel gzip tools do. Width and height must be at
// least 1. A `pixels_per_metre` other than 0 is written in a pHYs chunk,
// the same both ways. Throws UserError when zlib fails.
void EncodePng(int width, int height, const RgbRowSource& rows, int level, PngFilter filter,
               const ByteSink& write, Executor& executor, std::uint32_t pixels_per_metre = 0);

}  // namespace zelkov

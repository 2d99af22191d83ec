#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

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

class PngBands;

// What a picture may take from another: its bands, and for each row of the
// picture whether it may differ from the other's row (nonzero).
struct PngReuse {
  const PngBands* same = nullptr;
  const std::vector<std::uint8_t>* differs = nullptr;
};

// Encodes a width x height 24-bit RGB PNG, not interlaced, at zlib level
// 0-9 with one filter for every row. The rows are compressed in bands on
// the executor's threads, each band primed with the 32 KiB that precede it,
// and joined into one zlib stream; the bands end on byte boundaries with an
// empty stored block, as parallel gzip tools do. A `pixels_per_metre` other
// than 0 is written in a pHYs chunk, the same both ways. A band of
// `reuse.same` (of this size, level and filter) whose rows and the 32 KiB
// before them hold no row that differs is taken as it is, without asking
// `rows` for its rows: deflate is deterministic, so the bytes are those it
// would make again. Width and height must be at least 1. Throws UserError
// when zlib fails.
void EncodePng(int width, int height, const RgbRowSource& rows, int level, PngFilter filter,
               const ByteSink& write, Executor& executor, std::uint32_t pixels_per_metre = 0,
               const PngReuse& reuse = {});

// The deflated bands of one picture, kept so that pictures of its size that
// differ from it in a few rows need not deflate the rest again: the sheets
// of an atlas over one base map.
class PngBands {
 public:
  PngBands(int width, int height, const RgbRowSource& rows, int level, PngFilter filter,
           Executor& executor);
  ~PngBands();
  PngBands(PngBands&&) noexcept;
  PngBands& operator=(PngBands&&) noexcept;

  struct Band;

 private:
  friend void EncodePng(int, int, const RgbRowSource&, int, PngFilter, const ByteSink&, Executor&,
                        std::uint32_t, const PngReuse&);
  int width_, height_, level_;
  PngFilter filter_;
  std::vector<Band> bands_;
};

}  // namespace zelkov

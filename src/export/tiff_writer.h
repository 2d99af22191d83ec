#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "export/png_encoder.h"
#include "platform/parallel.h"

namespace zelkov {

// The colours a TIFF holds: red, green and blue, or the four inks, black in
// K alone (every grey is K; see CmykOf).
enum class TiffColours { kRgb, kCmyk };

struct TiffOptions {
  double dots_per_inch = 300;
  TiffColours colours = TiffColours::kRgb;
};

// The ink of one RGB colour without a colour profile: K = 1 - max(R, G, B),
// the other three what is left of each colour, so that black and every grey
// are K alone: {C, M, Y, K}, 0-255 each.
struct Cmyk {
  std::uint8_t c, m, y, k;
  bool operator==(const Cmyk&) const = default;
};
Cmyk CmykOf(std::uint8_t r, std::uint8_t g, std::uint8_t b);

// A width x height picture given row by row as an 8-bit baseline TIFF
// through libtiff: one image, LZW without a predictor, strips of about
// 64 KiB compressed in bands on the executor's threads (the same bytes on
// any number of them), the resolution in dots per inch, RGB or CMYK.
// Returns the file's bytes. Throws UserError with libtiff's reason when it
// fails.
std::vector<std::uint8_t> EncodeTiff(int width, int height, const RgbRowSource& rows,
                                     const TiffOptions& options,
                                     Executor& executor = ProcessExecutor());

// The same written to `path` through a temporary file beside it (standard
// output for "-"); a failure leaves an existing file as it was and throws
// UserError naming `path` and the reason.
void SaveTiff(int width, int height, const RgbRowSource& rows, const TiffOptions& options,
              const std::string& path, Executor& executor = ProcessExecutor());

}  // namespace zelkov

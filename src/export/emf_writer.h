#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "draw/raster.h"
#include "platform/parallel.h"

namespace zelkov {

// Enhanced metafile (EMF) of one sheet, written by hand: a header,
// StretchDIBits records for the layers, and the end record. Each layer is
// drawn 1:1 over the whole picture with the SRCAND raster operation, in the
// order given, so that played onto white the metafile shows the layers ANDed
// together. A layer of at most 256 colours is one bottom-up
// device-independent bitmap of 8 bits per pixel with its palette; any other
// is cut into bands of rows, one record each, of 8 bits with a palette of
// its own where the band's rows have at most 256 colours and of 24 bits
// where they have more.
//
// The picture is the size of the first layer at 96 dpi: bounds in pixels,
// frame in 0.01 mm; the reference device is a 1920 x 1440 px screen of
// 508 x 381 mm. Every layer must have that size. Given a resolution in
// pixels per millimetre, the frame is the picture's size at it and the
// reference device is 508 x 381 mm of that resolution.

inline constexpr std::uint32_t kEmrHeader = 1;
inline constexpr std::uint32_t kEmrEof = 14;
inline constexpr std::uint32_t kEmrStretchDiBits = 81;
inline constexpr std::uint32_t kSrcAnd = 0x008800C6;

// A layer read a row at a time, so that one made from others (two layers
// ANDed) need not exist as a whole: row(y, scratch) returns the pixels of row
// y, its own or made in `scratch`, which holds `width` pixels. Rows are asked
// for on several threads at once, and each row twice.
struct EmfLayer {
  int width = 0, height = 0;
  std::function<const Color*(int y, Color* scratch)> row;
};
EmfLayer LayerOf(const Raster& raster);

// Bytes the metafile of these layers takes.
std::uint64_t EmfSize(std::span<const Raster* const> layers,
                      Executor& executor = ProcessExecutor());

// Hands the metafile to `write` in pieces, in order. Throws UserError for no
// layers, an empty one, layers of different sizes, or a metafile beyond the
// format's 4 GiB.
// Its colours are counted and its rows packed on the executor's threads.
void WriteEmf(std::span<const Raster* const> layers,
              const std::function<void(const std::uint8_t* data, std::size_t size)>& write,
              Executor& executor = ProcessExecutor());

// Writes the metafile to `path` through a temporary file beside it that
// replaces the file only once complete; a failure leaves an existing file as
// it was and throws UserError naming `path` and the reason.
void SaveEmf(std::span<const Raster* const> layers, const std::string& path,
             Executor& executor = ProcessExecutor());
void SaveEmf(std::span<const EmfLayer> layers, const std::string& path,
             Executor& executor = ProcessExecutor(), double pixels_per_mm = 0);

}  // namespace zelkov

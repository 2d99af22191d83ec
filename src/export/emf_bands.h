#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "export/emf_writer.h"

namespace zelkov {

// Rows one thread converts or scans at a time.
inline constexpr int kEmfRowsPerTask = 64;
inline constexpr std::uint32_t kStretchDiBitsFixedSize = 80;
inline constexpr std::uint32_t kBitmapInfoHeaderSize = 40;

// Up to 256 colours with their indices, in a small open-addressed table.
class EmfPalette {
 public:
  // False once a 257th colour turns up.
  bool Add(Color c);
  // The colour's index, or -1 when it is not in the palette.
  int Find(Color c) const;
  const std::vector<Color>& colors() const { return colors_; }

 private:
  static constexpr std::size_t kSlots = 1024;
  static std::size_t Slot(Color c) { return (c * 2654435761u >> 16) % kSlots; }
  std::vector<std::uint32_t> keys_ = std::vector<std::uint32_t>(kSlots, 0);
  std::vector<std::uint8_t> indices_ = std::vector<std::uint8_t>(kSlots, 0);
  std::vector<Color> colors_;
};

// One StretchDIBits record: the pixels of columns [x1, x2) of rows
// [first_row, end_row) of a layer, at 8 bits a pixel with `palette` or at
// 24. A colour not in the palette is stored as entry `stand_in` (white: a
// later record holds that pixel).
struct DibPlan {
  std::size_t layer = 0;
  int x1 = 0, x2 = 0;
  int first_row = 0, end_row = 0;
  std::optional<EmfPalette> palette;
  std::uint8_t stand_in = 0;
  std::uint64_t stride = 0;
  std::uint64_t bmi_size = 0;
  std::uint64_t bits_size = 0;
  std::uint64_t RecordSize() const;
};

// The records of one layer, appended to `plans`. A layer of at most 256
// colours is one bitmap with its palette in the order the colours first
// turn up from the top. Any other is the 256 commonest colours in one
// bitmap, with the pixels of the others (as white there) in small 24-bit
// records over them, of the tiles of 64 x 64 pixels that hold them, while
// those records are small; otherwise the smaller of that and bands of rows,
// each of as many rows as share a palette of their own, and 24 bits for
// rows of more than 256 colours. Either keeps
// every pixel, ANDed onto white or painted over, and a sheet a few colours
// over 256 stays at 8 bits a pixel. The rows are scanned on the executor's
// threads, in chunks that depend on the layer alone, so the file does too.
void PlanLayer(const EmfLayer& layer, std::size_t index, std::vector<DibPlan>& plans,
               Executor& executor);

}  // namespace zelkov

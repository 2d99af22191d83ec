/*
 * Writes raster layers of equal size as an enhanced metafile: a header, one bitmap record for each
 * plan, and an end record. All records are planned before the first byte goes out, because the
 * header states the file's size and record count. The plans then fix the order of the output,
 * while rows are converted in parallel and passed to the write callback in sequence. Layers are
 * combined by AND in the order given, so white in one leaves the picture below it as it is.
 */
#include "export/emf_writer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "export/emf_bands.h"
#include "platform/atomic_file.h"
#include "platform/error.h"
#include "platform/parallel.h"
#include "text/catalogue.h"

namespace zelkov {
namespace {

// Reference device: a 96 dpi screen whose millimetre size is whole.
constexpr std::int32_t kDevicePixelsX = 1920, kDevicePixelsY = 1440;
// 508 mm is 20 inches and 381 mm is 15, so 1920 and 1440 pixels both come to exactly 96 an inch.
constexpr std::int32_t kDeviceMmX = 508, kDeviceMmY = 381;
constexpr std::int32_t kPelsPerMeter = 3780;  // 96 dpi

constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr std::uint32_t kEmfVersion = 0x00010000;
// The header with both extensions (pixel format, micrometre size).
constexpr std::uint32_t kHeaderSize = 108;
constexpr std::uint32_t kEofSize = 20;
constexpr std::uint32_t kDibRgbColors = 0;
constexpr std::uint32_t kBiRgb = 0;

constexpr int kRowsPerTask = kEmfRowsPerTask;

class Bytes {
 public:
  void U32(std::uint32_t v) {
    // Low byte first on any host: 0x464D4520 goes out as 20 45 4D 46.
    for (int i = 0; i < 4; ++i) data_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  void U16(std::uint16_t v) {
    data_.push_back(static_cast<std::uint8_t>(v));
    data_.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void Rect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    I32(left);
    I32(top);
    I32(right);
    I32(bottom);
  }
  const std::vector<std::uint8_t>& data() const { return data_; }

 private:
  std::vector<std::uint8_t> data_;
};

// One header serves all layers and takes its size from the first, so every layer has to match it.
void CheckLayers(std::span<const EmfLayer> layers) {
  if (layers.empty()) throw UserError(Tr("EMF に書く画像がありません"));
  const EmfLayer& first = layers.front();
  for (const EmfLayer& r : layers) {
    if (r.width <= 0 || r.height <= 0 || r.width != first.width || r.height != first.height) {
      throw UserError(Tr("EMF の層は空でなく同じ大きさでなければなりません（{} × {} と {} × {}）",
                         first.width, first.height, r.width, r.height));
    }
  }
}

// Has to count exactly what WriteWith puts out, since the header states this sum as the file's
// size.
std::uint64_t TotalSize(const std::vector<DibPlan>& plans) {
  std::uint64_t total = kHeaderSize + kEofSize;
  for (const DibPlan& p : plans) total += p.RecordSize();
  return total;
}

// The reference device and the frame: a 96 dpi screen, or, for a picture
// of a printed size, a device of the picture's resolution as many
// millimetres wide as the screen.
struct EmfDevice {
  std::int32_t pixels_x = kDevicePixelsX, pixels_y = kDevicePixelsY;
  std::int32_t pels_per_meter = kPelsPerMeter;
  double pixels_per_mm = 0;  // 0: the 96 dpi screen

  explicit EmfDevice(double resolution) : pixels_per_mm(resolution) {
    if (pixels_per_mm <= 0) return;
    // At 11.811 pixels a millimetre (300 dpi) this gives a device of 6000 x 4500 pixels and 11811
    // pixels a metre.
    pixels_x = static_cast<std::int32_t>(std::lround(kDeviceMmX * pixels_per_mm));
    pixels_y = static_cast<std::int32_t>(std::lround(kDeviceMmY * pixels_per_mm));
    pels_per_meter = static_cast<std::int32_t>(std::lround(pixels_per_mm * 1000));
  }

  // Frame edge in 0.01 mm of a picture `pixels` wide, inclusive.
  std::int32_t FrameEdge(int pixels) const {
    if (pixels_per_mm <= 0) {
      // Adding 48, half the divisor, rounds to nearest: 96 pixels give 2540, and the inclusive
      // edge is 2539. The product is taken in 64 bits because it outgrows 32 from about 845,000
      // pixels.
      return static_cast<std::int32_t>((static_cast<std::int64_t>(pixels) * 2540 + 48) / 96) - 1;
    }
    return static_cast<std::int32_t>(std::lround(pixels * 100 / pixels_per_mm)) - 1;
  }
};

// The fields written here add up to kHeaderSize; adding or dropping one without changing that
// constant would put every later record at the wrong place.
Bytes Header(int w, int h, std::uint64_t total, std::uint32_t records, const EmfDevice& device) {
  Bytes b;
  b.U32(kEmrHeader);
  b.U32(kHeaderSize);
  b.Rect(0, 0, w - 1, h - 1);
  b.Rect(0, 0, device.FrameEdge(w), device.FrameEdge(h));
  b.U32(kEmfSignature);
  b.U32(kEmfVersion);
  // Plans has already refused a total that does not fit in 32 bits.
  b.U32(static_cast<std::uint32_t>(total));
  b.U32(records);
  b.U16(1);  // handles: index 0 is the metafile itself
  b.U16(0);
  b.U32(0);  // no description
  b.U32(0);
  b.U32(0);  // no palette entries
  b.I32(device.pixels_x);
  b.I32(device.pixels_y);
  b.I32(kDeviceMmX);
  b.I32(kDeviceMmY);
  b.U32(0);  // no pixel format
  b.U32(0);
  b.U32(0);  // not OpenGL
  b.U32(static_cast<std::uint32_t>(kDeviceMmX) * 1000);
  b.U32(static_cast<std::uint32_t>(kDeviceMmY) * 1000);
  return b;
}

// Writes all of a record but its pixels, which WriteBits must supply next at exactly bits_size
// bytes. A 24-bit plan of 10 x 3 pixels has a stride of 32, so 96 bytes of pixels follow 80 + 40
// bytes of head, 216 in all.
Bytes StretchDiBitsHead(const DibPlan& plan, const EmfDevice& device) {
  const std::int32_t w = plan.x2 - plan.x1, h = plan.end_row - plan.first_row;
  Bytes b;
  b.U32(kEmrStretchDiBits);
  b.U32(static_cast<std::uint32_t>(plan.RecordSize()));
  // Bounds include their last pixel, while the plan's x2 and end_row lie one past it.
  b.Rect(plan.x1, plan.first_row, plan.x2 - 1, plan.end_row - 1);
  b.I32(plan.x1);  // destination x, y
  b.I32(plan.first_row);
  b.I32(0);  // source x, y, width, height
  b.I32(0);
  b.I32(w);
  b.I32(h);
  b.U32(kStretchDiBitsFixedSize);
  b.U32(static_cast<std::uint32_t>(plan.bmi_size));
  b.U32(static_cast<std::uint32_t>(kStretchDiBitsFixedSize + plan.bmi_size));
  b.U32(static_cast<std::uint32_t>(plan.bits_size));
  b.U32(kDibRgbColors);
  // AND with white changes nothing, which lets layers overlap and lets a later record fill in
  // pixels that an earlier one stored as white.
  b.U32(kSrcAnd);
  b.I32(w);  // destination width, height: 1:1
  b.I32(h);
  // BITMAPINFOHEADER; a positive height means the rows run bottom-up.
  b.U32(kBitmapInfoHeaderSize);
  b.I32(w);
  b.I32(h);
  b.U16(1);
  b.U16(plan.palette ? 8 : 24);
  b.U32(kBiRgb);
  b.U32(static_cast<std::uint32_t>(plan.bits_size));
  b.I32(device.pels_per_meter);
  b.I32(device.pels_per_meter);
  b.U32(plan.palette ? static_cast<std::uint32_t>(plan.palette->colors().size()) : 0);
  b.U32(0);
  if (plan.palette) {
    for (Color c : plan.palette->colors()) {
      // Red and blue swap places: 0x00112233 becomes 0x00332211, whose bytes in the file are 11 22
      // 33 00.
      b.U32(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));  // B, G, R, 0
    }
  }
  return b;
}

// `px` points at the plan's first column, not the layer's, and `width` must be at least 1 because
// px[0] is read up front.
void StoreRow(const Color* px, int width, const DibPlan& plan, std::uint8_t* out) {
  if (plan.palette) {
    const auto index_of = [&plan](Color c) {
      const int found = plan.palette->Find(c);
      return found >= 0 ? static_cast<std::uint8_t>(found) : plan.stand_in;
    };
    // The palette is searched only where the colour changes, so a long run costs one lookup.
    Color last = px[0];
    std::uint8_t index = index_of(last);
    for (int x = 0; x < width; ++x) {
      if (px[x] != last) {
        last = px[x];
        index = index_of(last);
      }
      out[x] = index;
    }
  } else {
    for (int x = 0; x < width; ++x) {
      const Color c = px[x];
      *out++ = static_cast<std::uint8_t>(c >> 16);  // blue
      *out++ = static_cast<std::uint8_t>(c >> 8);
      *out++ = static_cast<std::uint8_t>(c);
    }
  }
}

// The band's rows go bottom-up. Groups of them are converted on the
// executor's threads, a few groups at a time, and handed on in order, so the memory used stays
// small.
void WriteBits(const EmfLayer& r, const DibPlan& plan,
               const std::function<void(const std::uint8_t*, std::size_t)>& write,
               Executor& executor) {
  const std::size_t stride = static_cast<std::size_t>(plan.stride);
  // Bounds the memory: with 4 threads a round holds at most 8 pieces of 64 rows. A bitmap of 1000
  // rows then takes rounds of 512 and 488, the last piece having 40 rows.
  const int tasks_at_once = 2 * executor.Threads();
  const int height = plan.end_row - plan.first_row;
  std::vector<std::vector<std::uint8_t>> pieces(static_cast<std::size_t>(tasks_at_once));
  std::vector<std::vector<Color>> scratch(static_cast<std::size_t>(tasks_at_once));
  for (int done = 0; done < height;) {
    const int rows = std::min(height - done, tasks_at_once * kRowsPerTask);
    const int tasks = (rows + kRowsPerTask - 1) / kRowsPerTask;
    executor.RunParallel(tasks, [&](int t) {
      // Each task uses only the piece and scratch row of its own number, so the tasks need no
      // lock.
      std::vector<std::uint8_t>& piece = pieces[static_cast<std::size_t>(t)];
      const int first = done + t * kRowsPerTask;
      const int count = std::min(kRowsPerTask, done + rows - first);
      // Zeroing also sets the padding at the end of each row, which StoreRow does not write.
      piece.assign(stride * static_cast<std::size_t>(count), 0);
      std::vector<Color>& row = scratch[static_cast<std::size_t>(t)];
      row.resize(static_cast<std::size_t>(r.width));
      for (int i = 0; i < count; ++i) {
        // Counts back from the last row: for rows [0, 100), output row 0 reads row 99. The layer
        // hands over full rows, so scratch is as wide as the layer and x1 is added afterwards.
        StoreRow(r.row(plan.end_row - 1 - (first + i), row.data()) + plan.x1, plan.x2 - plan.x1,
                 plan, piece.data() + i * stride);
      }
    });
    // Writing in task order keeps the bytes the same whichever thread finishes first.
    for (int t = 0; t < tasks; ++t) write(pieces[t].data(), pieces[t].size());
    done += rows;
  }
}

std::vector<DibPlan> Plans(std::span<const EmfLayer> layers, Executor& executor) {
  CheckLayers(layers);
  std::vector<DibPlan> plans;
  for (std::size_t i = 0; i < layers.size(); ++i) PlanLayer(layers[i], i, plans, executor);
  const std::uint64_t total = TotalSize(plans);
  // The header and the bitmap records hold sizes in 32 bits; passing this test is what makes the
  // narrowing casts above lossless.
  if (total > std::numeric_limits<std::uint32_t>::max()) {
    throw UserError(Tr("EMF の画像は {} バイトになり、この形式の上限 4 GiB を超えます", total));
  }
  return plans;
}

void WriteWith(std::span<const EmfLayer> layers, const std::vector<DibPlan>& plans,
               const std::function<void(const std::uint8_t*, std::size_t)>& write,
               Executor& executor, const EmfDevice& device) {
  const EmfLayer& first = layers.front();
  const auto put = [&write](const Bytes& b) { write(b.data().data(), b.data().size()); };
  // The 2 counts the header and the end record.
  put(Header(first.width, first.height, TotalSize(plans),
             static_cast<std::uint32_t>(plans.size() + 2), device));
  for (const DibPlan& plan : plans) {
    put(StretchDiBitsHead(plan, device));
    WriteBits(layers[plan.layer], plan, write, executor);
  }
  Bytes eof;
  eof.U32(kEmrEof);
  eof.U32(kEofSize);
  eof.U32(0);   // no palette entries
  eof.U32(16);  // where they would start
  // The end record closes with its own size once more.
  eof.U32(kEofSize);
  put(eof);
}

std::vector<EmfLayer> LayersOf(std::span<const Raster* const> rasters) {
  std::vector<EmfLayer> layers;
  for (const Raster* r : rasters) layers.push_back(LayerOf(*r));
  return layers;
}

}  // namespace

EmfLayer LayerOf(const Raster& raster) {
  // The layer refers to the raster without owning it, so the raster has to outlive the layer. Rows
  // come straight from it and scratch stays unused.
  return {raster.Width(), raster.Height(),
          [&raster](int y, Color* /*scratch*/) { return raster.Row(y); }};
}

// Scans the pixels to plan the records, so it costs a full planning pass and throws the same
// errors as writing would.
std::uint64_t EmfSize(std::span<const Raster* const> layers, Executor& executor) {
  return TotalSize(Plans(LayersOf(layers), executor));
}

void WriteEmf(std::span<const Raster* const> rasters,
              const std::function<void(const std::uint8_t*, std::size_t)>& write,
              Executor& executor) {
  const std::vector<EmfLayer> layers = LayersOf(rasters);
  // Planning finishes before WriteWith starts, so layers that are refused never reach `write`.
  // Resolution 0 selects the 96 dpi screen.
  WriteWith(layers, Plans(layers, executor), write, executor, EmfDevice(0));
}

void SaveEmf(std::span<const Raster* const> layers, const std::string& path, Executor& executor) {
  SaveEmf(LayersOf(layers), path, executor);
}

void SaveEmf(std::span<const EmfLayer> layers, const std::string& path, Executor& executor,
             double pixels_per_mm) {
  std::vector<DibPlan> plans;
  try {
    // Only planning errors get the path put in front here; those thrown while writing pass through
    // unchanged.
    plans = Plans(layers, executor);
  } catch (const UserError& e) {
    throw UserError(CannotWriteMessage(path) + ": " + e.what());
  }
  // Created after planning, so refused layers never get as far as a file.
  AtomicFile temp(path);
  WriteWith(
      layers, plans,
      [&temp](const std::uint8_t* data, std::size_t size) { temp.Write(data, size); }, executor,
      EmfDevice(pixels_per_mm));
  // Reached only when every record was written, as an exception in WriteWith skips it.
  temp.Commit();
}

}  // namespace zelkov

#include "export/png_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "export/raw_deflate.h"
#include "platform/error.h"
#include "platform/parallel.h"

namespace zelkov {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kWindow = 32768;  // deflate's look-back distance
// Bands are about this many bytes of filtered rows: the 32 KiB each band is
// primed with then costs little, and an A4 sheet makes enough bands to keep
// every core busy while one works through a dense part. At 256 KiB the last
// bands of a dense sheet kept a few cores busy for milliseconds after the
// rest were done; at 128 KiB the 100k-point sheet encodes in 64 ms, not 68
// (best of 15), for 0.3% more bytes.
constexpr std::size_t kBandBytes = std::size_t{1} << 17;
constexpr std::size_t kMaxChunk = std::size_t{1} << 30;

}  // namespace

struct PngBands::Band {
  int first_row = 0;
  int end_row = 0;
  Bytes deflated;
  uLong adler = 1;
  std::size_t raw_bytes = 0;
};

namespace {

using Band = PngBands::Band;

// The filtered rows of the picture, one at a time: the filter type byte,
// then the filtered pixel bytes.
class RowFilter {
 public:
  RowFilter(int width, const RgbRowSource& rows, PngFilter filter)
      : rows_(rows),
        filter_(filter),
        pixels_(static_cast<std::size_t>(width) * 3),
        out_(pixels_ + 1),
        previous_(filter == PngFilter::kUp ? pixels_ : 0) {}

  std::size_t Stride() const { return out_.size(); }

  // Row y filtered. Rows must come in order from the first asked for.
  const std::uint8_t* Filter(int y) {
    std::uint8_t* rgb = out_.data() + 1;
    out_[0] = static_cast<std::uint8_t>(filter_);
    switch (filter_) {
      case PngFilter::kNone:
        rows_(y, rgb);
        break;
      case PngFilter::kSub:
        rows_(y, rgb);
        for (std::size_t i = pixels_; i-- > 3;)
          rgb[i] = static_cast<std::uint8_t>(rgb[i] - rgb[i - 3]);
        break;
      case PngFilter::kUp:
        if (!has_previous_) {
          if (y > 0) {
            rows_(y - 1, previous_.data());
          } else {
            std::fill(previous_.begin(), previous_.end(), 0);
          }
        }
        rows_(y, rgb);
        for (std::size_t i = 0; i < pixels_; ++i) {
          const std::uint8_t raw = rgb[i];
          rgb[i] = static_cast<std::uint8_t>(raw - previous_[i]);
          previous_[i] = raw;
        }
        has_previous_ = true;
        break;
    }
    return out_.data();
  }

 private:
  const RgbRowSource& rows_;
  PngFilter filter_;
  std::size_t pixels_;
  Bytes out_;
  Bytes previous_;
  bool has_previous_ = false;
};

// What a thread keeps from band to band: zlib's state (a quarter of a
// megabyte, reset rather than made anew) and room for a band's window and
// output. Fresh memory for every band cost thousands of page faults a sheet.
struct BandTools {
  std::unique_ptr<RawDeflater> deflater;
  Bytes window;
  Bytes out;

  RawDeflater& DeflaterAt(int wanted) {
    if (deflater && deflater->Level() == wanted) {
      deflater->Reset();
    } else {
      deflater.reset();
      deflater = std::make_unique<RawDeflater>(wanted, "PNG");
    }
    return *deflater;
  }
};

// The rows before a band that its window is primed with.
int WindowRows(const Band& band, std::size_t stride) {
  return static_cast<int>(std::min<std::size_t>((kWindow + stride - 1) / stride,
                                                static_cast<std::size_t>(band.first_row)));
}

// Whether no row that the band's bytes depend on differs: its own, those of
// its window, and for the up filter the row before them.
bool Unchanged(const Band& band, std::size_t stride, PngFilter filter,
               const std::vector<std::uint8_t>& differs) {
  const int up = filter == PngFilter::kUp ? 1 : 0;
  const int from = std::max(0, band.first_row - WindowRows(band, stride) - up);
  for (int y = from; y < band.end_row; ++y) {
    if (differs[static_cast<std::size_t>(y)]) return false;
  }
  return true;
}

void CompressBand(Band& band, int width, const RgbRowSource& rows, int level, PngFilter filter,
                  bool last) {
  RowFilter filtered(width, rows, filter);
  const std::size_t stride = filtered.Stride();
  thread_local BandTools tools;
  RawDeflater& deflater = tools.DeflaterAt(level);
  if (band.first_row > 0) {
    // The bytes just before the band, which the decoder's window holds when
    // it reaches the band.
    const int back = WindowRows(band, stride);
    Bytes& window = tools.window;
    window.clear();
    window.reserve(static_cast<std::size_t>(back) * stride);
    for (int y = band.first_row - back; y < band.first_row; ++y) {
      const std::uint8_t* row = filtered.Filter(y);
      window.insert(window.end(), row, row + stride);
    }
    const std::size_t keep = std::min(window.size(), kWindow);
    deflater.Prime(window.data() + window.size() - keep, keep);
  }
  for (int y = band.first_row; y < band.end_row; ++y) {
    const std::uint8_t* row = filtered.Filter(y);
    band.adler = adler32(band.adler, row, static_cast<uInt>(stride));
    const bool end = y + 1 == band.end_row;
    deflater.Add(row, stride, end ? (last ? Z_FINISH : Z_SYNC_FLUSH) : Z_NO_FLUSH, tools.out);
  }
  band.deflated.assign(tools.out.begin(),
                       tools.out.begin() + static_cast<std::ptrdiff_t>(deflater.Used()));
  band.raw_bytes = stride * static_cast<std::size_t>(band.end_row - band.first_row);
}

// The bands depend on the picture alone, so a file comes out the same bytes
// on every machine.
std::vector<Band> PlanBands(int width, int height) {
  const std::size_t stride = static_cast<std::size_t>(width) * 3 + 1;
  const std::size_t band_rows = std::max<std::size_t>(1, kBandBytes / stride);
  const int count =
      static_cast<int>((static_cast<std::size_t>(height) + band_rows - 1) / band_rows);
  std::vector<Band> bands(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    bands[i].first_row = static_cast<int>(static_cast<long long>(height) * i / count);
    bands[i].end_row = static_cast<int>(static_cast<long long>(height) * (i + 1) / count);
  }
  return bands;
}

void PutU32(Bytes& b, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
}

void WriteChunk(const ByteSink& write, const char (&type)[5], const std::uint8_t* data,
                std::size_t size) {
  Bytes head;
  PutU32(head, static_cast<std::uint32_t>(size));
  head.insert(head.end(), type, type + 4);
  write(head.data(), head.size());
  if (size > 0) write(data, size);
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  if (size > 0) crc = crc32_z(crc, data, size);  // a null buffer would restart the CRC
  Bytes tail;
  PutU32(tail, static_cast<std::uint32_t>(crc));
  write(tail.data(), tail.size());
}

// IDAT chunks of one piece of the zlib stream, each at most kMaxChunk bytes.
void WriteData(const ByteSink& write, const Bytes& bytes) {
  for (std::size_t at = 0; at < bytes.size(); at += kMaxChunk) {
    WriteChunk(write, "IDAT", bytes.data() + at, std::min(kMaxChunk, bytes.size() - at));
  }
}

}  // namespace

PngBands::PngBands(int width, int height, const RgbRowSource& rows, int level, PngFilter filter,
                   Executor& executor)
    : width_(width),
      height_(height),
      level_(std::clamp(level, 0, 9)),
      filter_(filter),
      bands_(PlanBands(width, height)) {
  const int count = static_cast<int>(bands_.size());
  executor.RunParallel(count, [&](int i) {
    CompressBand(bands_[static_cast<std::size_t>(i)], width, rows, level_, filter, i + 1 == count);
  });
}

PngBands::~PngBands() = default;
PngBands::PngBands(PngBands&&) noexcept = default;
PngBands& PngBands::operator=(PngBands&&) noexcept = default;

void EncodePng(int width, int height, const RgbRowSource& rows, int level, PngFilter filter,
               const ByteSink& write, Executor& executor, std::uint32_t pixels_per_metre,
               const PngReuse& reuse) {
  level = std::clamp(level, 0, 9);
  std::vector<Band> bands = PlanBands(width, height);
  const int count = static_cast<int>(bands.size());
  const std::size_t stride = static_cast<std::size_t>(width) * 3 + 1;
  const PngBands* same = reuse.same;
  const bool reusable = same && reuse.differs && same->width_ == width && same->height_ == height &&
                        same->level_ == level && same->filter_ == filter &&
                        reuse.differs->size() == static_cast<std::size_t>(height);
  std::vector<const Band*> order(bands.size());
  std::vector<int> to_compress;
  for (int i = 0; i < count; ++i) {
    const std::size_t b = static_cast<std::size_t>(i);
    if (reusable && Unchanged(bands[b], stride, filter, *reuse.differs)) {
      order[b] = &same->bands_[b];
    } else {
      order[b] = &bands[b];
      to_compress.push_back(i);
    }
  }
  executor.RunParallel(static_cast<int>(to_compress.size()), [&](int t) {
    const int i = to_compress[static_cast<std::size_t>(t)];
    CompressBand(bands[static_cast<std::size_t>(i)], width, rows, level, filter, i + 1 == count);
  });

  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  write(kSignature, sizeof kSignature);
  Bytes header;
  PutU32(header, static_cast<std::uint32_t>(width));
  PutU32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, filters, no interlace
  WriteChunk(write, "IHDR", header.data(), header.size());
  if (pixels_per_metre > 0) {
    Bytes resolution;
    PutU32(resolution, pixels_per_metre);
    PutU32(resolution, pixels_per_metre);
    resolution.push_back(1);  // the unit is the metre
    WriteChunk(write, "pHYs", resolution.data(), resolution.size());
  }

  const Bytes start = ZlibHeader(level);
  WriteChunk(write, "IDAT", start.data(), start.size());
  uLong adler = 1;
  for (const Band* band : order) {
    WriteData(write, band->deflated);
    adler = adler32_combine(adler, band->adler, static_cast<z_off_t>(band->raw_bytes));
  }
  Bytes check;
  PutU32(check, static_cast<std::uint32_t>(adler));
  WriteChunk(write, "IDAT", check.data(), check.size());
  WriteChunk(write, "IEND", nullptr, 0);
}

}  // namespace zelkov

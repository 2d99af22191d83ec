/*
 * Encodes rows of RGB as an LZW-compressed TIFF, in RGB or CMYK. EncodeTiff cuts the picture into
 * strips and groups these into bands; CompressBand writes each band as a small TIFF of its own in
 * a MemoryTiff and notes where its strips lie. The compressed strips are then copied in order into
 * a last MemoryTiff, whose bytes are the result. Both kinds of TIFF get their tags from SetTags,
 * so that the strips are read back the way they were made.
 */
#include "export/tiff_writer.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/atomic_file.h"
#include "platform/error.h"
#include "platform/parallel.h"
#include "text/catalogue.h"

namespace zelkov {
namespace {

// The file libtiff writes, held in memory: libtiff seeks back to finish
// the header, which a pipe cannot do.
struct MemoryFile {
  std::vector<std::uint8_t> bytes;
  std::uint64_t at = 0;
};

MemoryFile& FileOf(thandle_t handle) { return *static_cast<MemoryFile*>(handle); }

tmsize_t ReadBytes(thandle_t handle, void* data, tmsize_t size) {
  MemoryFile& f = FileOf(handle);
  if (size <= 0 || f.at >= f.bytes.size()) return 0;
  const std::uint64_t n =
      std::min<std::uint64_t>(static_cast<std::uint64_t>(size), f.bytes.size() - f.at);
  std::memcpy(data, f.bytes.data() + f.at, n);
  f.at += n;
  return static_cast<tmsize_t>(n);
}

tmsize_t WriteBytes(thandle_t handle, void* data, tmsize_t size) {
  MemoryFile& f = FileOf(handle);
  if (size <= 0) return 0;
  const std::uint64_t end = f.at + static_cast<std::uint64_t>(size);
  // Growing fills with zeros, so a write after a seek past the end leaves a gap of zero bytes.
  if (end > f.bytes.size()) f.bytes.resize(end);
  std::memcpy(f.bytes.data() + f.at, data, static_cast<std::size_t>(size));
  f.at = end;
  return size;
}

toff_t SeekTo(thandle_t handle, toff_t offset, int whence) {
  MemoryFile& f = FileOf(handle);
  const std::uint64_t from = whence == SEEK_CUR ? f.at : whence == SEEK_END ? f.bytes.size() : 0;
  // Offsets are unsigned, so a step back arrives as a huge number and the sum wraps round: from
  // 100, an offset of 2^64 - 8 leads to 92.
  f.at = from + offset;
  return f.at;
}

// There is nothing to release: the bytes belong to the MemoryTiff, which hands them out after
// TIFFClose.
int CloseFile(thandle_t) { return 0; }
toff_t SizeOf(thandle_t handle) { return FileOf(handle).bytes.size(); }
int NoMap(thandle_t, void**, toff_t*) { return 0; }
void NoUnmap(thandle_t, void*, toff_t) {}

// libtiff's first complaint, kept for the message.
int KeepError(TIFF*, void* user_data, const char* module, const char* format, va_list args) {
  auto& reason = *static_cast<std::string*>(user_data);
  // Later errors often follow from the first, so they are dropped. Returning 1 tells libtiff that
  // the error is dealt with and keeps it from the global handler.
  if (!reason.empty()) return 1;
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  reason = std::string(module ? module : "libtiff") + ": " + text;
  return 1;
}
int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct OptionsFreer {
  void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

// A TIFF being written into memory, keeping libtiff's first complaint.
class MemoryTiff {
 public:
  // The options are needed only for opening and are freed when the constructor ends, but libtiff
  // goes on using the addresses of file_ and reason_. That is why the object must not be copied,
  // besides the handle being closed twice.
  MemoryTiff() {
    std::unique_ptr<TIFFOpenOptions, OptionsFreer> options(TIFFOpenOptionsAlloc());
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), KeepError, &reason_);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), IgnoreWarning, nullptr);
    tif_ = TIFFClientOpenExt("TIFF", "w", &file_, ReadBytes, WriteBytes, SeekTo, CloseFile, SizeOf,
                             NoMap, NoUnmap, options.get());
    if (!tif_) Fail();
  }
  ~MemoryTiff() {
    if (tif_) TIFFClose(tif_);
  }
  MemoryTiff(const MemoryTiff&) = delete;
  MemoryTiff& operator=(const MemoryTiff&) = delete;

  TIFF* get() const { return tif_; }
  const std::vector<std::uint8_t>& Bytes() const { return file_.bytes; }

  // The file once its directory is written.
  std::vector<std::uint8_t> Finish() {
    if (!TIFFWriteDirectory(tif_)) Fail();
    // TIFFClose returns nothing, so an error in its last writes shows only in reason_. tif_ is
    // cleared before that check, or the destructor would close the handle again when Fail throws.
    TIFFClose(tif_);
    tif_ = nullptr;
    if (!reason_.empty()) Fail();
    return std::move(file_.bytes);
  }

  [[noreturn]] void Fail() const {
    throw UserError(reason_.empty() ? Tr("libtiff が書けませんでした") : reason_);
  }

 private:
  MemoryFile file_;
  std::string reason_;
  TIFF* tif_ = nullptr;
};

constexpr std::size_t kStripBytes = std::size_t{1} << 16;
// Strips compressed together on one thread: about a megabyte of samples.
constexpr std::size_t kStripsPerBand = 16;
// No predictor: on sheets of flat colours and thin lines, differences make
// two values of each edge and LZW does worse (the default sheet 239 KB with
// the horizontal predictor, 201 KB without; the A4 sheet of the golden test
// with division lines 662 KB and 603 KB).

struct Layout {
  int width, height, samples;
  std::uint32_t rows_per_strip;
  bool cmyk;
  std::size_t RowBytes() const { return static_cast<std::size_t>(width) * samples; }
};

// The tags of an image `height` rows high in `layout`'s strips.
void SetTags(const MemoryTiff& tif, const Layout& l, int height, float dpi) {
  // TIFFSetField is variadic and reads each argument by its tag's type, hence the casts to 32
  // bits. The chain stops at the first tag refused.
  TIFF* t = tif.get();
  const bool set =
      TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(l.width)) &&
      TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height)) &&
      TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, l.samples) &&
      TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8) &&
      TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
      TIFFSetField(t, TIFFTAG_PHOTOMETRIC, l.cmyk ? PHOTOMETRIC_SEPARATED : PHOTOMETRIC_RGB) &&
      (!l.cmyk || TIFFSetField(t, TIFFTAG_INKSET, INKSET_CMYK)) &&
      TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW) &&
      TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, l.rows_per_strip) &&
      TIFFSetField(t, TIFFTAG_XRESOLUTION, dpi) && TIFFSetField(t, TIFFTAG_YRESOLUTION, dpi) &&
      TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) &&
      TIFFSetField(t, TIFFTAG_SOFTWARE, "Zelkov_M");
  if (!set) tif.Fail();
}

// Rows [first, end) as the image's samples, RGB or CMYK.
void Samples(const RgbRowSource& rows, const Layout& l, int first, int end, std::uint8_t* out) {
  // Needed only for CMYK; RGB rows are written straight into `out`, which must have room for (end
  // - first) * RowBytes() bytes.
  std::vector<std::uint8_t> rgb(l.cmyk ? static_cast<std::size_t>(l.width) * 3 : 0);
  for (int y = first; y < end; ++y, out += l.RowBytes()) {
    if (!l.cmyk) {
      rows(y, out);
      continue;
    }
    rows(y, rgb.data());
    for (int x = 0; x < l.width; ++x) {
      const Cmyk c = CmykOf(rgb[3 * x], rgb[3 * x + 1], rgb[3 * x + 2]);
      std::uint8_t* ink = out + 4 * static_cast<std::size_t>(x);
      ink[0] = c.c;
      ink[1] = c.m;
      ink[2] = c.y;
      ink[3] = c.k;
    }
  }
}

// The compressed strips of one band: LZW starts afresh in every strip, so
// strips made by another handle go into the file as they are.
struct Band {
  int first_strip = 0, end_strip = 0;
  // The band's file from its first byte on, so that libtiff's strip offsets, which count from the
  // start of the file, index it directly.
  std::vector<std::uint8_t> bytes;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> strips;  // offset, size in `bytes`
};

void CompressBand(Band& band, const RgbRowSource& rows, const Layout& l, float dpi) {
  const int first_row = static_cast<int>(band.first_strip * l.rows_per_strip);
  const int end_row = std::min<int>(l.height, static_cast<int>(band.end_strip * l.rows_per_strip));
  MemoryTiff tif;
  // The small TIFF is only as high as the band, so its strips count from 0: strip 33 of the
  // picture, in a band that starts at 32, is written as strip 1.
  SetTags(tif, l, end_row - first_row, dpi);
  std::vector<std::uint8_t> samples(l.RowBytes() * l.rows_per_strip);
  for (int s = band.first_strip; s < band.end_strip; ++s) {
    const int from = static_cast<int>(s * l.rows_per_strip);
    const int to = std::min<int>(l.height, from + static_cast<int>(l.rows_per_strip));
    Samples(rows, l, from, to, samples.data());
    const auto size = static_cast<tmsize_t>(l.RowBytes() * static_cast<std::size_t>(to - from));
    if (TIFFWriteEncodedStrip(tif.get(), static_cast<std::uint32_t>(s - band.first_strip),
                              samples.data(), size) < 0) {
      tif.Fail();
    }
  }
  // Both arrays belong to libtiff and go when `tif` does, so their values are copied into
  // band.strips.
  std::uint64_t* offsets = nullptr;
  std::uint64_t* sizes = nullptr;
  if (!TIFFGetField(tif.get(), TIFFTAG_STRIPOFFSETS, &offsets) ||
      !TIFFGetField(tif.get(), TIFFTAG_STRIPBYTECOUNTS, &sizes)) {
    tif.Fail();
  }
  for (int i = 0; i < band.end_strip - band.first_strip; ++i) {
    band.strips.emplace_back(offsets[i], sizes[i]);
  }
  band.bytes = tif.Bytes();
}

}  // namespace

// The brightest channel sets black and gets no ink of its own; the others are scaled by it and
// rounded to nearest. (200, 100, 50) gives k = 55, c = 0, m = 25600 / 200 = 128 and y = 38350 /
// 200 = 191. Greys therefore use black alone, and (0, 0, 0) is answered apart because the division
// would be by 0.
Cmyk CmykOf(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const unsigned most = std::max({r, g, b});
  if (most == 0) return {0, 0, 0, 255};
  const auto ink = [most](unsigned v) {
    return static_cast<std::uint8_t>(((most - v) * 255 + most / 2) / most);
  };
  return {ink(r), ink(g), ink(b), static_cast<std::uint8_t>(255 - most)};
}

std::vector<std::uint8_t> EncodeTiff(int width, int height, const RgbRowSource& rows,
                                     const TiffOptions& options, Executor& executor) {
  // Has to come first, because the strip height below is found by dividing by the bytes of a row.
  if (width <= 0 || height <= 0) {
    throw UserError(Tr("画像に画素がありません（{} × {}）", width, height));
  }
  const bool cmyk = options.colours == TiffColours::kCmyk;
  Layout l{width, height, cmyk ? 4 : 3, 1, cmyk};
  // As many whole rows as fit in kStripBytes, but at least 1 and at most the height. In RGB, 1000
  // px make a row of 3000 bytes and a strip of 21 rows; a height of 700 then gives 34 strips in
  // bands of 16, 16 and 2, and the last strip holds 7 rows.
  l.rows_per_strip = static_cast<std::uint32_t>(
      std::clamp<std::size_t>(kStripBytes / l.RowBytes(), 1, static_cast<std::size_t>(height)));
  // Bands of strips are compressed on the executor's threads, then go into
  // the file in order; the bands depend on the picture alone.
  const int strips = static_cast<int>((static_cast<std::uint64_t>(height) + l.rows_per_strip - 1) /
                                      l.rows_per_strip);
  const int band_count = static_cast<int>((strips + kStripsPerBand - 1) / kStripsPerBand);
  std::vector<Band> bands(static_cast<std::size_t>(band_count));
  for (int b = 0; b < band_count; ++b) {
    bands[static_cast<std::size_t>(b)].first_strip = static_cast<int>(b * kStripsPerBand);
    bands[static_cast<std::size_t>(b)].end_strip =
        std::min(strips, static_cast<int>((b + 1) * kStripsPerBand));
  }
  const auto dpi = static_cast<float>(options.dots_per_inch);
  // Call b writes only to bands[b], and the vector keeps its size meanwhile, so the references
  // stay valid.
  executor.RunParallel(
      band_count, [&](int b) { CompressBand(bands[static_cast<std::size_t>(b)], rows, l, dpi); });

  MemoryTiff tif;
  SetTags(tif, l, height, dpi);
  for (const Band& band : bands) {
    for (int i = 0; i < band.end_strip - band.first_strip; ++i) {
      const auto [offset, size] = band.strips[static_cast<std::size_t>(i)];
      // A raw strip goes in without passing through LZW again. That works only because both files
      // have the same width, samples, rows per strip and compression.
      if (TIFFWriteRawStrip(tif.get(), static_cast<std::uint32_t>(band.first_strip + i),
                            const_cast<std::uint8_t*>(band.bytes.data() + offset),
                            static_cast<tmsize_t>(size)) < 0) {
        tif.Fail();
      }
    }
  }
  return tif.Finish();
}

void SaveTiff(int width, int height, const RgbRowSource& rows, const TiffOptions& options,
              const std::string& path, Executor& executor) {
  std::vector<std::uint8_t> bytes;
  try {
    // Encoding ends before the AtomicFile is made, so a failure here touches nothing at `path`;
    // the message for that path is put before the reason.
    bytes = EncodeTiff(width, height, rows, options, executor);
  } catch (const UserError& e) {
    throw UserError(CannotWriteMessage(path) + ": " + e.what());
  }
  AtomicFile temp(path);
  temp.Write(bytes.data(), bytes.size());
  temp.Commit();
}

}  // namespace zelkov

#include "export/tiff_writer.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/atomic_file.h"
#include "platform/error.h"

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
  if (end > f.bytes.size()) f.bytes.resize(end);
  std::memcpy(f.bytes.data() + f.at, data, static_cast<std::size_t>(size));
  f.at = end;
  return size;
}

toff_t SeekTo(thandle_t handle, toff_t offset, int whence) {
  MemoryFile& f = FileOf(handle);
  const std::uint64_t from = whence == SEEK_CUR ? f.at : whence == SEEK_END ? f.bytes.size() : 0;
  f.at = from + offset;
  return f.at;
}

int CloseFile(thandle_t) { return 0; }
toff_t SizeOf(thandle_t handle) { return FileOf(handle).bytes.size(); }
int NoMap(thandle_t, void**, toff_t*) { return 0; }
void NoUnmap(thandle_t, void*, toff_t) {}

// libtiff's first complaint, kept for the message.
int KeepError(TIFF*, void* user_data, const char* module, const char* format, va_list args) {
  auto& reason = *static_cast<std::string*>(user_data);
  if (!reason.empty()) return 1;
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  reason = std::string(module ? module : "libtiff") + ": " + text;
  return 1;
}
int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};
struct OptionsFreer {
  void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

constexpr std::size_t kStripBytes = std::size_t{1} << 16;
// No predictor: on sheets of flat colours and thin lines, differences make
// two values of each edge and LZW does worse (the default sheet 239 KB with
// the horizontal predictor, 201 KB without; the A4 sheet of the golden test
// with division lines 662 KB and 603 KB).

}  // namespace

Cmyk CmykOf(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const unsigned most = std::max({r, g, b});
  if (most == 0) return {0, 0, 0, 255};
  const auto ink = [most](unsigned v) {
    return static_cast<std::uint8_t>(((most - v) * 255 + most / 2) / most);
  };
  return {ink(r), ink(g), ink(b), static_cast<std::uint8_t>(255 - most)};
}

std::vector<std::uint8_t> EncodeTiff(int width, int height, const RgbRowSource& rows,
                                     const TiffOptions& options) {
  if (width <= 0 || height <= 0) {
    throw UserError("画像に画素がありません（" + std::to_string(width) + " × " +
                    std::to_string(height) + "）");
  }
  std::string reason;
  std::unique_ptr<TIFFOpenOptions, OptionsFreer> open_options(TIFFOpenOptionsAlloc());
  TIFFOpenOptionsSetErrorHandlerExtR(open_options.get(), KeepError, &reason);
  TIFFOpenOptionsSetWarningHandlerExtR(open_options.get(), IgnoreWarning, nullptr);
  MemoryFile file;
  std::unique_ptr<TIFF, TiffCloser> tif(TIFFClientOpenExt("TIFF", "w", &file, ReadBytes, WriteBytes,
                                                          SeekTo, CloseFile, SizeOf, NoMap, NoUnmap,
                                                          open_options.get()));
  const auto fail = [&reason]() {
    throw UserError(reason.empty() ? std::string("libtiff が書けませんでした") : reason);
  };
  if (!tif) fail();
  const bool cmyk = options.colours == TiffColours::kCmyk;
  const int samples = cmyk ? 4 : 3;
  const std::size_t row_bytes = static_cast<std::size_t>(width) * samples;
  const auto rows_per_strip = static_cast<std::uint32_t>(
      std::clamp<std::size_t>(kStripBytes / row_bytes, 1, static_cast<std::size_t>(height)));
  const auto dpi = static_cast<float>(options.dots_per_inch);
  TIFF* t = tif.get();
  const bool set =
      TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width)) &&
      TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height)) &&
      TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples) &&
      TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8) &&
      TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
      TIFFSetField(t, TIFFTAG_PHOTOMETRIC, cmyk ? PHOTOMETRIC_SEPARATED : PHOTOMETRIC_RGB) &&
      (!cmyk || TIFFSetField(t, TIFFTAG_INKSET, INKSET_CMYK)) &&
      TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW) &&
      TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rows_per_strip) &&
      TIFFSetField(t, TIFFTAG_XRESOLUTION, dpi) && TIFFSetField(t, TIFFTAG_YRESOLUTION, dpi) &&
      TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) &&
      TIFFSetField(t, TIFFTAG_SOFTWARE, "Zelkov_M");
  if (!set) fail();
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * 3);
  std::vector<std::uint8_t> inks(cmyk ? row_bytes : 0);
  for (int y = 0; y < height; ++y) {
    rows(y, rgb.data());
    std::uint8_t* row = rgb.data();
    if (cmyk) {
      for (int x = 0; x < width; ++x) {
        const Cmyk c = CmykOf(rgb[3 * x], rgb[3 * x + 1], rgb[3 * x + 2]);
        std::uint8_t* out = &inks[4 * static_cast<std::size_t>(x)];
        out[0] = c.c;
        out[1] = c.m;
        out[2] = c.y;
        out[3] = c.k;
      }
      row = inks.data();
    }
    if (TIFFWriteScanline(t, row, static_cast<std::uint32_t>(y), 0) < 0) fail();
  }
  if (!TIFFWriteDirectory(t)) fail();
  tif.reset();
  if (!reason.empty()) fail();
  return std::move(file.bytes);
}

void SaveTiff(int width, int height, const RgbRowSource& rows, const TiffOptions& options,
              const std::string& path) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes = EncodeTiff(width, height, rows, options);
  } catch (const UserError& e) {
    throw UserError(CannotWriteMessage(path) + ": " + e.what());
  }
  AtomicFile temp(path);
  temp.Write(bytes.data(), bytes.size());
  temp.Commit();
}

}  // namespace zelkov

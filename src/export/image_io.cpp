#include "export/image_io.h"

#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/error.h"
#include "text/catalogue.h"

namespace zelkov {
namespace {

// Chunks the program has no use for. libpng would read a text or profile
// chunk whole before its checksum, so the length a 100-byte file states
// could allocate up to 2 GB; skipped as unknown, they are read past in small
// pieces and cost nothing.
constexpr png_byte kSkippedPngChunks[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf";

// ---------------------------------------------------------------------------
// libpng glue. libpng reports errors by longjmp; the functions that call
// setjmp below hold no object with a destructor, and everything they use is
// owned by their callers, so a jump out of libpng skips no clean-up.

struct PngContext {
  std::FILE* file = nullptr;
  int io_errno = 0;          // errno of a failed read or write, 0 if none
  bool ended_early = false;  // a read found the end of the file
  char message[256] = {};    // libpng's error text
};

[[noreturn]] void PngErrorHandler(png_structp png, png_const_charp message) {
  auto* context = static_cast<PngContext*>(png_get_error_ptr(png));
  std::snprintf(context->message, sizeof context->message, "%s", message ? message : "error");
  png_longjmp(png, 1);
}

void PngWarningHandler(png_structp, png_const_charp) {}

void PngReadData(png_structp png, png_bytep data, std::size_t length) {
  auto* context = static_cast<PngContext*>(png_get_io_ptr(png));
  if (std::fread(data, 1, length, context->file) != length) {
    if (std::ferror(context->file)) {
      context->io_errno = errno ? errno : EIO;
      png_error(png, "read failed");
    }
    context->ended_early = true;
    png_error(png, "ファイルが途中で終わっています");
  }
}

// Reads the header up to the first pixel data. `row_bytes` is the size of
// one stored row.
bool DecodePngHeader(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height,
                     std::size_t* row_bytes) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_sig_bytes(png, 8);
  // The size limit is ours; libpng's default limit would refuse wide strips.
  png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedPngChunks,
                              static_cast<int>(sizeof kSkippedPngChunks / 5));
  png_read_info(png, info);
  *width = png_get_image_width(png, info);
  *height = png_get_image_height(png, info);
  *row_bytes = png_get_rowbytes(png, info);
  return true;
}

// Sets up conversion to 8-bit RGBA. libpng allocates its row buffers here, so
// this runs only after the picture's size has been accepted.
bool SetUpPngConversion(png_structp png, png_infop info, int* passes) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  *passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_bit_depth(png, info) != 8 || png_get_channels(png, info) != 4) {
    png_error(png, "読めない画素形式です");
  }
  return true;
}

// Rows go straight into the raster's pixel memory as RGBA bytes; an
// interlaced picture fills them over several passes.
bool DecodePngPixels(png_structp png, Raster* raster, int passes) {
  if (setjmp(png_jmpbuf(png))) return false;
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < raster->Height(); ++y) {
      png_read_row(png, reinterpret_cast<png_bytep>(raster->Row(y)), nullptr);
    }
  }
  png_read_end(png, nullptr);
  return true;
}

// ---------------------------------------------------------------------------
// Files

std::string OsReason(int error) { return std::strerror(error); }

class File {
 public:
  explicit File(std::FILE* file) : file_(file) {}
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() {
    if (file_) std::fclose(file_);
  }
  std::FILE* get() const { return file_; }

 private:
  std::FILE* file_;
};

[[noreturn]] void Damaged(const std::string& path, const char* format, const std::string& what) {
  throw UserError(Tr("{} は壊れた {} 画像です: {}", path, format, Translated(what)));
}

// `decoder_bytes`: what the decoder allocates beside the raster (row
// buffers, the compressed data it holds).
void CheckDecodeCost(const std::string& path, unsigned long long width, unsigned long long height,
                     unsigned long long decoder_bytes) {
  const unsigned long long limit = kMaxImageBytes;
  // Each factor is below 2^32, so the products do not overflow.
  const bool fits = width * height <= limit / 4 && width * height * 4 + decoder_bytes <= limit;
  if (!fits) {
    throw UserError(
        Tr("{} の画像は大きすぎて読めません（{} × {} 画素と作業領域 {} バイト。画像を"
           "読むのに使えるのは {} バイトまでです）",
           path, width, height, decoder_bytes, limit));
  }
}

// ---------------------------------------------------------------------------
// PNG

Raster ReadPng(const std::string& path, std::FILE* file) {
  PngContext context;
  context.file = file;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &context, PngErrorHandler, PngWarningHandler);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  struct Guard {
    png_structp* png;
    png_infop* info;
    ~Guard() { png_destroy_read_struct(png, info, nullptr); }
  } guard{&png, &info};
  if (!info) throw UserError(Tr("{} を読むメモリが足りません", path));
  png_set_read_fn(png, &context, PngReadData);

  const auto fail = [&]() {
    if (context.io_errno != 0) {
      throw UserError(CannotReadMessage(path) + ": " + OsReason(context.io_errno));
    }
    Damaged(path, "PNG", context.message);
  };
  png_uint_32 width = 0, height = 0;
  std::size_t row_bytes = 0;
  int passes = 1;
  if (!DecodePngHeader(png, info, &width, &height, &row_bytes)) fail();
  // libpng keeps the row being decoded and the one before, each up to 8
  // bytes a pixel (16-bit RGBA before it is scaled), and its inflate window.
  CheckDecodeCost(path, width, height, 2 * (8ULL * width + 64) + (64 << 10));
  // Deflate packs at most 1032 bytes into one, so a file shorter than its rows
  // (each with its filter byte) divided by that is cut short or lies about
  // its size; refusing it here spares allocating the raster.
  struct stat st {};
  const unsigned long long stored = (row_bytes + 1ULL) * height;
  if (fstat(fileno(file), &st) == 0 &&
      stored / 1032 > static_cast<unsigned long long>(st.st_size)) {
    Damaged(path, "PNG",
            Tr("ファイルは {} バイトで、{} × {} 画素には短すぎます", st.st_size, width, height));
  }
  if (!SetUpPngConversion(png, info, &passes)) fail();
  Raster raster(static_cast<int>(width), static_cast<int>(height));
  if (!DecodePngPixels(png, &raster, passes)) fail();
  // The RGBA bytes become colours in place.
  for (int y = 0; y < raster.Height(); ++y) {
    Color* pixel = raster.Row(y);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(pixel);
    for (int x = 0; x < raster.Width(); ++x, bytes += 4) {
      // Alpha is composited on white.
      const unsigned alpha = bytes[3];
      Color c = 0;
      for (int k = 0; k < 3; ++k) {
        const unsigned v = (bytes[k] * alpha + 255 * (255 - alpha) + 127) / 255;
        c |= static_cast<Color>(v) << (8 * k);
      }
      pixel[x] = c;
    }
  }
  return raster;
}

// ---------------------------------------------------------------------------
// BMP

unsigned ReadU16(const unsigned char* p) { return p[0] | (p[1] << 8); }
std::uint32_t ReadU32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::int32_t ReadI32(const unsigned char* p) { return static_cast<std::int32_t>(ReadU32(p)); }

enum BmpCompression : std::uint32_t {
  kBiRgb = 0,
  kBiRle8 = 1,
  kBiRle4 = 2,
  kBiBitfields = 3,
  kBiAlphaBitfields = 6,
};

// One colour channel given by a bit mask; values are scaled to 0..255.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;

  explicit Channel(std::uint32_t m = 0) : mask(m) {
    if (mask == 0) return;
    while (!((mask >> shift) & 1)) ++shift;
    max = mask >> shift;
  }
  unsigned Get(std::uint32_t value) const {
    if (max == 0) return 0;
    const std::uint64_t v = (value & mask) >> shift;
    return static_cast<unsigned>((v * 255 + max / 2) / max);
  }
};

struct BmpInfo {
  int width = 0;
  int height = 0;
  bool top_down = false;
  unsigned bits = 0;
  std::uint32_t compression = kBiRgb;
  std::uint32_t pixel_offset = 0;
  Channel red, green, blue;
  std::vector<Color> palette;  // always 256 entries; unused ones are black
};

class BmpReader {
 public:
  BmpReader(const std::string& path, std::FILE* file) : path_(path), file_(file) {
    struct stat st;
    if (fstat(fileno(file), &st) == 0 && st.st_size > 0) {
      file_size_ = static_cast<unsigned long long>(st.st_size);
    }
  }

  Raster Read() {
    BmpInfo info = ReadHeaders();
    const bool rle = info.compression == kBiRle8 || info.compression == kBiRle4;
    // Run-length data is read whole, other pixel data a row at a time.
    CheckDecodeCost(path_, info.width, info.height,
                    rle ? file_size_ - std::min<unsigned long long>(info.pixel_offset, file_size_)
                        : Stride(info));
    return rle ? ReadRle(info) : ReadUncompressed(info);
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const { Damaged(path_, "BMP", what); }

  void ReadAt(unsigned long long offset, unsigned char* buffer, std::size_t length,
              const char* what) {
    if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0 ||
        std::fread(buffer, 1, length, file_) != length) {
      if (std::ferror(file_)) throw UserError(CannotReadMessage(path_) + ": " + OsReason(errno));
      Fail(Tr("{}の途中でファイルが終わっています", Translated(what)));
    }
  }

  BmpInfo ReadHeaders() {
    unsigned char head[18];
    ReadAt(0, head, sizeof head, "ファイルヘッダー");
    BmpInfo info;
    info.pixel_offset = ReadU32(head + 10);
    const std::uint32_t header_size = ReadU32(head + 14);
    const bool core = header_size == 12;
    if (!core && header_size != 40 && header_size != 52 && header_size != 56 && header_size != 64 &&
        header_size != 108 && header_size != 124) {
      Fail(Tr("ビットマップヘッダーの大きさ {} バイトは知らない形です", header_size));
    }
    unsigned char h[124] = {};
    ReadAt(14, h, header_size, "ビットマップヘッダー");
    long long width, height;
    if (core) {
      width = ReadU16(h + 4);
      height = ReadU16(h + 6);
      info.bits = ReadU16(h + 10);
    } else {
      width = ReadI32(h + 4);
      height = ReadI32(h + 8);
      info.bits = ReadU16(h + 14);
      info.compression = ReadU32(h + 16);
    }
    if (height < 0) {
      info.top_down = true;
      height = -height;
    }
    if (width <= 0 || height <= 0) {
      Fail(Tr("大きさ {} × {} の画像には画素がありません", width, height));
    }
    info.width = static_cast<int>(std::min<long long>(width, INT32_MAX));
    info.height = static_cast<int>(std::min<long long>(height, INT32_MAX));
    CheckFormat(info, header_size);

    unsigned long long table = 14ULL + header_size;
    ReadMasks(info, h, header_size, table);
    ReadPalette(info, h, header_size, table);
    if (info.pixel_offset == 0) info.pixel_offset = static_cast<std::uint32_t>(table);
    return info;
  }

  void CheckFormat(const BmpInfo& info, std::uint32_t header_size) const {
    const unsigned b = info.bits;
    const std::uint32_t c = info.compression;
    const bool ok =
        (c == kBiRgb && (b == 1 || b == 4 || b == 8 || b == 16 || b == 24 || b == 32)) ||
        (c == kBiRle8 && b == 8) || (c == kBiRle4 && b == 4) ||
        ((c == kBiBitfields || c == kBiAlphaBitfields) && header_size != 64 &&
         (b == 16 || b == 32));
    if (!ok) {
      throw UserError(
          Tr("{} は読めない形式の BMP 画像です（1 画素 {} ビット、圧縮形式 {}）", path_, b, c));
    }
    if (info.top_down && (c == kBiRle8 || c == kBiRle4))
      Fail("上から下へ並ぶ画像は RLE 圧縮にできません");
  }

  void ReadMasks(BmpInfo& info, const unsigned char* h, std::uint32_t header_size,
                 unsigned long long& table) {
    if (info.compression == kBiBitfields || info.compression == kBiAlphaBitfields) {
      unsigned char masks[12];
      if (header_size >= 52) {
        std::memcpy(masks, h + 40, sizeof masks);
      } else {
        ReadAt(table, masks, sizeof masks, "色マスク");
        table += info.compression == kBiAlphaBitfields ? 16 : 12;
      }
      info.red = Channel(ReadU32(masks));
      info.green = Channel(ReadU32(masks + 4));
      info.blue = Channel(ReadU32(masks + 8));
    } else if (info.bits == 16) {
      info.red = Channel(0x7C00);
      info.green = Channel(0x03E0);
      info.blue = Channel(0x001F);
    } else {
      info.red = Channel(0xFF0000);
      info.green = Channel(0x00FF00);
      info.blue = Channel(0x0000FF);
    }
  }

  void ReadPalette(BmpInfo& info, const unsigned char* h, std::uint32_t header_size,
                   unsigned long long& table) {
    info.palette.assign(256, kBlack);
    if (info.bits > 8) return;
    const unsigned entry = header_size == 12 ? 3 : 4;
    unsigned long long count = header_size == 12 ? 0 : ReadU32(h + 32);
    if (count == 0 || count > (1ULL << info.bits)) count = 1ULL << info.bits;
    // The pixel data may start before a palette as long as the header claims.
    if (info.pixel_offset >= table + entry) {
      count = std::min<unsigned long long>(count, (info.pixel_offset - table) / entry);
    }
    std::vector<unsigned char> bytes(count * entry);
    ReadAt(table, bytes.data(), bytes.size(), "カラーテーブル");
    for (unsigned long long i = 0; i < count; ++i) {
      const unsigned char* p = bytes.data() + i * entry;
      info.palette[i] = p[2] | (p[1] << 8) | (static_cast<Color>(p[0]) << 16);
    }
    table += count * entry;
  }

  static unsigned long long Stride(const BmpInfo& info) {
    return (static_cast<unsigned long long>(info.width) * info.bits + 31) / 32 * 4;
  }

  Raster ReadUncompressed(const BmpInfo& info) {
    const unsigned long long stride = Stride(info);
    // Some writers leave out the padding of the last row, so only its pixel
    // bytes must be present.
    const unsigned long long last_row =
        (static_cast<unsigned long long>(info.width) * info.bits + 7) / 8;
    const unsigned long long needed = info.pixel_offset + stride * (info.height - 1) + last_row;
    // Checked before anything is allocated, so a lying header costs nothing.
    if (needed > file_size_) {
      Fail(Tr("画素データに {} バイト要りますが、ファイルは {} バイトです", needed, file_size_));
    }
    Raster raster(info.width, info.height);
    std::vector<unsigned char> row(stride);
    if (fseeko(file_, static_cast<off_t>(info.pixel_offset), SEEK_SET) != 0) {
      throw UserError(CannotReadMessage(path_) + ": " + OsReason(errno));
    }
    for (int r = 0; r < info.height; ++r) {
      const std::size_t length = r + 1 < info.height ? row.size() : last_row;
      if (std::fread(row.data(), 1, length, file_) != length) {
        if (std::ferror(file_)) throw UserError(CannotReadMessage(path_) + ": " + OsReason(errno));
        Fail("画素データの途中でファイルが終わっています");
      }
      const int y = info.top_down ? r : info.height - 1 - r;
      DecodeRow(info, row.data(), raster.Row(y));
    }
    return raster;
  }

  static void DecodeRow(const BmpInfo& info, const unsigned char* src, Color* out) {
    const int w = info.width;
    switch (info.bits) {
      case 1:
        for (int x = 0; x < w; ++x) out[x] = info.palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
        break;
      case 4:
        for (int x = 0; x < w; ++x) out[x] = info.palette[(src[x >> 1] >> (x & 1 ? 0 : 4)) & 15];
        break;
      case 8:
        for (int x = 0; x < w; ++x) out[x] = info.palette[src[x]];
        break;
      case 24:
        for (int x = 0; x < w; ++x, src += 3) {
          out[x] = src[2] | (src[1] << 8) | (static_cast<Color>(src[0]) << 16);
        }
        break;
      default: {  // 16 or 32 bits through the channel masks; alpha is ignored
        const int bytes = static_cast<int>(info.bits / 8);
        for (int x = 0; x < w; ++x, src += bytes) {
          const std::uint32_t v = bytes == 2 ? ReadU16(src) : ReadU32(src);
          out[x] = info.red.Get(v) | (info.green.Get(v) << 8) |
                   (static_cast<Color>(info.blue.Get(v)) << 16);
        }
      }
    }
  }

  // Run-length data; pixels the runs skip keep colour 0 of the palette. Data
  // that stops without an end marker ends the picture where it stops.
  Raster ReadRle(const BmpInfo& info) {
    if (info.pixel_offset >= file_size_) Fail("画素データの位置がファイルの終わりより後です");
    std::vector<unsigned char> data(file_size_ - info.pixel_offset);
    ReadAt(info.pixel_offset, data.data(), data.size(), "pixel data");
    Raster raster(info.width, info.height, info.palette[0]);
    const bool four = info.compression == kBiRle4;
    long long x = 0, y = 0;  // y counts rows from the bottom
    const auto put = [&](unsigned index) {
      if (x < info.width && y < info.height) {
        raster.Row(static_cast<int>(info.height - 1 - y))[x] = info.palette[index];
      }
      ++x;
    };
    std::size_t i = 0;
    while (i + 1 < data.size() && y < info.height) {
      const unsigned count = data[i], value = data[i + 1];
      i += 2;
      if (count > 0) {
        for (unsigned k = 0; k < count; ++k) put(four ? (k & 1 ? value & 15 : value >> 4) : value);
      } else if (value == 0) {
        x = 0;
        ++y;
      } else if (value == 1) {
        break;
      } else if (value == 2) {
        if (i + 1 >= data.size()) break;
        x += data[i];
        y += data[i + 1];
        i += 2;
      } else {
        const std::size_t bytes = four ? (value + 1) / 2 : value;
        if (i + bytes > data.size()) Fail("画素の連なりがファイルの終わりを越えています");
        for (unsigned k = 0; k < value; ++k) {
          const unsigned char b = data[i + (four ? k / 2 : k)];
          put(four ? (k & 1 ? b & 15 : b >> 4) : b);
        }
        i += (bytes + 1) & ~std::size_t{1};
      }
    }
    return raster;
  }

  const std::string& path_;
  std::FILE* file_;
  unsigned long long file_size_ = 0;
};

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

}  // namespace

// A row filter chosen by measurement on our sheets: on large areas of one
// colour and thin lines, filtering gains deflate little and costs a pass.
constexpr PngFilter kPngFilter = PngFilter::kNone;

void WritePng(int width, int height, const RgbRowSource& rows, const std::string& path,
              int compression_level, Executor& executor, std::uint32_t pixels_per_metre,
              const PngReuse& reuse) {
  if (width <= 0 || height <= 0) {
    throw UserError(CannotWriteMessage(path) + ": " +
                    Tr("画像に画素がありません（{} × {}）", width, height));
  }
  AtomicFile temp(path);
  EncodePng(
      width, height, rows, compression_level, kPngFilter,
      [&](const std::uint8_t* data, std::size_t size) { temp.Write(data, size); }, executor,
      pixels_per_metre, reuse);
  temp.Commit();
}

PngBands KeepPngBands(int width, int height, const RgbRowSource& rows, int compression_level,
                      Executor& executor) {
  return PngBands(width, height, rows, compression_level, kPngFilter, executor);
}

void WritePng(const Raster& raster, const std::string& path, int compression_level) {
  WritePng(
      raster.Width(), raster.Height(),
      [&](int y, std::uint8_t* rgb) { ToRgb(raster.Row(y), raster.Width(), rgb); }, path,
      compression_level);
}

void ToRgb(const Color* pixels, int count, std::uint8_t* rgb) {
  for (int x = 0; x < count; ++x, rgb += 3) {
    const Color c = pixels[x];
    rgb[0] = static_cast<std::uint8_t>(c);
    rgb[1] = static_cast<std::uint8_t>(c >> 8);
    rgb[2] = static_cast<std::uint8_t>(c >> 16);
  }
}

void ToRgbAnd(const Color* pixels, const Color* mask, int count, std::uint8_t* rgb) {
  for (int x = 0; x < count; ++x, rgb += 3) {
    const Color c = pixels[x] & mask[x];
    rgb[0] = static_cast<std::uint8_t>(c);
    rgb[1] = static_cast<std::uint8_t>(c >> 8);
    rgb[2] = static_cast<std::uint8_t>(c >> 16);
  }
}

Raster ReadImage(const std::string& path) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file.get()) throw UserError(Tr("{} を開けません: {}", path, OsReason(errno)));
  unsigned char signature[8] = {};
  const std::size_t got = std::fread(signature, 1, sizeof signature, file.get());
  if (std::ferror(file.get())) throw UserError(Tr("{} を開けません: {}", path, OsReason(errno)));
  if (got >= 2 && signature[0] == 'B' && signature[1] == 'M') {
    return BmpReader(path, file.get()).Read();
  }
  if (got > 0 && std::memcmp(signature, kPngSignature, got) == 0) {
    if (got < sizeof signature) Damaged(path, "PNG", "ファイルが途中で終わっています");
    return ReadPng(path, file.get());
  }
  throw UserError(Tr("{} は PNG 画像でも BMP 画像でもありません", path));
}

}  // namespace zelkov

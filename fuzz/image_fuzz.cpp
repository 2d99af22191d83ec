// The picture loader of the background command (PNG and BMP) on arbitrary
// file bytes. Oracle: a picture that loads survives a PNG write and read
// unchanged.
//
// The chunk checksums of a PNG input are set right before it is read, so that
// mutations reach the reader instead of stopping at libpng's CRC test.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "export/image_io.h"
#include "fuzz_support.h"
#include "platform/error.h"

namespace {

std::uint32_t BigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

void FixPngChecksums(std::string& bytes) {
  if (bytes.size() < 8 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return;
  auto* p = reinterpret_cast<unsigned char*>(bytes.data());
  std::size_t at = 8;
  while (at + 12 <= bytes.size()) {
    const std::uint32_t length = BigEndian32(p + at);
    if (length > bytes.size() - at - 12) break;
    const uLong crc = crc32(0, p + at + 4, length + 4);
    unsigned char* out = p + at + 8 + length;
    for (int k = 0; k < 4; ++k) out[k] = static_cast<unsigned char>(crc >> (24 - 8 * k));
    at += 12 + length;
  }
}

std::int64_t LittleEndian32(const unsigned char* p) {
  return static_cast<std::int32_t>(std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) |
                                   (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24));
}

// A run-length BMP of any size is valid from a few bytes (its runs may stop
// at once), so a large one costs a large raster and nothing else: left out
// to keep the runs fast. The size limit itself is a unit test.
bool IsLargeRunLengthBmp(const std::string& b) {
  if (b.size() < 34 || b[0] != 'B' || b[1] != 'M') return false;
  const auto* p = reinterpret_cast<const unsigned char*>(b.data());
  const std::int64_t compression = LittleEndian32(p + 30);
  if (LittleEndian32(p + 14) == 12 || (compression != 1 && compression != 2)) return false;
  const std::int64_t width = LittleEndian32(p + 18), height = LittleEndian32(p + 22);
  return std::abs(width) * std::abs(height) > (std::int64_t{1} << 22);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string in = zelkov::fuzz::ScratchPath("picture");
  static const std::string out = zelkov::fuzz::ScratchPath("picture.png");
  std::string bytes(zelkov::fuzz::AsText(data, size));
  FixPngChecksums(bytes);
  if (IsLargeRunLengthBmp(bytes)) return 0;
  zelkov::fuzz::WriteScratch(in, bytes);
  zelkov::Raster raster;
  try {
    raster = zelkov::ReadImage(in);
  } catch (const zelkov::UserError&) {
    return 0;
  }
  if (raster.Empty()) zelkov::fuzz::Fail("a picture without pixels was loaded");
  // Large pictures are left out of the round trip: only its speed would suffer.
  if (static_cast<long long>(raster.Width()) * raster.Height() > 1 << 16) return 0;
  zelkov::WritePng(raster, out, 1);
  if (zelkov::ReadImage(out).Pixels() != raster.Pixels()) {
    zelkov::fuzz::Fail("a loaded picture did not survive a PNG round trip");
  }
  return 0;
}

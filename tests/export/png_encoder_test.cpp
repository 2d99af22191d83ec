/*
 * Checks the PNG encoder by decoding what it writes and by taking its bytes apart. A patterned
 * raster goes in through a callback that fills one row at a time, and the bytes come out through
 * another that collects them; a walk over the chunks then joins the IDAT data, which must inflate
 * as one stream. Further tests hold the output to the same bytes whatever the number of threads or
 * the bands taken over from another picture, and require an error of the row source to arrive
 * before any output.
 */
#include "export/png_encoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "export/image_io.h"
#include "platform/error.h"
#include "support/temp_dir.h"

namespace zelkov {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Stripes, blocks and a few scattered pixels: runs deflate can match across
// rows and band boundaries, and bytes it cannot.
Color PatternAt(int x, int y) {
  // The unsigned factor makes the product wrap modulo 2^32 instead of overflowing, and the mask
  // keeps the 24 colour bits.
  if ((x * 7 + y * 13) % 97 == 0) return static_cast<Color>(x * 2654435761u ^ y) & 0xFFFFFF;
  // The factor is at most 3, which gives 0xBD5D2D: no channel carries into the next.
  return ((x / 5 + y / 3) % 4) * 0x3F1F0Fu;
}

Raster Pattern(int width, int height) {
  Raster r(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) r.Row(y)[x] = PatternAt(x, y);
  }
  return r;
}

Bytes Encode(const Raster& r, int level, PngFilter filter, Executor& executor = ProcessExecutor()) {
  Bytes out;
  // The sink may be called many times, so the pieces are appended in the order they arrive.
  EncodePng(
      r.Width(), r.Height(), [&](int y, std::uint8_t* rgb) { ToRgb(r.Row(y), r.Width(), rgb); },
      level, filter,
      [&](const std::uint8_t* data, std::size_t size) { out.insert(out.end(), data, data + size); },
      executor);
  return out;
}

std::uint32_t U32At(const Bytes& b, std::size_t at) {
  // PNG numbers are big-endian: the bytes 00 00 01 02 read as 258.
  return (std::uint32_t{b[at]} << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

// The joined IDAT data of a PNG, with every chunk's CRC checked.
Bytes ZlibStream(const Bytes& png) {
  Bytes stream;
  // The walk starts after the 8-byte signature. A chunk is 4 bytes of length, 4 of type, the data
  // and 4 of CRC, hence the step of 12 + size.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t size = U32At(png, at);
    const std::string type(png.begin() + at + 4, png.begin() + at + 8);
    const std::uint8_t* body = png.data() + at + 8;
    // The CRC runs over the type and the data but not the length, so it is begun on the 4 type
    // bytes and continued over the body.
    const uLong crc = crc32(crc32(0, png.data() + at + 4, 4), body, size);
    EXPECT_EQ(crc, U32At(png, at + 8 + size)) << "CRC of " << type;
    if (type == "IDAT") stream.insert(stream.end(), body, body + size);
    at += 12 + size;
  }
  return stream;
}

struct Shape {
  int width, height;
  const char* why;
};

const Shape kShapes[] = {
    {1, 1, "one pixel"},
    {2480, 700, "an A4-wide strip: several bands, each primed with the rows before it"},
    {30000, 12, "rows longer than deflate's window: a band is primed with part of one row"},
    {1, 200000, "a one-pixel column of many short rows"},
};

TEST(PngEncoder, EveryShapeFilterAndLevelDecodesToTheSamePixels) {
  TempDir dir;
  for (const Shape& shape : kShapes) {
    const Raster r = Pattern(shape.width, shape.height);
    for (const PngFilter filter : {PngFilter::kNone, PngFilter::kSub, PngFilter::kUp}) {
      // Level 0 stores the bytes without compressing them, so band joining is tested for stored
      // blocks too.
      for (const int level : {0, 1, 7, 9}) {
        const Bytes png = Encode(r, level, filter);
        const std::string path = dir.Path("out.png");
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(png.data(), 1, png.size(), f);
        std::fclose(f);
        const Raster back = ReadImage(path);
        ASSERT_EQ(back.Width(), r.Width()) << shape.why;
        ASSERT_EQ(back.Height(), r.Height()) << shape.why;
        EXPECT_TRUE(back.Pixels() == r.Pixels())
            << shape.why << ", filter " << static_cast<int>(filter) << ", level " << level;
      }
    }
  }
}

TEST(PngEncoder, TheBandsJoinIntoOneZlibStreamWithItsCheckValue) {
  const Raster r = Pattern(2480, 700);
  const Bytes png = Encode(r, 7, PngFilter::kNone);
  const Bytes stream = ZlibStream(png);
  ASSERT_GE(stream.size(), 2u);
  EXPECT_EQ(stream[0], 0x78);
  EXPECT_EQ(stream[1], 0xDA) << "the header zlib writes for level 7";
  // A row is one filter byte and three bytes per pixel: 3 * 2480 + 1 = 7441.
  const std::size_t stride = 3 * 2480 + 1;
  // One byte to spare, so that a stream one byte too long shows in the size instead of just
  // filling the buffer.
  Bytes raw(stride * 700 + 1);
  uLongf size = raw.size();
  // uncompress checks the Adler-32 value at the end of the stream.
  ASSERT_EQ(uncompress(raw.data(), &size, stream.data(), stream.size()), Z_OK);
  ASSERT_EQ(size, stride * 700);
  for (int y = 0; y < 700; ++y) ASSERT_EQ(raw[y * stride], 0) << "filter byte of row " << y;
}

TEST(PngEncoder, AResolutionIsAPhysChunkBetweenTheHeaderAndTheData) {
  const Raster r = Pattern(40, 30);
  // 0 stands for no resolution, which must leave the chunk out; 11811 pixels per metre are 300 dpi
  // (300 / 0.0254).
  for (const std::uint32_t per_metre : {0u, 11811u, 20588u}) {
    Bytes png;
    EncodePng(
        40, 30, [&](int y, std::uint8_t* rgb) { ToRgb(r.Row(y), 40, rgb); }, 7, PngFilter::kNone,
        [&](const std::uint8_t* data, std::size_t size) {
          png.insert(png.end(), data, data + size);
        },
        ProcessExecutor(), per_metre);
    std::vector<std::string> types;
    for (std::size_t at = 8; at + 12 <= png.size(); at += 12 + U32At(png, at)) {
      types.emplace_back(png.begin() + at + 4, png.begin() + at + 8);
      if (types.back() != "pHYs") continue;
      // The body is two 4-byte numbers, across and down, and one unit byte. It begins 8 bytes into
      // the chunk, so the unit lies at 16.
      ASSERT_EQ(U32At(png, at), 9u);
      EXPECT_EQ(U32At(png, at + 8), per_metre);
      EXPECT_EQ(U32At(png, at + 12), per_metre);
      EXPECT_EQ(png[at + 16], 1) << "per metre";
    }
    ASSERT_GE(types.size(), 3u);
    EXPECT_EQ(types[0], "IHDR");
    EXPECT_EQ(types[1], per_metre ? "pHYs" : "IDAT") << per_metre;
    EXPECT_TRUE(ZlibStream(png).size() > 2) << "the checks of every chunk's CRC";
  }
}

// Whatever the threads, and however the bands fall to them.
TEST(PngEncoder, TheFileIsTheSameBytesEveryTimeOnAnyThreads) {
  const Raster r = Pattern(2480, 700);
  Executor one(1);
  const Bytes first = Encode(r, 7, PngFilter::kNone, one);
  // 16 comes twice to compare two runs whose threads may take the bands in a different order.
  for (const int threads : {2, 16, 16}) {
    Executor executor(threads);
    EXPECT_TRUE(Encode(r, 7, PngFilter::kNone, executor) == first) << threads << " threads";
  }
}

// A picture that differs from another in some rows, encoded with the bands
// of the other, is the same bytes as encoded alone, for each filter (the up
// filter's rows depend on the row above too); rows are asked for only in
// the bands that differ. Marking rows that are the same as differing only
// costs time.
TEST(PngEncoder, BandsOfAPictureThatDiffersInSomeRowsAreTakenAsTheyAre) {
  const Raster base = Pattern(2480, 700);
  const auto rows_of = [](const Raster& r) {
    return [&r](int y, std::uint8_t* rgb) { ToRgb(r.Row(y), r.Width(), rgb); };
  };
  const struct {
    std::vector<int> changed;  // rows painted over
    const char* why;
  } cases[] = {
      {{}, "no row differs: every band is taken"},
      {{0}, "the first row"},
      {{350, 351, 352}, "rows inside one band, which its window reaches on to the next"},
      {{699}, "the last row, in the band that ends the stream"},
      {{24, 200, 480}, "rows in three bands"},
  };
  for (const PngFilter filter : {PngFilter::kNone, PngFilter::kUp}) {
    const PngBands bands(base.Width(), base.Height(), rows_of(base), 7, filter, ProcessExecutor());
    for (const auto& c : cases) {
      Raster sheet = base;
      // One flag per row. A row left at 0 promises that it equals the base's, so the flag is set
      // beside the painting.
      std::vector<std::uint8_t> differs(700, 0);
      for (const int y : c.changed) {
        for (int x = 100; x < 300; ++x) sheet.Row(y)[x] = 0x102030;
        differs[y] = 1;
      }
      differs[600] = 1;  // the same as the base's, but marked
      int asked = 0;
      Bytes reused;
      EncodePng(
          sheet.Width(), sheet.Height(),
          [&](int y, std::uint8_t* rgb) {
            ++asked;
            rows_of(sheet)(y, rgb);
          },
          7, filter,
          [&](const std::uint8_t* d, std::size_t n) { reused.insert(reused.end(), d, d + n); },
          OneThread(), 0, {&bands, &differs});
      // The reference is the same sheet encoded from scratch, with no bands to take over.
      EXPECT_TRUE(reused == Encode(sheet, 7, filter)) << c.why;
      EXPECT_LT(asked, 700) << c.why;
    }
  }
}

TEST(PngEncoder, AnErrorOfTheRowSourceReachesTheCaller) {
  const auto rows = [](int y, std::uint8_t*) {
    // Row 500 lies well inside the picture, so rows before it may have been encoded already when
    // the error comes.
    if (y == 500) throw UserError("row 500");
  };
  // Any call fails the test: the error has to come before the first byte goes out, or the caller
  // would be left with part of a file.
  const auto sink = [](const std::uint8_t*, std::size_t) { FAIL() << "nothing is written"; };
  for (const int threads : {1, 4}) {
    Executor executor(threads);
    EXPECT_THROW(EncodePng(2480, 700, rows, 7, PngFilter::kNone, sink, executor), UserError)
        << threads << " threads";
  }
}

}  // namespace
}  // namespace zelkov

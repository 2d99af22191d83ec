/*
 * Checks ReadImage and WritePng against picture files that are mostly assembled byte by byte in
 * memory. Bmp and Png build a file from header fields and raw rows, Write stores it in the running
 * test's own folder, and the pixels ReadImage returns are compared with colours listed top row
 * first. Damaged or oversized files go through ExpectRefused, which wants a UserError whose text
 * starts with the path. The writing tests also look at what is left on disk afterwards.
 */
#include "export/image_io.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/error.h"
#include "support/expect_throw.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// Gives each test an empty folder of its own. The process id and the test name are both part of
// the folder name, so tests running side by side in separate processes do not touch each other's
// files.
class ImageIo : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(testing::TempDir()) /
           ("zelkov_image_io_" + std::to_string(getpid()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that ended before TearDown may have left a folder of the same name. Its files would
    // upset the tests that count entries or expect an empty folder.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const Bytes& bytes) const {
    const std::string path = (dir_ / name).string();
    // The stream is a temporary that closes at the end of this statement, so the bytes are flushed
    // before the caller opens the path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  // Expects ReadImage to refuse the file with a message that names it and
  // contains `what`.
  void ExpectRefused(const std::string& name, const Bytes& bytes, const std::string& what) const {
    const std::string path = Write(name, bytes);
    EXPECT_THROW_MSG(ReadImage(path), UserError,
                     testing::AllOf(testing::StartsWith(path), testing::HasSubstr(what)));
  }

  fs::path dir_;
};

// Appends the low byte first, as BMP fields are stored: 0x1234 becomes 34 12. Put32 builds on
// this, low half first.
void Put16(Bytes& b, unsigned v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// Appends the high byte first, as PNG lengths, sizes and checksums are stored: 0x1234 becomes 00
// 00 12 34.
void PutBe32(Bytes& b, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back((v >> shift) & 0xFF);
}

// A Windows bitmap with a 40-byte header; `masks` go between header and
// palette (BI_BITFIELDS), `pixels` are the rows as stored, padding included.
Bytes Bmp(int width, int height, int bits, std::uint32_t compression, const Bytes& palette,
          const Bytes& pixels, const Bytes& masks = {}) {
  // The pixels follow the 14-byte file header, the 40-byte picture header, the masks and the
  // palette. Twelve bytes of 565 masks and no palette give 66.
  const std::uint32_t offset = static_cast<std::uint32_t>(14 + 40 + masks.size() + palette.size());
  Bytes b = {'B', 'M'};
  Put32(b, static_cast<std::uint32_t>(offset + pixels.size()));
  Put32(b, 0);
  Put32(b, offset);
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(width));
  // A negative height marks rows stored top first. The cast keeps its two's complement bits, so -2
  // is written as FE FF FF FF.
  Put32(b, static_cast<std::uint32_t>(height));
  Put16(b, 1);
  Put16(b, bits);
  Put32(b, compression);
  Put32(b, static_cast<std::uint32_t>(pixels.size()));
  Put32(b, 2835);
  Put32(b, 2835);
  // A palette entry takes four bytes (blue, green, red, unused), so 12 bytes count as 3 colours.
  Put32(b, static_cast<std::uint32_t>(palette.size() / 4));
  Put32(b, 0);
  b.insert(b.end(), masks.begin(), masks.end());
  b.insert(b.end(), palette.begin(), palette.end());
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

// Appends length, type, data and checksum. The length counts the data alone, while the CRC covers
// type and data, which is why `start` is taken after the length is written. It is an index because
// the inserts may move the buffer.
void PngChunk(Bytes& png, const char* type, const Bytes& data) {
  PutBe32(png, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  PutBe32(png, static_cast<std::uint32_t>(crc32(0, png.data() + start, png.size() - start)));
}

// A PNG made without libpng, so that the reader is checked independently
// of the writer. `rows` are the filtered scanlines (filter byte first).
Bytes Png(std::uint32_t width, std::uint32_t height, int depth, int colour_type, const Bytes& rows,
          const Bytes& plte = {}, const Bytes& trns = {}, int interlace = 0) {
  Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Bytes ihdr;
  PutBe32(ihdr, width);
  PutBe32(ihdr, height);
  ihdr.insert(ihdr.end(),
              {static_cast<unsigned char>(depth), static_cast<unsigned char>(colour_type), 0, 0,
               static_cast<unsigned char>(interlace)});
  PngChunk(png, "IHDR", ihdr);
  // The order is fixed by the format: the palette comes before its transparency, and both come
  // before the pixel data.
  if (!plte.empty()) PngChunk(png, "PLTE", plte);
  if (!trns.empty()) PngChunk(png, "tRNS", trns);
  // compress reads `size` as the room available and overwrites it with the length used. Without
  // the resize below, unused bytes would end up in the chunk.
  uLongf size = compressBound(static_cast<uLong>(rows.size()));
  Bytes idat(size);
  compress(idat.data(), &size, rows.data(), static_cast<uLong>(rows.size()));
  idat.resize(size);
  PngChunk(png, "IDAT", idat);
  PngChunk(png, "IEND", {});
  return png;
}

std::vector<Color> PixelsOf(const Raster& r) { return {r.Pixels().begin(), r.Pixels().end()}; }

// A Color holds red in its lowest byte, so the file bytes 12 34 56 of an RGB PNG are expected as
// 0x563412.
constexpr Color kRed = 0x0000FF;
constexpr Color kGreen = 0x00FF00;

TEST_F(ImageIo, PngRoundTripKeepsExactColours) {
  Raster raster(3, 2);
  const std::vector<Color> colours = {kRed, kGreen, kBlue, 0x123456, kBlack, kWhite};
  raster.Pixels().assign(colours.begin(), colours.end());
  // The three levels leave out0.png, out7.png and out9.png behind, which the entry count at the
  // end depends on.
  for (int level : {0, 7, 9}) {
    const std::string path = (dir_ / ("out" + std::to_string(level) + ".png")).string();
    WritePng(raster, path, level);
    const Raster back = ReadImage(path);
    ASSERT_EQ(back.Width(), 3);
    ASSERT_EQ(back.Height(), 2);
    EXPECT_EQ(PixelsOf(back), colours) << "level " << level;
  }
  // Writing again replaces the file and leaves nothing else in the folder.
  raster.Fill(kBlue);
  const std::string path = (dir_ / "out7.png").string();
  WritePng(raster, path, 7);
  EXPECT_EQ(ReadImage(path).Pixel(2, 1), kBlue);
  // Still three entries: out7.png was overwritten in place, and a leftover temporary file would
  // make it four.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3);
}

// Each row of pixel data starts with filter byte 0, meaning unfiltered. Transparency is blended
// over white: black at alpha 128 leaves 255 - 128 = 127, or 0x7F, per channel. One-bit pixels are
// taken from the top bit down, so 101 gives white, black, white. In the interlaced 2 x 2 case only
// passes 1, 6 and 7 hold pixels, and the empty passes contribute no filter byte.
TEST_F(ImageIo, ReadsPngColourTypes) {
  const struct {
    const char* why;
    Bytes png;
    std::vector<Color> expected;
  } cases[] = {
      {"RGB, red in the first byte", Png(2, 1, 8, 2, {0, 255, 0, 0, 0, 0, 255}), {kRed, kBlue}},
      {"grey 8", Png(2, 1, 8, 0, {0, 0x40, 0xFF}), {0x404040, kWhite}},
      {"grey 1", Png(3, 1, 1, 0, {0, 0b10100000}), {kWhite, kBlack, kWhite}},
      {"RGB 16 keeps the high byte", Png(1, 1, 16, 2, {0, 0x12, 0, 0x34, 0, 0x56, 0}), {0x563412}},
      {"palette with a transparent entry over white",
       Png(2, 1, 8, 3, {0, 0, 1}, {255, 0, 0, 0, 0, 255}, {255, 0}),
       {kRed, kWhite}},
      {"RGBA half transparent black is grey on white",
       Png(1, 1, 8, 6, {0, 0, 0, 0, 128}),
       {0x7F7F7F}},
      {"grey + alpha", Png(1, 1, 8, 4, {0, 0, 255}), {kBlack}},
      {"Adam7: (0,0) in pass 1, (1,0) in pass 6, row 1 in pass 7",
       Png(2, 2, 8, 2, {0, 255, 0, 0, /**/ 0, 0, 255, 0, /**/ 0, 0, 0, 255, 255, 255, 255}, {}, {},
           1),
       {kRed, kGreen, kBlue, kWhite}},
  };
  for (const auto& c : cases) {
    const Raster r = ReadImage(Write("case.png", c.png));
    EXPECT_EQ(PixelsOf(r), c.expected) << c.why;
  }
}

// In the 24-bit case a row of 2 x 3 = 6 bytes is padded to 8, and the first stored row is the
// bottom one. In the RLE8 case the run 2,1 gives two grey pixels and the absolute run 0,3 lists 2,
// 0, 2 plus a padding byte. That makes five pixels in a row four wide, so the last one is dropped.
TEST_F(ImageIo, ReadsBmpVariants) {
  const Bytes grey_palette = {0, 0, 0, 0, 0x80, 0x80, 0x80, 0, 0xFF, 0, 0, 0};  // black, grey, blue
  // Red F800, green 07E0 and blue 001F, each as a 32-bit value with the low byte first. A full
  // five-bit channel must come out as 255, not 31.
  const Bytes masks565 = {0, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};
  const struct {
    const char* why;
    Bytes bmp;
    // Checked separately because the flat pixel list would be the same for a 4 x 2 and a 2 x 4
    // picture.
    int width;
    std::vector<Color> expected;  // top row first
  } cases[] = {
      {"24-bit bottom-up, rows padded to 4 bytes",
       Bmp(2, 2, 24, 0, {},
           {0, 0, 255, 0, 255, 0, 0, 0, /* bottom */ 255, 0, 0, 0x12, 0x34, 0x56, 0, 0}),
       2,
       {kBlue, 0x123456, kRed, kGreen}},
      {"8-bit palette, index beyond the palette is black",
       Bmp(3, 1, 8, 0, grey_palette, {2, 1, 7, 0}),
       3,
       {kBlue, 0x808080, kBlack}},
      {"32-bit top-down",
       Bmp(2, -2, 32, 0, {}, {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 1, 2, 3, 0}),
       2,
       {kRed, kGreen, kBlue, 0x010203}},
      {"16-bit 565 bitfields",
       Bmp(2, 1, 16, 3, {}, {0x00, 0xF8, 0x1F, 0x00}, masks565),
       2,
       {kRed, kBlue}},
      {"4-bit, high nibble first",
       Bmp(3, 1, 4, 0, grey_palette, {0x21, 0x00, 0, 0}),
       3,
       {kBlue, 0x808080, kBlack}},
      {"1-bit",
       Bmp(3, 1, 1, 0, {0, 0, 0, 0, 255, 255, 255, 0}, {0b10100000, 0, 0, 0}),
       3,
       {kWhite, kBlack, kWhite}},
      {"RLE8: a run, an absolute run, end of line, end of picture",
       Bmp(4, 2, 8, 1, grey_palette, {2, 1, 0, 3, 2, 0, 2, 0, 0, 0, 4, 2, 0, 1}),
       4,
       {kBlue, kBlue, kBlue, kBlue, 0x808080, 0x808080, kBlue, kBlack}},
  };
  for (const auto& c : cases) {
    const Raster r = ReadImage(Write("case.bmp", c.bmp));
    EXPECT_EQ(r.Width(), c.width) << c.why;
    EXPECT_EQ(PixelsOf(r), c.expected) << c.why;
  }
}

TEST_F(ImageIo, DamagedFilesAreRefusedByName) {
  const Bytes good_bmp = Bmp(2, 2, 24, 0, {}, Bytes(16, 0x80));
  // Four rows of one filter byte and 4 x 3 colour bytes, hence 13 bytes a row.
  const Bytes good_png = Png(4, 4, 8, 2, Bytes(4 * 13, 0));
  // Colour table and pixel offset far beyond the end of the file.
  Bytes lying_offset = Bmp(1, 1, 8, 0, Bytes(8, 0), {0, 0, 0, 0});
  // Bytes 10 to 13 hold the pixel offset. Filling the upper two turns 62 into 0xFFFF003E.
  lying_offset[12] = lying_offset[13] = 0xFF;
  Bytes bad_crc = good_png;
  // The IHDR data ends at byte 28, so this flips a bit of the stored checksum and leaves the width
  // and height intact.
  bad_crc[30] ^= 1;  // inside IHDR
  // The message follows the leading bytes, not the extension: three bytes of a PNG signature or a
  // bare BM already count as a damaged picture of that kind, while other content is called
  // neither. The cut at 40 bytes falls inside the type of the IDAT chunk.
  const struct {
    const char* name;
    Bytes bytes;
    const char* what;
  } cases[] = {
      {"empty.png", {}, "は PNG 画像でも BMP 画像でもありません"},
      {"text.bmp", {'h', 'e', 'l', 'l', 'o'}, "は PNG 画像でも BMP 画像でもありません"},
      {"short_signature.png", {0x89, 'P', 'N'}, "は壊れた PNG 画像です"},
      {"half.png", Bytes(good_png.begin(), good_png.begin() + 40), "は壊れた PNG 画像です"},
      {"bad_crc.png", bad_crc, "は壊れた PNG 画像です"},
      {"garbage_after_signature.png",
       [] {
         Bytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
         b.insert(b.end(), 64, 0xEE);
         return b;
       }(),
       "は壊れた PNG 画像です"},
      {"bm_only.bmp", {'B', 'M'}, "は壊れた BMP 画像です"},
      {"header_cut.bmp", Bytes(good_bmp.begin(), good_bmp.begin() + 30), "は壊れた BMP 画像です"},
      {"pixels_cut.bmp", Bytes(good_bmp.begin(), good_bmp.end() - 8), "は壊れた BMP 画像です"},
      {"zero_width.bmp", Bmp(0, 5, 24, 0, {}, {}), "画素がありません"},
      {"jpeg_inside.bmp", Bmp(1, 1, 24, 4, {}, Bytes(4, 0)), "読めない形式の BMP 画像です"},
      {"lying_offset.bmp", lying_offset, "は壊れた BMP 画像です"},
  };
  for (const auto& c : cases) ExpectRefused(c.name, c.bytes, c.what);

  // A colour count beyond what the table can hold is only a lie: the table
  // ends where the pixels begin.
  Bytes lying_count = Bmp(1, 1, 8, 0, {0, 0, 0, 0, 255, 0, 0, 0}, {1, 0, 0, 0});
  // Bytes 46 to 49 are the colour count. The pixel offset of 62 leaves room for two entries after
  // the 54 header bytes, and index 1 is the blue one.
  lying_count[46] = lying_count[47] = lying_count[48] = lying_count[49] = 0xFF;
  EXPECT_EQ(ReadImage(Write("lying_count.bmp", lying_count)).Pixel(0, 0), kBlue);
}

// The first two files hold almost no pixel data, yet the message must give their dimensions, so
// the size limit has to be tested before the data. The BMP height is shown without its sign. The
// last picture is within the limit but needs 10000 x 10000 x 4 bytes, so it fails as damaged
// instead.
TEST_F(ImageIo, OversizedPicturesAreRefusedBeforeReading) {
  ExpectRefused("huge.bmp", Bmp(100000, -100000, 24, 0, {}, Bytes(16, 0)), "100000 × 100000");
  ExpectRefused("huge.png", Png(70000, 70000, 8, 0, Bytes(8, 0)), "70000 × 70000");
  // A header claiming far more pixel data than the file holds.
  ExpectRefused("lying.bmp", Bmp(10000, 10000, 32, 0, {}, Bytes(16, 0)), "は壊れた BMP 画像です");
}

TEST_F(ImageIo, UnwritablePathsAreReported) {
  const Raster raster(2, 2);
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {(dir_ / "no_such_folder" / "out.png").string(), "No such file or directory"},
      {dir_.string(), "directory"},  // the rename onto a folder fails
  };
  for (const auto& c : cases) {
    EXPECT_THROW_MSG(WritePng(raster, c.path, 7), UserError,
                     testing::AllOf(testing::StartsWith(c.path + " に書き込めません: "),
                                    testing::HasSubstr(c.reason)));
  }
  // No half-written temporary file stays behind.
  EXPECT_TRUE(fs::is_empty(dir_));
  // For the path that is the folder itself, a temporary file would lie beside the folder, not in
  // it. rfind at position 0 tests for a prefix, and the added dot keeps the folder's own entry
  // from matching.
  for (const auto& entry : fs::directory_iterator(dir_.parent_path())) {
    EXPECT_NE(entry.path().filename().string().rfind(dir_.filename().string() + ".", 0), 0u)
        << entry.path();
  }
  // The path is writable here, so the refusal comes from the empty picture.
  EXPECT_THROW(WritePng(Raster(), (dir_ / "empty.png").string()), UserError);
}

}  // namespace
}  // namespace zelkov

/*
 * Checks the TIFF writer by reading its files back with libtiff, comparing tags and samples with
 * the raster they came from. Small sheets cover the RGB and CMYK forms, and a tall one covers the
 * division into strips, which must give the same bytes on any number of threads. The colour
 * conversion is tested by itself, with expected inks that the CMYK file then has to show. The last
 * test makes saving fail in three ways and requires an existing file to survive untouched.
 */
#include "export/tiff_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "export/image_io.h"
#include "platform/error.h"
#include "platform/parallel.h"
#include "support/expect_throw.h"
#include "support/temp_dir.h"

namespace zelkov {
namespace {

// Red is the low byte of a Color, as the samples 255, 0, 0 read back from this block show.
constexpr Color kRed = 0x0000FF;
constexpr Color kGrey = 0x808080;

// White with a black line, a red block and a grey pixel.
Raster Sheet() {
  Raster r(30, 20, kWhite);
  for (int x = 0; x < 30; ++x) r.SetPixel(x, 3, kBlack);
  for (int y = 8; y < 12; ++y) {
    for (int x = 5; x < 10; ++x) r.SetPixel(x, y, kRed);
  }
  r.SetPixel(20, 15, kGrey);
  return r;
}

RgbRowSource RowsOf(const Raster& r) {
  // The raster is captured by reference and must outlive the returned row source.
  return [&r](int y, std::uint8_t* rgb) { ToRgb(r.Row(y), r.Width(), rgb); };
}

struct TiffCloser {
  // Lets a unique_ptr close the file on every way out of the scope, failed assertions included.
  void operator()(TIFF* t) const { TIFFClose(t); }
};

// What a reader finds in the file: its tags and its samples, row by row.
struct ReadBack {
  // The zeros stay where the file lacks a tag, because TIFFGetField then leaves the variable
  // alone; a missing tag therefore fails its comparison.
  std::uint32_t width = 0, height = 0;
  std::uint16_t samples = 0, bits = 0, photometric = 0, compression = 0, unit = 0, inks = 0;
  float x_dpi = 0, y_dpi = 0;
  std::vector<std::vector<std::uint8_t>> rows;
};

ReadBack Read(const std::string& path) {
  ReadBack b;
  std::unique_ptr<TIFF, TiffCloser> t(TIFFOpen(path.c_str(), "r"));
  if (!t) {
    ADD_FAILURE() << "libtiff cannot open " << path;
    return b;
  }
  TIFFGetField(t.get(), TIFFTAG_IMAGEWIDTH, &b.width);
  TIFFGetField(t.get(), TIFFTAG_IMAGELENGTH, &b.height);
  TIFFGetField(t.get(), TIFFTAG_SAMPLESPERPIXEL, &b.samples);
  TIFFGetField(t.get(), TIFFTAG_BITSPERSAMPLE, &b.bits);
  TIFFGetField(t.get(), TIFFTAG_PHOTOMETRIC, &b.photometric);
  TIFFGetField(t.get(), TIFFTAG_COMPRESSION, &b.compression);
  TIFFGetField(t.get(), TIFFTAG_XRESOLUTION, &b.x_dpi);
  TIFFGetField(t.get(), TIFFTAG_YRESOLUTION, &b.y_dpi);
  TIFFGetField(t.get(), TIFFTAG_RESOLUTIONUNIT, &b.unit);
  TIFFGetField(t.get(), TIFFTAG_INKSET, &b.inks);
  for (std::uint32_t y = 0; y < b.height; ++y) {
    // The scanline size is in bytes and covers every sample of a row: 30 px take 90 bytes in RGB
    // and 120 in CMYK.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(TIFFScanlineSize(t.get())));
    EXPECT_EQ(TIFFReadScanline(t.get(), row.data(), y, 0), 1) << "row " << y;
    b.rows.push_back(row);
  }
  return b;
}

// The expected inks agree with K = 255 - max(r, g, b) and the other inks as shares of that
// maximum. For 204, 121, 167, K is 51, magenta is (204 - 121) * 255 / 204 = 103.75, rounded to
// 104, and yellow is 46.25, rounded to 46.
TEST(CmykOf, BlackAndGreysAreKAloneAndColoursKeepTheirHue) {
  const struct {
    std::uint8_t r, g, b;
    Cmyk ink;
  } cases[] = {
      {0, 0, 0, {0, 0, 0, 255}},          // black: K only
      {255, 255, 255, {0, 0, 0, 0}},      // white: no ink
      {128, 128, 128, {0, 0, 0, 127}},    // grey: K only
      {255, 0, 0, {0, 255, 255, 0}},      // red: magenta and yellow
      {0, 0, 128, {255, 255, 0, 127}},    // dark blue
      {255, 0, 255, {0, 255, 0, 0}},      // the markers' magenta
      {204, 121, 167, {0, 104, 46, 51}},  // a mixed colour
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CmykOf(c.r, c.g, c.b), c.ink) << int{c.r} << " " << int{c.g} << " " << int{c.b};
  }
}

TEST(TiffWriter, RgbAndCmykReadBackWithTheirTagsAndSamples) {
  TempDir dir;
  const Raster sheet = Sheet();
  for (const TiffColours colours : {TiffColours::kRgb, TiffColours::kCmyk}) {
    const bool cmyk = colours == TiffColours::kCmyk;
    SCOPED_TRACE(cmyk ? "CMYK" : "RGB");
    const std::string path = dir.Path(cmyk ? "cmyk.tif" : "rgb.tif");
    SaveTiff(30, 20, RowsOf(sheet), {522.941, colours}, path);
    const ReadBack b = Read(path);
    EXPECT_EQ(b.width, 30u);
    EXPECT_EQ(b.height, 20u);
    EXPECT_EQ(b.bits, 8);
    EXPECT_EQ(b.compression, COMPRESSION_LZW);
    EXPECT_NEAR(b.x_dpi, 522.941, 1e-3);
    EXPECT_NEAR(b.y_dpi, 522.941, 1e-3);
    EXPECT_EQ(b.unit, RESUNIT_INCH);
    ASSERT_EQ(b.rows.size(), 20u);
    const auto at = [&](int x, int y) {
      // Samples are interleaved, so pixel x starts at x times the samples per pixel.
      const std::uint8_t* p = &b.rows[y][static_cast<std::size_t>(x) * b.samples];
      return std::vector<std::uint8_t>(p, p + b.samples);
    };
    using V = std::vector<std::uint8_t>;
    if (cmyk) {
      EXPECT_EQ(b.samples, 4);
      EXPECT_EQ(b.photometric, PHOTOMETRIC_SEPARATED);
      EXPECT_EQ(b.inks, INKSET_CMYK);
      EXPECT_EQ(at(12, 3), (V{0, 0, 0, 255})) << "the black line in K alone";
      EXPECT_EQ(at(20, 15), (V{0, 0, 0, 127}));
      EXPECT_EQ(at(6, 9), (V{0, 255, 255, 0}));
      EXPECT_EQ(at(0, 0), (V{0, 0, 0, 0}));
    } else {
      EXPECT_EQ(b.samples, 3);
      EXPECT_EQ(b.photometric, PHOTOMETRIC_RGB);
      EXPECT_EQ(at(12, 3), (V{0, 0, 0}));
      EXPECT_EQ(at(20, 15), (V{128, 128, 128}));
      EXPECT_EQ(at(6, 9), (V{255, 0, 0}));
      EXPECT_EQ(at(0, 0), (V{255, 255, 255}));
    }
  }
}

TEST(TiffWriter, ATallSheetGoesInManyStripsAndComesBackWhole) {
  // 2480 px rows: a strip of 64 KiB holds 8 of them.
  Raster r(2480, 300, kWhite);
  // One coloured pixel per row, 7 px further right each time, tells the rows apart: a strip out of
  // place would show. The mask is needed from row 255 on, where the product outgrows 24 bits.
  for (int y = 0; y < 300; ++y)
    r.SetPixel((y * 7) % 2480, y, static_cast<Color>(y * 0x010203) & 0xFFFFFF);
  TempDir dir;
  const std::string path = dir.Path("tall.tiff");
  SaveTiff(r.Width(), r.Height(), RowsOf(r), {}, path);
  const ReadBack b = Read(path);
  // Empty options mean 300 dpi.
  EXPECT_FLOAT_EQ(b.x_dpi, 300);
  ASSERT_EQ(b.rows.size(), 300u);
  for (int y = 0; y < 300; ++y) {
    const Color c = r.Pixel((y * 7) % 2480, y);
    const std::uint8_t* p = &b.rows[y][static_cast<std::size_t>((y * 7) % 2480) * 3];
    // The samples come as red, green, blue, and are put back with red in the low byte to compare
    // with a Color.
    ASSERT_EQ(p[0] | (p[1] << 8) | (p[2] << 16), static_cast<int>(c)) << "row " << y;
  }
  std::unique_ptr<TIFF, TiffCloser> t(TIFFOpen(path.c_str(), "r"));
  ASSERT_TRUE(t);
  // 64 KiB hold 8 rows of 7440 bytes, so 300 rows fill 37 strips and leave 4 rows for a 38th.
  EXPECT_EQ(TIFFNumberOfStrips(t.get()), 300u / 8 + 1);
  // The strips are compressed in bands on the executor's threads: the file
  // is the same bytes on any number of them, however the bands fall.
  Executor one(1);
  const std::vector<std::uint8_t> once = EncodeTiff(r.Width(), r.Height(), RowsOf(r), {}, one);
  // The saved file and the bytes encoded in memory must be the same, which lets the runs below
  // compare without files.
  EXPECT_TRUE(ReadFileBytes(path) == std::string(once.begin(), once.end()));
  for (const int threads : {2, 16, 16}) {
    Executor executor(threads);
    EXPECT_TRUE(EncodeTiff(r.Width(), r.Height(), RowsOf(r), {}, executor) == once)
        << threads << " threads";
  }
}

TEST(TiffWriter, FailuresNameTheFileAndKeepTheOldOne) {
  TempDir dir;
  const Raster sheet = Sheet();
  // The folder "gone" does not exist, so the system's own reason has to reach the message.
  EXPECT_THROW_MSG(SaveTiff(30, 20, RowsOf(sheet), {}, dir.Path("gone/sheet.tif")), UserError,
                   testing::AllOf(testing::HasSubstr(dir.Path("gone/sheet.tif")),
                                  testing::HasSubstr("No such file or directory")));
  const std::string old = dir.Write("old.tif", "old bytes");
  EXPECT_THROW_MSG(SaveTiff(0, 20, RowsOf(sheet), {}, old), UserError,
                   testing::AllOf(testing::HasSubstr(old), testing::HasSubstr("画素がありません")));
  const auto failing = [](int y, std::uint8_t*) {
    // Fails partway, after rows 0 to 11 could be read, when a writer working directly on the old
    // file would already have damaged it.
    if (y == 12) throw UserError("row 12");
  };
  EXPECT_THROW_MSG(SaveTiff(30, 20, failing, {}, old), UserError, testing::HasSubstr("row 12"));
  std::ifstream in(old);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old bytes");
  // The one name is old.tif; the failed save into "gone" must not have made anything either.
  EXPECT_EQ(dir.Names().size(), 1u) << "no temporary file is left";
}

}  // namespace
}  // namespace zelkov

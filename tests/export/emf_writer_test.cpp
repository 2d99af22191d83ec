#include "export/emf_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "export/emf_test_reader.h"
#include "platform/error.h"
#include "support/expect_throw.h"
#include "support/temp_dir.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;
using emf_test::I32;
using emf_test::U16;
using emf_test::U32;

std::vector<std::uint8_t> Emf(std::span<const Raster* const> layers,
                              Executor& executor = ProcessExecutor()) {
  std::vector<std::uint8_t> bytes;
  WriteEmf(
      layers,
      [&](const std::uint8_t* data, std::size_t size) {
        bytes.insert(bytes.end(), data, data + size);
      },
      executor);
  return bytes;
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A few colours: white with a black line and a red dot.
Raster FewColours(int w, int h) {
  Raster r(w, h);
  for (int x = 0; x < w; ++x) r.SetPixel(x, h / 2, 0x000000);
  r.SetPixel(1, 1, 0x0000FF);
  return r;
}

// More than 256 colours: every pixel its own.
Raster ManyColours(int w, int h) {
  Raster r(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) r.SetPixel(x, y, static_cast<Color>(y * w + x) * 3u);
  }
  return r;
}

bool Same(const Raster& a, const Raster& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() && a.Pixels() == b.Pixels();
}

TEST(EmfWriter, RecordsAddUpAndDescribeTheSheet) {
  // Odd widths make the rows of both bitmap kinds padded. The plot layer has
  // a colour for every pixel: 15 fit a palette; of 340, the 256 commonest
  // do and a record over them holds the rest; 600 a row need 24 bits.
  struct Case {
    int w, h;
    int plot_records, plot_bits;
  } cases[] = {{5, 3, 1, 8}, {17, 20, 2, 8}, {600, 7, 1, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    const Raster base = FewColours(c.w, c.h), plot = ManyColours(c.w, c.h);
    const std::array<const Raster*, 2> layers = {&base, &plot};
    const std::vector<std::uint8_t> b = Emf(layers);
    EXPECT_EQ(b.size(), EmfSize(layers));

    const auto records = emf_test::Records(b);
    const std::size_t count = 3 + static_cast<std::size_t>(c.plot_records);
    ASSERT_EQ(records.size(), count);
    EXPECT_EQ(records[0].type, kEmrHeader);
    for (std::size_t i = 1; i + 1 < count; ++i) EXPECT_EQ(records[i].type, kEmrStretchDiBits);
    EXPECT_EQ(records[count - 1].type, kEmrEof);
    std::size_t sum = 0;
    for (const auto& r : records) sum += r.size;
    EXPECT_EQ(sum, b.size()) << "the records fill the file exactly";

    // Header: bounds in pixels, frame in 0.01 mm at 96 dpi, both inclusive.
    EXPECT_EQ(records[0].size, 108u);
    EXPECT_EQ(I32(b, 8), 0);
    EXPECT_EQ(I32(b, 12), 0);
    EXPECT_EQ(I32(b, 16), c.w - 1);
    EXPECT_EQ(I32(b, 20), c.h - 1);
    EXPECT_EQ(I32(b, 24), 0);
    EXPECT_EQ(I32(b, 28), 0);
    EXPECT_NEAR(I32(b, 32) + 1, c.w * 2540.0 / 96, 0.5);
    EXPECT_NEAR(I32(b, 36) + 1, c.h * 2540.0 / 96, 0.5);
    EXPECT_EQ(U32(b, 40), 0x464D4520u) << "\" EMF\"";
    EXPECT_EQ(U32(b, 44), 0x00010000u);
    EXPECT_EQ(U32(b, 48), b.size()) << "nBytes";
    EXPECT_EQ(U32(b, 52), count) << "nRecords";
    EXPECT_EQ(U16(b, 56), 1u) << "nHandles";
    // Reference device: pixels per millimetre give 96 dpi.
    EXPECT_NEAR(I32(b, 72) / (I32(b, 80) / 25.4), 96, 0.01);
    EXPECT_NEAR(I32(b, 76) / (I32(b, 84) / 25.4), 96, 0.01);
    EXPECT_EQ(U32(b, 100), static_cast<std::uint32_t>(I32(b, 80)) * 1000) << "micrometres";

    // Every record is a bitmap drawn 1:1 with AND inside the sheet; the base
    // layer is one, the plot layer's first covers the sheet.
    for (std::size_t i = 1; i + 1 < count; ++i) {
      const emf_test::Blit blit = emf_test::ReadBlit(b, records[i]);
      EXPECT_EQ(blit.rop, kSrcAnd);
      EXPECT_EQ(blit.usage, 0u) << "DIB_RGB_COLORS";
      EXPECT_EQ(blit.bounds[0], blit.x_dest);
      EXPECT_EQ(blit.bounds[1], blit.y_dest);
      EXPECT_EQ(blit.bounds[2], blit.x_dest + blit.cx_dest - 1);
      EXPECT_EQ(blit.bounds[3], blit.y_dest + blit.cy_dest - 1);
      EXPECT_EQ(blit.x_src, 0);
      EXPECT_EQ(blit.y_src, 0);
      EXPECT_EQ(blit.cx_src, blit.cx_dest);
      EXPECT_EQ(blit.cy_src, blit.cy_dest);
      EXPECT_EQ(blit.planes, 1);
      EXPECT_GE(blit.x_dest, 0);
      EXPECT_LE(blit.x_dest + blit.cx_dest, c.w);
      EXPECT_LE(blit.y_dest + blit.cy_dest, c.h);
      if (i <= 2) {
        EXPECT_EQ(blit.cx_dest, c.w);
        EXPECT_EQ(blit.cy_dest, i == 1 || c.plot_records == 1 ? c.h : blit.cy_dest);
        EXPECT_EQ(blit.bit_count, i == 1 ? 8 : c.plot_bits) << "record " << i;
      }
      if (i == 1) {
        EXPECT_TRUE(Same(blit.picture, base));
      }
    }
    Raster merged(c.w, c.h);
    for (int y = 0; y < c.h; ++y) {
      for (int x = 0; x < c.w; ++x) merged.SetPixel(x, y, base.Pixel(x, y) & plot.Pixel(x, y));
    }
    EXPECT_TRUE(Same(emf_test::PlayOntoWhite(b), merged)) << "played with AND";
    EXPECT_TRUE(Same(emf_test::PlayOntoWhite(b, true, 2), plot)) << "the plot's records painted";
    // End record: no palette, its size repeated as the file's last word.
    EXPECT_EQ(records[count - 1].size, 20u);
    EXPECT_EQ(U32(b, b.size() - 4), 20u);
  }
}

TEST(EmfWriter, APrintedSizeIsTheFrameAndTheReferenceDevicesResolution) {
  // 600 x 400 px printed 85 mm wide: 7.0588 px a millimetre (179 dpi).
  TempDir dir;
  const Raster base = FewColours(600, 400);
  const std::array<EmfLayer, 1> layers = {LayerOf(base)};
  const std::string path = dir.Path("printed.emf");
  SaveEmf(layers, path, ProcessExecutor(), 600 / 85.0);
  const std::vector<std::uint8_t> b = ReadFile(path);
  EXPECT_EQ(I32(b, 16), 599) << "bounds stay in pixels";
  EXPECT_EQ(I32(b, 32) + 1, 8500) << "85 mm";
  EXPECT_EQ(I32(b, 36) + 1, 5667) << "56.67 mm";
  // The device: as many millimetres as the screen, pixels at the sheet's
  // resolution, the micrometres exact.
  EXPECT_EQ(I32(b, 80), 508);
  EXPECT_EQ(I32(b, 84), 381);
  EXPECT_EQ(I32(b, 72), 3586);
  EXPECT_EQ(I32(b, 76), 2689);
  EXPECT_EQ(U32(b, 100), 508000u);
  EXPECT_EQ(U32(b, 104), 381000u);
  const auto records = emf_test::Records(b);
  ASSERT_EQ(records.size(), 3u);
  const std::size_t bmi = records[1].offset + U32(b, records[1].offset + 48);
  EXPECT_EQ(I32(b, bmi + 24), 7059) << "the bitmap's pixels per metre";
  EXPECT_TRUE(Same(emf_test::ReadBlit(b, records[1]).picture, base));
  // Without a size, the 96 dpi screen as always.
  SaveEmf(layers, path);
  const std::array<const Raster*, 1> rasters = {&base};
  EXPECT_EQ(ReadFile(path), Emf(rasters));
}

TEST(EmfWriter, PlayedOntoWhiteGivesTheAndOfTheLayers) {
  Raster base(8, 6);
  for (int y = 0; y < 6; ++y) base.SetPixel(3, y, 0x000000);  // a black line
  Raster plot(8, 6);
  for (int x = 2; x < 5; ++x) plot.SetPixel(x, 2, 0x00FF00);  // a green marker over it
  const std::array<const Raster*, 2> layers = {&base, &plot};
  const Raster played = emf_test::PlayOntoWhite(Emf(layers));
  Raster expected(8, 6);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) expected.SetPixel(x, y, base.Pixel(x, y) & plot.Pixel(x, y));
  }
  EXPECT_TRUE(Same(played, expected));
  EXPECT_EQ(played.Pixel(3, 2), 0x000000u) << "the line stays black under the marker";
  EXPECT_EQ(played.Pixel(2, 2), 0x00FF00u);
}

TEST(EmfWriter, UpToTwoHundredFiftySixColoursFitAPalette) {
  Raster r(16, 16);
  for (int i = 0; i < 256; ++i) r.SetPixel(i % 16, i / 16, static_cast<Color>(i) * 0x010101u);
  const std::array<const Raster*, 1> one = {&r};
  const auto b = Emf(one);
  const emf_test::Blit blit = emf_test::ReadBlit(b, emf_test::Records(b)[1]);
  EXPECT_EQ(blit.bit_count, 8);
  EXPECT_EQ(blit.colours_used, 256u);
  EXPECT_TRUE(Same(blit.picture, r));
  Raster more = ManyColours(300, 2);  // rows of more than 256 colours
  const std::array<const Raster*, 1> other = {&more};
  const auto b2 = Emf(other);
  EXPECT_EQ(emf_test::ReadBlit(b2, emf_test::Records(b2)[1]).bit_count, 24);
}

// Tall layers are scanned in bands of rows on several threads: the palette
// still lists colours in the order they first turn up from the top.
TEST(EmfWriter, PalettesOfTallLayersKeepTheOrderColoursFirstTurnUp) {
  Raster r(5, 3000);
  r.SetPixel(4, 2900, 0x0000FF);  // first seen last
  r.SetPixel(0, 10, 0x00FF00);
  r.SetPixel(2, 1500, 0xFF0000);
  r.SetPixel(3, 2999, 0x00FF00);  // seen before
  const std::array<const Raster*, 1> one = {&r};
  const auto b = Emf(one);
  const emf_test::Record record = emf_test::Records(b)[1];
  const emf_test::Blit blit = emf_test::ReadBlit(b, record);
  ASSERT_EQ(blit.bit_count, 8);
  ASSERT_EQ(blit.colours_used, 4u);
  const std::size_t table = record.offset + blit.off_bmi + 40;
  const std::uint32_t expected[] = {0xFFFFFF, 0x00FF00, 0x0000FF, 0xFF0000};  // B, G, R, 0
  for (int i = 0; i < 4; ++i) EXPECT_EQ(U32(b, table + 4 * i), expected[i]) << "entry " << i;
  EXPECT_TRUE(Same(blit.picture, r));
}

// A layer of more than 256 colours keeps 8 bits a pixel: a few pixels of
// rare colours go in small records over one bitmap of the commonest, and
// colours that change down the layer in bands of rows with palettes of their
// own, rows of more than 256 colours at 24 bits. Either plays back to every
// pixel, with AND onto white or painted over. The rows are scanned and
// stored on any threads into the same bytes.
TEST(EmfWriter, LayersOfMoreColoursKeepEightBitsAPixel) {
  Raster rare(300, 3000);  // white and 256 more colours, a pixel each
  for (int i = 0; i < 256; ++i) rare.SetPixel(i % 4, i * 11, static_cast<Color>(i + 1));
  Raster quarters(300, 3000);  // 200 colours a quarter of the rows, 800 in all
  for (int y = 0; y < 3000; ++y) {
    for (int x = 0; x < 300; ++x) quarters.SetPixel(x, y, (y / 750) * 1000u + x % 200);
  }
  Raster dense = quarters;  // and 10 rows of 300 colours each
  for (int i = 0; i < 3000; ++i) dense.SetPixel(i % 300, 1000 + i / 300, 0x100000u + i);
  const struct {
    const char* name;
    const Raster& layer;
    bool tiles;     // a bitmap of the commonest colours, then the rest
    int wide_rows;  // rows of the bands at 24 bits
  } cases[] = {
      {"rare", rare, true, 0}, {"quarters", quarters, false, 0}, {"dense", dense, false, 10}};
  for (const auto& c : cases) {
    const std::array<const Raster*, 1> one = {&c.layer};
    const auto b = Emf(one);
    EXPECT_EQ(b.size(), EmfSize(one)) << c.name;
    const auto records = emf_test::Records(b);
    ASSERT_GE(records.size(), 4u) << c.name << ": two bitmaps or more";
    EXPECT_EQ(U32(b, 52), records.size()) << "nRecords";
    const emf_test::Blit first = emf_test::ReadBlit(b, records[1]);
    EXPECT_EQ(first.bit_count, 8) << c.name;
    int next_row = 0, wide_rows = 0;
    for (std::size_t i = 1; i + 1 < records.size(); ++i) {
      const emf_test::Blit blit = emf_test::ReadBlit(b, records[i]);
      EXPECT_EQ(blit.rop, kSrcAnd);
      if (blit.bit_count == 8) {
        EXPECT_LE(blit.colours_used, 256u);
      }
      if (c.tiles) {
        if (i == 1) continue;
        EXPECT_EQ(blit.bit_count, 24) << c.name;
        EXPECT_LE(blit.cx_dest, 64) << c.name << ": the rest's records are small";
        EXPECT_LE(blit.cy_dest, 64) << c.name;
      } else {
        EXPECT_EQ(blit.y_dest, next_row) << c.name << " band " << i;
        EXPECT_EQ(blit.cx_dest, c.layer.Width());
        next_row += blit.cy_dest;
        if (blit.bit_count == 24) wide_rows += blit.cy_dest;
      }
    }
    if (!c.tiles) {
      EXPECT_EQ(next_row, c.layer.Height()) << c.name << ": the bands fill the layer";
    }
    EXPECT_EQ(wide_rows, c.wide_rows) << c.name << ": 24 bits only for the rows that need it";
    EXPECT_TRUE(Same(emf_test::PlayOntoWhite(b), c.layer)) << c.name;
    EXPECT_TRUE(Same(emf_test::PlayOntoWhite(b, true), c.layer)) << c.name << ", painted over";
    const std::size_t all_wide = std::size_t{3} * 300 * 3000;  // the layer at 24 bits
    EXPECT_LT(b.size(), all_wide * 4 / 10) << c.name << ": well under 24 bits a pixel";
    for (const int threads : {1, 2, 16}) {
      Executor executor(threads);
      EXPECT_TRUE(Emf(one, executor) == b) << c.name << ", " << threads << " threads";
    }
  }
}

TEST(EmfWriter, RefusesLayersItCannotHold) {
  const Raster a(4, 4), b(4, 5), empty;
  const auto nothing = [](const std::uint8_t*, std::size_t) {};
  EXPECT_THROW(WriteEmf(std::span<const Raster* const>(), nothing), UserError);
  const std::array<const Raster*, 2> mixed = {&a, &b};
  EXPECT_THROW(WriteEmf(mixed, nothing), UserError);
  const std::array<const Raster*, 1> blank = {&empty};
  EXPECT_THROW(WriteEmf(blank, nothing), UserError);

  // A save names the file it did not write, in Japanese.
  TempDir dir;
  const std::string path = dir.Path("sheet.emf");
  EXPECT_THROW_MSG(SaveEmf(mixed, path), UserError,
                   testing::AllOf(testing::StartsWith(path + " に書き込めません: "),
                                  testing::HasSubstr("4 × 4 と 4 × 5")));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(EmfWriter, SaveWritesTheSameBytesAndReplacesAnOldFile) {
  TempDir dir;
  const Raster base = FewColours(9, 4), plot = ManyColours(9, 4);
  const std::array<const Raster*, 2> layers = {&base, &plot};
  const std::string path = dir.Path("sheet.emf");
  std::ofstream(path) << "old picture";
  SaveEmf(layers, path);
  EXPECT_EQ(ReadFile(path), Emf(layers));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"sheet.emf"}) << "no temporary file left";
}

TEST(EmfWriter, FailedWritesNameTheFileAndKeepTheOldOne) {
  TempDir dir;
  const Raster base = ManyColours(100, 100);
  const std::array<const Raster*, 1> layers = {&base};
  {
    const std::string path = dir.Path("no/such/folder/sheet.emf");
    EXPECT_THROW_MSG(SaveEmf(layers, path), UserError,
                     testing::AllOf(testing::HasSubstr(path), testing::HasSubstr("No such file")));
  }
  {
    // The disk "fills" after 1000 bytes: the old file stays whole.
    const std::string path = dir.Path("kept.emf");
    std::ofstream(path) << "old picture";
    rlimit old_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    const auto old_handler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_limit;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    try {
      SaveEmf(layers, path);
    } catch (const UserError& e) {
      threw = true;
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, old_handler);
    EXPECT_TRUE(threw);
    const std::vector<std::uint8_t> kept = ReadFile(path);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "old picture");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"kept.emf"});
  }
}

}  // namespace
}  // namespace zelkov

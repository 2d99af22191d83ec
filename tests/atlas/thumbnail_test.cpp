#include "atlas/thumbnail.h"

#include <gtest/gtest.h>

#include "atlas/plot_rows.h"
#include "export/image_io.h"
#include "support/temp_dir.h"

namespace zelkov {
namespace {

Raster Base(int width, int height) {
  Raster r(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      r.Row(y)[x] = (x + 2 * y) % 9 == 0 ? 0x000000 : ((x * 37 + y * 11) % 256) * 0x010101u;
    }
  }
  return r;
}

// The small picture as the merged sheet scaled down pixel by pixel: each
// the average of the sheet pixels of its block.
Raster Reference(const Raster& base, const Raster& plot) {
  const int w = ThumbnailWidth(base.Width());
  const int h = std::max(1, static_cast<int>(1LL * base.Height() * w / base.Width()));
  Raster small(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int x0 = static_cast<int>(1LL * x * base.Width() / w);
      const int x1 = std::max(x0 + 1, static_cast<int>(1LL * (x + 1) * base.Width() / w));
      const int y0 = static_cast<int>(1LL * y * base.Height() / h);
      const int y1 = std::max(y0 + 1, static_cast<int>(1LL * (y + 1) * base.Height() / h));
      unsigned long long sum[3] = {0, 0, 0};
      for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx) {
          const Color c = base.Row(sy)[sx] & plot.Row(sy)[sx];
          for (int k = 0; k < 3; ++k) sum[k] += (c >> (8 * k)) & 0xFF;
        }
      }
      const unsigned long long n = 1ULL * (y1 - y0) * (x1 - x0);
      small.Row(y)[x] = static_cast<Color>(sum[0] / n | (sum[1] / n) << 8 | (sum[2] / n) << 16);
    }
  }
  return small;
}

bool Same(const Raster& a, const Raster& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y) {
    if (!std::equal(a.Row(y), a.Row(y) + a.Width(), b.Row(y))) return false;
  }
  return true;
}

// Made from the two layers, with the rows the plot leaves white taken from
// the base's own small picture, it is the merged sheet averaged block by
// block.
TEST(Thumbnail, IsTheMergedSheetAveragedOverItsBlocks) {
  const struct {
    int width, height;
    const char* why;
  } cases[] = {
      {1750, 1732, "an A5 sheet: blocks of 2 or 3 columns and rows"},
      {9, 30, "9 columns into 4: blocks of 2 and of 3"},
      {2, 40, "two columns into one"},
      {1000, 2, "so flat that the small picture is one row"},
  };
  for (const auto& c : cases) {
    const Raster base = Base(c.width, c.height);
    Raster plot(c.width, c.height);
    for (int x = 0; x < c.width; x += 3) plot.Row(c.height / 2)[x] = 0x0000FF;
    plot.Row(0)[c.width - 1] = 0x00FF00;
    const Raster expected = Reference(base, plot);
    EXPECT_TRUE(Same(Thumbnail(base, plot), expected)) << c.why;
    std::vector<std::uint8_t> rows;
    MarkRowsNotWhite(plot, rows);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), 1), c.height > 1 ? 2 : 1) << c.why;
    const Raster base_thumbnail = Thumbnail(base, Raster());
    EXPECT_TRUE(Same(Thumbnail(base, plot, base_thumbnail, rows), expected)) << c.why;
  }
}

// A marker of the default size shows in the small picture of every sheet
// size, wherever it lies: at least kLeastMarkerPixels pixels of its row are
// darkened.
TEST(Thumbnail, AMarkerOfTheDefaultSizeIsAtLeastThreePixelsAcross) {
  for (const int width : {600, 800, 1240, 1750, 2480}) {
    EXPECT_GE(ThumbnailWidth(width) * 2 * kDefaultMarkerSize, kLeastMarkerPixels * width) << width;
    for (int offset = 0; offset < 8; ++offset) {
      Raster sheet(width, 64);
      for (int y = 24; y < 24 + 2 * kDefaultMarkerSize; ++y) {
        for (int x = 0; x < 2 * kDefaultMarkerSize; ++x) sheet.Row(y)[width / 2 + offset + x] = 0;
      }
      const Raster small = Thumbnail(sheet, Raster());
      int darkened = 0;
      const int row = small.Height() * 28 / 64;
      for (int x = 0; x < small.Width(); ++x) darkened += small.Row(row)[x] != kWhite;
      EXPECT_GE(darkened, kLeastMarkerPixels) << width << " px, offset " << offset;
    }
  }
  EXPECT_EQ(ThumbnailWidth(1750), 657);
  EXPECT_EQ(ThumbnailWidth(5), 2) << "never wider than the sheet, never empty";
  EXPECT_EQ(ThumbnailWidth(1), 1);
}

TEST(Thumbnail, ItsPngHoldsItsPixels) {
  TempDir dir;
  const Raster small = Thumbnail(Base(480, 300), Raster());
  const std::string png = ThumbnailPng(small);
  EXPECT_TRUE(Same(ReadImage(dir.Write("t.png", png)), small));
}

}  // namespace
}  // namespace zelkov

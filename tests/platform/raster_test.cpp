/*
 * Checks a raster's initial fill and its clipping of writes.
 */
#include "platform/raster.h"

#include <gtest/gtest.h>

namespace zelkov {
namespace {

TEST(Raster, StartsFilledAndClipsWrites) {
  Raster r(3, 2, kWhite);
  EXPECT_EQ(r.Pixel(2, 1), kWhite);
  // Columns run 0 to 2, so -1 and 3 miss.
  r.SetPixel(-1, 0, kBlack);
  r.SetPixel(3, 1, kBlack);
  r.SetPixel(1, 1, kBlack);
  EXPECT_EQ(r.Pixel(1, 1), kBlack);
  EXPECT_EQ(std::count(r.Pixels().begin(), r.Pixels().end(), kBlack), 1);
}

}  // namespace
}  // namespace zelkov

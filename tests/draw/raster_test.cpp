/*
 * Checks that a raster starts in its fill colour, drops writes outside its bounds, and can be
 * reset to another size, colour and thread count.
 */
#include "draw/raster.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/error.h"

namespace zelkov {
namespace {

TEST(Raster, StartsFilledAndClipsWrites) {
  Raster r(3, 2, kWhite);
  EXPECT_EQ(r.Pixel(2, 1), kWhite);
  // Columns of a raster 3 wide run from 0 to 2, so x = -1 and x = 3 both miss by one; the single
  // black pixel counted below is the one at (1, 1).
  r.SetPixel(-1, 0, kBlack);
  r.SetPixel(3, 1, kBlack);
  r.SetPixel(1, 1, kBlack);
  EXPECT_EQ(r.Pixel(1, 1), kBlack);
  EXPECT_EQ(std::count(r.Pixels().begin(), r.Pixels().end(), kBlack), 1);
}

// A raster of a few million pixels is filled on the executor's threads, in
// pieces: on any of them every pixel gets the colour.
TEST(Raster, ResetGivesAFreshPictureOfAnySize) {
  // One raster goes through the cases in order: each Reset starts from the size and colour the
  // case before it left, which the "same size" rows depend on.
  Raster r(40, 30, kBlack);
  const struct {
    int width, height;
    Color fill;
    int threads;
    const char* why;
  } cases[] = {
      {40, 30, kWhite, 16, "the same size reuses the memory"},
      {10, 3, 0x123456, 2, "smaller"},
      {2000, 1500, kWhite, 16, "larger than huge pages: advised before the first touch"},
      {2000, 1500, kBlack, 2, "again the same size"},
      {2011, 1503, 0x123456, 1, "pieces that do not divide it"},
      {2011, 1503, kWhite, 16, "the same on 16 threads"},
      {0, 5, kWhite, 16, "no pixels"},
  };
  for (const auto& c : cases) {
    Executor executor(c.threads);
    r.Reset(c.width, c.height, c.fill, executor);
    EXPECT_EQ(r.Width(), c.width) << c.why;
    EXPECT_EQ(r.Height(), c.height) << c.why;
    ASSERT_EQ(r.Pixels().size(), static_cast<std::size_t>(c.width) * c.height) << c.why;
    EXPECT_EQ(std::count(r.Pixels().begin(), r.Pixels().end(), c.fill),
              static_cast<long>(r.Pixels().size()))
        << c.why;
  }
  EXPECT_THROW(r.Reset(-1, 2), UserError);
}

}  // namespace
}  // namespace zelkov

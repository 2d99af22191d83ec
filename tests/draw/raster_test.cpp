#include "draw/raster.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/error.h"

namespace zelkov {
namespace {

TEST(Raster, StartsFilledAndClipsWrites) {
  Raster r(3, 2, kWhite);
  EXPECT_EQ(r.Pixel(2, 1), kWhite);
  r.SetPixel(-1, 0, kBlack);
  r.SetPixel(3, 1, kBlack);
  r.SetPixel(1, 1, kBlack);
  EXPECT_EQ(r.Pixel(1, 1), kBlack);
  EXPECT_EQ(std::count(r.Pixels().begin(), r.Pixels().end(), kBlack), 1);
}

TEST(Raster, ResetGivesAFreshPictureOfAnySize) {
  Raster r(40, 30, kBlack);
  const struct {
    int width, height;
    Color fill;
    const char* why;
  } cases[] = {
      {40, 30, kWhite, "the same size reuses the memory"},
      {10, 3, 0x123456, "smaller"},
      {2000, 1500, kWhite, "larger than huge pages: advised before the first touch"},
      {2000, 1500, kBlack, "again the same size"},
      {0, 5, kWhite, "no pixels"},
  };
  for (const auto& c : cases) {
    r.Reset(c.width, c.height, c.fill);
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

/*
 * Pins down how text anchors and real coordinates turn into whole pixels, and which drawing state
 * a fill or a new image keeps or resets. The rounding cases use exact halves, where rounding to
 * even differs from rounding up. The state cases first move a canvas away from its defaults,
 * because a reset could not otherwise be told from no change.
 */
#include "geometry/drawing.h"

#include <gtest/gtest.h>

#include "draw/canvas.h"

namespace zelkov {
namespace {

TEST(Drawing, PutTextAnchorsFor31By13Text) {
  // The gap is 2 and half of the width 31 counts as 15: above gives x = 100 - 15 = 85 and y = 50 -
  // 13 - 2 = 35, left gives x = 100 - 31 - 2 = 67.
  struct Case {
    TextAnchor anchor;
    Point at;
  } cases[] = {{TextAnchor::kAbove, {85, 35}},
               {TextAnchor::kRight, {102, 44}},
               {TextAnchor::kBelow, {85, 52}},
               {TextAnchor::kLeft, {67, 44}},
               {TextAnchor::kTopLeft, {100, 50}}};
  for (const auto& c : cases) {
    EXPECT_EQ(PutTextOrigin(c.anchor, 31, 13, 100, 50), c.at)
        << "anchor " << static_cast<int>(c.anchor);
  }
}

TEST(Drawing, PutTextRoundsHalvesToEven) {
  EXPECT_EQ(PutTextOrigin(TextAnchor::kTopLeft, 0, 0, 10.5, 11.5), (Point{10, 12}));
  // The gap is added as a double before rounding: 100.5 + 2 -> 102.5 -> 102.
  EXPECT_EQ(PutTextOrigin(TextAnchor::kRight, 10, 10, 100.5, 50).x, 102);
}

TEST(Drawing, MoveToFRoundsHalvesToEven) {
  Canvas c(20, 20);
  MoveToF(c, 10.5, 11.5);
  EXPECT_EQ(c.PenPos(), (Point{10, 12}));
  // The pen stays at the rounded end point: 3.5 goes up to 4, 4.5 down to 4.
  LineF(c, 1.4, 2.6, 3.5, 4.5);
  EXPECT_EQ(c.PenPos(), (Point{4, 4}));
}

TEST(Drawing, FillImageKeepsBrushAndResetsPen) {
  Canvas c(4, 3);
  c.brush().color = kBlue;
  SetPen(c, 0x123456, 2, PenStyle::kDot, PenMode::kMask);
  FillImage(c, 0x00FF00);
  EXPECT_EQ(c.brush().color, kBlue);
  EXPECT_EQ(c.pen().color, kBlack);
  EXPECT_EQ(c.pen().width, 1);
  EXPECT_EQ(c.pen().style, PenStyle::kSolid);
  EXPECT_EQ(c.pen().mode, PenMode::kCopy);
}

TEST(Drawing, NewImageOfTheSameSizeStillDiscardsEverything) {
  Canvas c(4, 3);
  c.Pixels().SetPixel(1, 1, kBlack);
  c.font().name = "ＭＳ 明朝";
  c.brush().color = kBlue;
  NewImage(c, 4, 3);
  EXPECT_EQ(c.Pixels().Pixel(1, 1), kWhite);
  EXPECT_EQ(c.font(), DefaultFont());
  EXPECT_EQ(c.brush().color, kWhite);
}

}  // namespace
}  // namespace zelkov

/*
 * Checks legend and title drawing at two levels. The geometry tests compare computed layouts with
 * worked numbers, while the drawing tests render onto a small canvas and search its pixels by
 * colour. LegendSheet supplies a ready canvas, state and legend, and its Expected method
 * recomputes the layout that DrawLegend should have used. BoundsOf then finds the painted ink, so
 * positions are judged by pixels and not by recorded calls.
 */
#include "legend/legend_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>

#include "draw/canvas.h"
#include "geometry/print_size.h"
#include "platform/error.h"
#include "support/expect_throw.h"

namespace zelkov {
namespace {

// Markers are painted in a colour other than kBlack so that a pixel search can tell them from the
// frame and the text.
constexpr Color kRed = 0x0000FF;

// With 16 px text, h is 16 / 2 * 3 = 24. The right edge is 25 + 100 + 2 * 24 + 8 = 181 and the
// bottom is 25 + 24 + 6 * 24 = 193. The frame shifts marker and text right by h / 2 but leaves the
// box itself unchanged.
TEST(LegendGeometry, SizesTheBoxFromTheFirstRowsTextAndTheWidestText) {
  const struct {
    const char* why;
    int lx, ly, text_height, text_width, rows;
    bool frame;
    LegendLayout expected;  // left, top, right, bottom, h, marker x, text x
  } cases[] = {
      {"six groups with h = 24 make a framed box 168 px high (h + 6h)",
       25,
       25,
       16,
       100,
       6,
       true,
       {25, 25, 25 + 100 + 48 + 8, 25 + 168, 24, 25 + 12 + 8, 25 + 12 + 20}},
      {"h is (height div 2) * 3: 17 px of text also give 24",
       25,
       25,
       17,
       100,
       6,
       true,
       {25, 25, 181, 193, 24, 45, 57}},
      {"without the frame the rows start at LX",
       25,
       25,
       16,
       100,
       6,
       false,
       {25, 25, 181, 193, 24, 33, 45}},
      {"one group", 100, 40, 13, 30, 1, true, {100, 40, 100 + 30 + 36 + 8, 40 + 36, 18, 117, 129}},
  };
  for (const auto& c : cases) {
    const LegendLayout l = LegendGeometry(c.lx, c.ly, c.text_height, c.text_width, c.rows, c.frame);
    const LegendLayout& e = c.expected;
    EXPECT_EQ(l.left, e.left) << c.why;
    EXPECT_EQ(l.top, e.top) << c.why;
    EXPECT_EQ(l.right, e.right) << c.why;
    EXPECT_EQ(l.bottom, e.bottom) << c.why;
    EXPECT_EQ(l.row_height, e.row_height) << c.why;
    EXPECT_EQ(l.marker_x, e.marker_x) << c.why;
    EXPECT_EQ(l.text_x, e.text_x) << c.why;
  }
  // Rows count from 1, so the sixth lies at 169, one row height above the bottom edge of 193.
  EXPECT_EQ(LegendGeometry(25, 25, 16, 100, 6, true).RowY(6), 25 + 6 * 24);
}

TEST(LegendGeometry, PositionsAtTheEndsOfIntSaturateInsteadOfWrapping) {
  // A settings file may put the legend anywhere an int reaches; the box then
  // lies off the sheet, its far edges at the ends of int.
  const LegendLayout right = LegendGeometry(INT_MAX, INT_MAX, 16, INT_MAX, 6, true);
  // Signed overflow is undefined in C++, so the sums must be limited before they leave the range
  // of int.
  EXPECT_EQ(right.right, INT_MAX);
  EXPECT_EQ(right.bottom, INT_MAX);
  EXPECT_EQ(right.marker_x, INT_MAX);
  EXPECT_EQ(right.text_x, INT_MAX);
  EXPECT_EQ(right.RowY(6), INT_MAX);
  const LegendLayout left = LegendGeometry(INT_MIN, INT_MIN, 16, 100, 6, false);
  // At the low end the offsets are added to INT_MIN without leaving the range, so these results
  // are exact and not clamped.
  EXPECT_EQ(left.right, INT_MIN + 100 + 48 + 8);
  EXPECT_EQ(left.RowY(1), INT_MIN + 24);
}

struct Box {
  int left, top, right, bottom;  // inclusive
};

// Returns the smallest box around the pixels of exactly this colour, or nullopt when there are
// none. The search area excludes x2 and y2 and is clipped to the raster, so callers may pass bands
// that reach past the sheet; the returned edges are inclusive.
std::optional<Box> BoundsOf(const Raster& r, Color color, int x1, int y1, int x2, int y2) {
  std::optional<Box> box;
  for (int y = std::max(y1, 0); y < std::min(y2, r.Height()); ++y) {
    for (int x = std::max(x1, 0); x < std::min(x2, r.Width()); ++x) {
      if (r.Pixel(x, y) != color) continue;
      if (!box) box = Box{x, y, x, y};
      box->left = std::min(box->left, x);
      box->right = std::max(box->right, x);
      box->top = std::min(box->top, y);
      box->bottom = std::max(box->bottom, y);
    }
  }
  return box;
}

struct LegendSheet {
  Canvas canvas{400, 300};
  MapState state;
  LegendEditor legend;

  LegendSheet() {
    canvas.font() = Font{"IPAMincho", 10};
    state.FontSize = 10;
    state.ScaleFactorLegend = 1.2;
    state.ScaleFactorHeader = 1.5;
    state.SheetWidth = 400;
    state.SheetHeight = 300;
    state.GroupNo = 3;
    const char* texts[] = {"ヤマネ", "ニホンリス（本州）", "ムササビ"};
    for (int i = 1; i <= 3; ++i) {
      // Groups count from 1 in both MarkStyles and Row, while the texts array counts from 0.
      state.MarkStyles[static_cast<std::size_t>(i)] = {MarkShape::kSquare, 3, kRed, kRed};
      legend.Row(i).LegString = texts[i - 1];
    }
    legend.EditLabelX = "40";
    legend.EditLabelY = "30";
  }

  // The layout the legend must have, measured in the legend's font.
  LegendLayout Expected(bool frame) {
    // Measuring on a separate canvas leaves the font of the sheet under test untouched.
    Canvas probe(1, 1);
    probe.font() = canvas.font();
    probe.font().size = 12;  // Round(10 * 1.2)
    int width = 0;
    for (int i = 1; i <= state.GroupNo; ++i) {
      width = std::max(width, probe.TextWidth(legend.Row(i).LegString));
    }
    return LegendGeometry(40, 30, probe.TextHeight(legend.Row(1).LegString), width, state.GroupNo,
                          frame);
  }
};

TEST(DrawLegend, FramesTheBoxAndCentresEachRowsMarkerOnItsLine) {
  for (const bool frame : {true, false}) {
    LegendSheet sheet;
    sheet.legend.LegendFrame = frame;
    DrawLegend(sheet.canvas, sheet.state, sheet.legend);
    const LegendLayout l = sheet.Expected(frame);
    ASSERT_GT(l.row_height, 0);
    const Raster& r = sheet.canvas.Pixels();
    if (frame) {
      // The frame's corners and its height of h + 3h.
      for (const auto& [x, y] :
           {std::pair{l.left, l.top}, {l.right, l.top}, {l.right, l.bottom}, {l.left, l.bottom}}) {
        EXPECT_EQ(r.Pixel(x, y), kBlack) << x << ", " << y;
      }
      EXPECT_EQ(l.bottom - l.top, 4 * l.row_height);
    } else {
      EXPECT_NE(r.Pixel(l.left, l.top), kBlack);
    }
    for (int i = 1; i <= 3; ++i) {
      // A size-3 square covers x - 3 .. x + 2.
      const auto box =
          BoundsOf(r, kRed, 0, l.RowY(i) - l.row_height / 2, 400, l.RowY(i) + l.row_height / 2);
      ASSERT_TRUE(box) << "row " << i;
      EXPECT_EQ(box->left + 3, l.marker_x) << "row " << i << (frame ? " framed" : "");
      EXPECT_EQ(box->top + 3, l.RowY(i)) << "row " << i;
      // Ink of the text lies right of the anchor, between the frame's sides.
      const auto ink = BoundsOf(r, kBlack, l.marker_x + 4, l.RowY(i) - l.row_height / 2, l.right,
                                l.RowY(i) + l.row_height / 2);
      ASSERT_TRUE(ink) << "row " << i;
      EXPECT_GE(ink->left, l.text_x + 2) << "row " << i;
    }
  }
}

TEST(DrawLegend, SetsTheLegendFontSizeWhileDrawingAndTheBaseSizeAfter) {
  LegendSheet sheet;
  // Starting from 7 shows that the size afterwards comes from state.FontSize, and is not the
  // caller's earlier size put back.
  sheet.canvas.font().size = 7;
  DrawLegend(sheet.canvas, sheet.state, sheet.legend);
  EXPECT_EQ(sheet.canvas.font().size, 10);
}

TEST(DrawLegend, AMarkerWithoutShapeLeavesOnlyTheText) {
  LegendSheet sheet;
  sheet.state.MarkStyles[2].Shape = FromCode<MarkShape>(-1);
  DrawLegend(sheet.canvas, sheet.state, sheet.legend);
  const LegendLayout l = sheet.Expected(true);
  const Raster& r = sheet.canvas.Pixels();
  // Row 1 is the control: its marker is still found, so the empty result for row 2 is due to the
  // missing shape.
  EXPECT_TRUE(BoundsOf(r, kRed, 0, l.RowY(1) - 5, 400, l.RowY(1) + 5));
  EXPECT_FALSE(BoundsOf(r, kRed, 0, l.RowY(2) - 5, 400, l.RowY(2) + 5));
  EXPECT_TRUE(BoundsOf(r, kBlack, l.text_x, l.RowY(2) - 5, l.right, l.RowY(2) + 5));
}

TEST(DrawLegend, APositionThatIsNotAnIntegerThrowsBeforeDrawing) {
  // Each pair has one bad field and one good one, so both fields are shown to be checked: a letter
  // O in place of a zero, an empty string and a fraction.
  for (const auto& [x, y] : {std::pair{"4O", "30"}, {"40", ""}, {"40", "3.5"}}) {
    SCOPED_TRACE(std::string(x) + ", " + y);
    LegendSheet sheet;
    sheet.legend.EditLabelX = x;
    sheet.legend.EditLabelY = y;
    EXPECT_THROW_MSG(DrawLegend(sheet.canvas, sheet.state, sheet.legend), UserError,
                     testing::HasSubstr("凡例の左上位置"));
    EXPECT_FALSE(BoundsOf(sheet.canvas.Pixels(), kBlack, 0, 0, 400, 300));
  }
}

TEST(DrawLegend, ALegendBeyondTheSheetDrawsNothing) {
  // These are the ends of int, so they parse as valid integers and must not throw. Wrapped
  // arithmetic could bring part of the box back onto the sheet.
  for (const auto& [x, y] :
       {std::pair{"2147483647", "30"}, {"40", "2147483647"}, {"-2147483648", "-2147483648"}}) {
    LegendSheet sheet;
    sheet.legend.EditLabelX = x;
    sheet.legend.EditLabelY = y;
    DrawLegend(sheet.canvas, sheet.state, sheet.legend);
    EXPECT_FALSE(BoundsOf(sheet.canvas.Pixels(), kBlack, 0, 0, 400, 300)) << x << ", " << y;
    EXPECT_FALSE(BoundsOf(sheet.canvas.Pixels(), kRed, 0, 0, 400, 300)) << x << ", " << y;
  }
}

// On a 1000 by 1000 sheet the last pixel is 999. In the lower right case the right and bottom
// edges stay put: 900 - 400 = 500 and 950 - 300 = 650. A box that would overrun is pushed back,
// 999 - 700 = 299, and the left limit of 0 wins when the box is wider than the sheet.
TEST(GrownLegendCorner, KeepsTheEdgesOnTheNearerSidesAndStaysOnTheSheet) {
  const struct {
    const char* why;
    LegendLayout placed;  // left, top, right, bottom
    int width, height;
    Point corner;
  } cases[] = {
      {"upper left: grows right and down", {25, 25, 200, 100}, 300, 150, {25, 25}},
      {"lower right: grows left and up", {700, 800, 900, 950}, 400, 300, {500, 650}},
      {"upper right: grows left and down", {800, 25, 990, 100}, 300, 150, {690, 25}},
      {"too wide for the rest of the sheet: moves left", {400, 25, 480, 100}, 700, 150, {299, 25}},
      {"wider than the sheet: at its left edge", {25, 25, 200, 100}, 1200, 150, {0, 25}},
      {"off the sheet: back onto it", {-300, 1200, -100, 1300}, 300, 150, {0, 849}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GrownLegendCorner(c.placed, c.width, c.height, 1000, 1000), c.corner) << c.why;
  }
}

TEST(DrawLegend, ALegendGrownToBeReadableKeepsItsCornerOnTheNearerSides) {
  for (const bool lower_right : {false, true}) {
    SCOPED_TRACE(lower_right ? "lower right" : "upper left");
    LegendSheet sheet;
    // 1000 px printed 50 mm wide: the legend's 12 points print at 2.2 pt.
    sheet.canvas = Canvas(1000, 800);
    // The new canvas replaces the one the constructor prepared, so its font has to be set again.
    sheet.canvas.font() = Font{"IPAMincho", 10};
    sheet.state.SheetWidth = 1000;
    sheet.state.SheetHeight = 800;
    sheet.state.WidthMm = 50;
    sheet.state.MinTextPt = 6;
    const int x = lower_right ? 700 : 40, y = lower_right ? 550 : 30;
    sheet.legend.EditLabelX = std::to_string(x);
    sheet.legend.EditLabelY = std::to_string(y);
    // Repeats the fixture's first and widest texts, because the layout depends on just those two;
    // changing the texts there means changing them here.
    const auto layout_in = [&](int size, int lx, int ly) {
      Canvas probe(1, 1);
      probe.font() = sheet.canvas.font();
      probe.font().size = size;
      return LegendGeometry(lx, ly, probe.TextHeight("ヤマネ"),
                            probe.TextWidth("ニホンリス（本州）"), 3, true);
    };
    const LegendLayout placed = layout_in(12, x, y);
    // Placed at 0, 0, the layout's right and bottom are directly the grown width and height.
    const LegendLayout grown = layout_in(LegendFontSize(sheet.state), 0, 0);
    // Guards against an empty test: if the legend hardly grew, the edge checks below would prove
    // little.
    ASSERT_GT(grown.bottom, 2 * (placed.bottom - placed.top));
    DrawLegend(sheet.canvas, sheet.state, sheet.legend);
    // The text lies inside the frame, so the bounds of all black pixels are the frame itself.
    const auto frame = BoundsOf(sheet.canvas.Pixels(), kBlack, 0, 0, 1000, 800);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->right - frame->left, grown.right);
    EXPECT_EQ(frame->bottom - frame->top, grown.bottom);
    if (lower_right) {
      EXPECT_EQ(frame->right, placed.right);
      EXPECT_EQ(frame->bottom, placed.bottom);
    } else {
      EXPECT_EQ(frame->left, placed.left);
      EXPECT_EQ(frame->top, placed.top);
    }
    EXPECT_EQ(sheet.canvas.font().size, 10);
  }
}

TEST(DrawTitle, CentresTheTitleAboveTheFootOfTheSheet) {
  LegendSheet sheet;
  DrawTitle(sheet.canvas, sheet.state, "三面分布図ZKSample");
  // Unlike DrawLegend, DrawTitle leaves its own size set, and the two measurements below rely on
  // that.
  EXPECT_EQ(sheet.canvas.font().size, 15);  // Round(10 * 1.5), kept
  const int w = sheet.canvas.TextWidth("三面分布図ZKSample");
  const int h = sheet.canvas.TextHeight("三面分布図ZKSample");
  const auto ink = BoundsOf(sheet.canvas.Pixels(), kBlack, 0, 0, 400, 300);
  ASSERT_TRUE(ink);
  // The text box: x from 200 - w div 2, lower edge 2 px above y = 290.
  EXPECT_GE(ink->left, 200 - w / 2);
  EXPECT_LT(ink->right, 200 - w / 2 + w);
  EXPECT_GE(ink->top, 290 - h - 2);
  EXPECT_LT(ink->bottom, 288);
  // Glyphs need not fill their advance width evenly, so the centre of the ink may miss the centre
  // of the text box by a few pixels.
  EXPECT_NEAR((ink->left + ink->right) / 2.0, 200, 4);
}

}  // namespace
}  // namespace zelkov

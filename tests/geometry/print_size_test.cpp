#include "geometry/print_size.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/font.h"

namespace zelkov {
namespace {

MapState Printed(int sheet_width, double width_mm, double min_text_pt) {
  MapState s;
  s.SheetWidth = sheet_width;
  s.WidthMm = width_mm;
  s.MinTextPt = min_text_pt;
  s.FontSize = 10;
  s.ScaleFactorLegend = 1.2;
  s.ScaleFactorHeader = 1.5;
  return s;
}

TEST(PrintSize, WithoutAWidthAPixelIsA300thOfAnInch) {
  EXPECT_DOUBLE_EQ(PrintedWidthMm(Printed(1750, 0, 0)), 1750 * 25.4 / 300);
  EXPECT_DOUBLE_EQ(PrintedWidthMm(Printed(1750, 85, 0)), 85);
  // The A4 sheet's own labels: a 13 px em of 2480 px over 210 mm.
  EXPECT_NEAR(PrintedPoints(10, Printed(2480, 0, 0)), 3.12, 0.005);
}

TEST(PrintSize, TextsGrowToTheLeastSizeThatPrintsAtTheMinimum) {
  const struct {
    int sheet_width;
    double width_mm, min_pt;
    int labels, legend, title;  // points at 96 dpi on the sheet
  } cases[] = {
      {1750, 85, 6, 33, 33, 33},   // the A5 sheet one column wide: 44 px ems
      {1750, 170, 6, 17, 17, 17},  // two columns: 23 px
      {2480, 85, 6, 47, 47, 47},   // the A4 sheet: 63 px
      {2480, 170, 6, 23, 23, 23},  // 31 px
      {1750, 0, 6, 19, 19, 19},    // at 300 dpi
      {600, 0, 3, 10, 12, 15},     // 3.1 pt already: as they were
      {1750, 85, 0, 10, 12, 15},   // no minimum
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.sheet_width << " px at " << c.width_mm << " mm, " << c.min_pt << " pt");
    const MapState s = Printed(c.sheet_width, c.width_mm, c.min_pt);
    EXPECT_EQ(LabelFontSize(s), c.labels);
    EXPECT_EQ(LegendFontSize(s), c.legend);
    EXPECT_EQ(TitleFontSize(s), c.title);
    for (const int size : {c.labels, c.legend, c.title}) {
      EXPECT_GE(PrintedPoints(size, s), c.min_pt);
      // The least such size: one point less prints too small.
      if (size > 15) {
        EXPECT_LT(PrintedPoints(size - 1, s), c.min_pt);
      }
    }
    // Room as many times more as the em of a label of 10 points and a
    // title of 15 the sheet was laid out for.
    EXPECT_EQ(LabelsGrow(s), c.labels != 10);
    EXPECT_DOUBLE_EQ(LabelRoom(s),
                     std::max(1.0, static_cast<double>(PixelsOfPoints(c.labels)) / 13));
    EXPECT_DOUBLE_EQ(TitleRoom(s),
                     std::max(1.0, static_cast<double>(PixelsOfPoints(c.title)) / 20));
  }
}

TEST(PrintSize, RoomIsMeasuredFromTheSizesTheSheetWasLaidOutFor) {
  MapState s = Printed(1750, 85, 6);
  // Tiny texts of the settings grow to 44 px ems as the default ones do,
  // and need the same room; large ones that need no growth need no more.
  s.FontSize = 1;
  s.ScaleFactorHeader = 0;
  EXPECT_DOUBLE_EQ(LabelRoom(s), 44.0 / 13);
  EXPECT_DOUBLE_EQ(TitleRoom(s), 44.0 / 20);
  s.FontSize = 40;
  s.ScaleFactorHeader = 1.5;
  EXPECT_FALSE(LabelsGrow(s));
  EXPECT_DOUBLE_EQ(LabelRoom(s), 1);
  EXPECT_DOUBLE_EQ(TitleRoom(s), 1);
}

TEST(PrintSize, AMinimumBeyondTheLargestTextStopsThere) {
  const MapState s = Printed(20000, 10, 72);
  EXPECT_EQ(PixelsOfPoints(LabelFontSize(s)), kMaxFontPixels);
  EXPECT_LT(PixelsOfPoints(LabelFontSize(s) - 1), kMaxFontPixels);
}

}  // namespace
}  // namespace zelkov

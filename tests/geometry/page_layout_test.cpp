/*
 * Checks how a map sheet is laid out in pixels from its type, width and geographic bounds. Bounds
 * builds a state without laying it out, and each test passes it to ReplaceMaps, which writes the
 * map edges, profile bases, scales and sheet height back into the state and resizes the canvases.
 * The expected values are worked by hand from the margins (50 left, 25 elsewhere, 45 more for a
 * title). The refusal tests also check that the canvases keep their old size when the layout
 * throws.
 */
#include "geometry/page_layout.h"

#include <gtest/gtest.h>

#include "geometry/projection.h"
#include "model/main_form.h"
#include "platform/error.h"
#include "support/expect_throw.h"
#include "support/sheet_bounds.h"

namespace zelkov {
namespace {

// GH2 is fixed at 3900 m so that elevation scales can be worked by hand: a profile 228 px deep
// gives 228 / 3900 = 0.0584615 px per metre.
MapState Bounds(int maps_type, int sheet_width, double gx2 = 149) {
  MainForm form;
  InitializeVariables(form);
  MapState s = form.state;
  s.MapsType = FromCode<MapType>(maps_type);
  s.SheetWidth = sheet_width;
  SetBounds(s, 122, gx2, 24, 46);
  s.GH2 = 3900;
  return s;
}

// The first row, 1240 px of three-view sheet: 1240 less margins of 25, 50 and 25 leaves 1140,
// shared between the map and a profile a quarter as deep, so 912 and 228. Then WEBase is 25 + 228
// = 253, MapLeft 253 + 50 = 303 and MapTop 253 + 25 = 278.
struct Expected {
  int maps_type, sheet_width;
  int map_left, map_right, map_top, map_bottom, depth, we_base, sn_base, sheet_height;
};

TEST(PageLayout, WorkedLayouts) {
  const Expected cases[] = {
      // three-view A6
      {3, 1240, 303, 1215, 278, 1196, 228, 253, 253, 1221},
      // plan map A6: profile quantities untouched (zero before any profile layout)
      {1, 1240, 50, 1215, 25, 1198, 0, 0, 0, 1223},
      // profiles A6: MapBottom/MapTop are the x ends of the latitude axis
      {2, 1240, 75, 1215, 1215, 75, 291, 316, 657, 682},
      // three-view 600 px
      {3, 600, 175, 575, 150, 553, 100, 125, 125, 578},
  };
  for (const auto& c : cases) {
    MapState s = Bounds(c.maps_type, c.sheet_width);
    Layers layers;
    ReplaceMaps(s, false, layers);
    SCOPED_TRACE(testing::Message() << "type " << c.maps_type << " width " << c.sheet_width);
    EXPECT_EQ(s.MapLeft, c.map_left);
    EXPECT_EQ(s.MapRight, c.map_right);
    EXPECT_EQ(s.MapTop, c.map_top);
    EXPECT_EQ(s.MapBottom, c.map_bottom);
    EXPECT_EQ(s.ProfileDepth, c.depth);
    EXPECT_EQ(s.WEBase, c.we_base);
    EXPECT_EQ(s.SNBase, c.sn_base);
    EXPECT_EQ(s.SheetHeight, c.sheet_height);
    EXPECT_EQ(layers.CanvasM.Width(), c.sheet_width);
    EXPECT_EQ(layers.CanvasP.Height(), c.sheet_height);
    // The far corner being white shows that the bitmap reaches the last row and column and was
    // cleared.
    EXPECT_EQ(layers.CanvasM.Pixels().Pixel(c.sheet_width - 1, c.sheet_height - 1), kWhite);
  }
}

TEST(PageLayout, WorkedScales) {
  MapState s = Bounds(3, 1240);
  Layers layers;
  ReplaceMaps(s, false, layers);
  EXPECT_NEAR(s.ScaleX, 33.777, 1e-3);
  // ScaleY differs slightly from ScaleX because the height is rounded to whole pixels first:
  // 27.19147 Mercator degrees at 33.7778 px make 918.47, cut to 918, and 918 / 27.19147 is
  // 33.7606. That is what puts the north bound exactly on MapTop below.
  EXPECT_NEAR(s.ScaleY, 33.76058, 1e-5);
  EXPECT_NEAR(s.ScaleZ, 0.0584615, 1e-7);
  EXPECT_NEAR(LonToX(s, s.GX2), s.MapRight, 1e-9);
  EXPECT_NEAR(LatToY(s, s.GY2), s.MapTop, 1e-9);
  s = Bounds(2, 1240);
  ReplaceMaps(s, false, layers);
  // On a profile sheet latitude runs along x over the full 1140 px, so the scale is 1140 /
  // 27.19147.
  EXPECT_NEAR(s.ScaleY, 41.9249, 1e-4);
}

// Showing the title raises MarginBottom from 25 to 70 in the state itself, so a later layout
// without the title keeps the taller sheet.
TEST(PageLayout, TitleMarginStaysOnceShown) {
  MapState s = Bounds(3, 1240);
  Layers layers;
  ReplaceMaps(s, true, layers);
  EXPECT_EQ(s.SheetHeight, 1196 + 70);
  ReplaceMaps(s, false, layers);
  EXPECT_EQ(s.MarginBottom, 70);
  EXPECT_EQ(s.SheetHeight, 1196 + 70);
}

TEST(PageLayout, MarginsGrowAsTheLabelsAndTheTitleTheyHold) {
  // The A5 sheet 85 mm wide with 6 pt text: the labels' em grows from 13 to
  // 44 px, the title's from 20 to 44.
  for (const int type : {1, 2, 3}) {
    SCOPED_TRACE(testing::Message() << "type " << type);
    MapState plain = Bounds(type, 1750);
    MapState grown = plain;
    grown.WidthMm = 85;
    grown.MinTextPt = 6;
    Layers layers;
    ReplaceMaps(plain, true, layers);
    ReplaceMaps(grown, true, layers);
    // 50 * 44 / 13 rounds to 169, 25 * 44 / 13 to 85, and the title's 45 * 44 / 20 is 99.
    const int left = 169, right = 85, top = 85, bottom = 85 + 99;  // 50, 25, 25, 25 + 45
    // For type 2 MapBottom is an x position, so it cancels out here and the margin is measured
    // from SNBase, the lowest base on that sheet.
    EXPECT_EQ(
        grown.SheetHeight - grown.MapBottom + (type == 2 ? grown.MapBottom - grown.SNBase : 0),
        bottom);
    switch (type) {
      case 1:
        EXPECT_EQ(grown.MapLeft, left);
        EXPECT_EQ(grown.MapRight, 1750 - right);
        EXPECT_EQ(grown.MapTop, top);
        break;
      case 2:
        EXPECT_EQ(grown.MapLeft, left + right);
        EXPECT_EQ(grown.WEBase, top + grown.ProfileDepth);
        EXPECT_EQ(grown.SNBase, grown.WEBase + left + grown.ProfileDepth);
        break;
      case 3:
        EXPECT_EQ(grown.SNBase, right + grown.ProfileDepth);
        EXPECT_EQ(grown.MapLeft, grown.SNBase + left);
        // The gap between the upper profile and the map is half the left margin in whole pixels:
        // 169 / 2 = 84, as 50 / 2 = 25 without growth.
        EXPECT_EQ(grown.MapTop, grown.WEBase + left / 2);
        EXPECT_LT(grown.ProfileDepth, plain.ProfileDepth);
        break;
    }
    // The margins the state keeps are the sheet's own, for the next layout.
    EXPECT_EQ(grown.MarginLeft, 50);
    EXPECT_EQ(grown.MarginBottom, 70);
    EXPECT_EQ(layers.CanvasM.Height(), grown.SheetHeight);
  }
}

// 12 pt is 4.23 mm, about 254 px when 600 px span 10 mm. The left margin alone would then need
// some 50 * 254 / 13 = 977 px, more than the sheet has.
TEST(PageLayout, TextThatLeavesTheMapNoRoomIsRefusedBeforeTouchingTheLayers) {
  MapState s = Bounds(3, 600);
  s.WidthMm = 10;
  s.MinTextPt = 12;
  Layers layers;
  // A 3 by 3 canvas serves as a marker: had the layout resized the layers before throwing, the
  // width would no longer be 3.
  layers.CanvasM.Reset(3, 3);
  EXPECT_THROW_MSG(ReplaceMaps(s, true, layers), UserError,
                   testing::AllOf(testing::HasSubstr("12 pt"), testing::HasSubstr("10 mm")));
  EXPECT_EQ(layers.CanvasM.Width(), 3);
}

// Code 9 matches none of the three sheet types, so edges and height stay as they were, while the
// canvases are still wiped to white and their pens set back to black.
TEST(PageLayout, UnknownTypeKeepsLayoutButResetsLayers) {
  MapState s = Bounds(3, 1240);
  Layers layers;
  ReplaceMaps(s, false, layers);
  layers.CanvasM.Pixels().SetPixel(5, 5, kBlack);
  layers.CanvasM.pen().color = kBlue;
  const MapState before = s;
  s.MapsType = FromCode<MapType>(9);
  ReplaceMaps(s, false, layers);
  EXPECT_EQ(s.MapLeft, before.MapLeft);
  EXPECT_EQ(s.SheetHeight, before.SheetHeight);
  EXPECT_EQ(layers.CanvasM.Pixels().Pixel(5, 5), kWhite);
  EXPECT_EQ(layers.CanvasM.pen().color, kBlack);
}

TEST(PageLayout, BoundsWithoutExtentAreRefusedBeforeTouchingTheLayers) {
  struct Case {
    const char* why;
    int maps_type;
    double gx2, gy2, gh2;
    const char* named;
  } cases[] = {
      {"equal longitudes", 3, 122, 46, 3900, "122"},
      {"equal latitudes", 1, 149, 24, 3900, "緯度"},
      {"no elevation range", 2, 149, 46, 0, "標高"},
      {"a pole makes the ordinate infinite", 3, 149, 90, 3900, "90"},
      {"a sliver of longitude is absurdly tall", 1, 122.01, 46, 3900, "20000"},
  };
  for (const auto& c : cases) {
    MapState s = Bounds(c.maps_type, 1240, c.gx2);
    s.GY2 = c.gy2;
    // MY2 has to follow GY2, since the vertical scale comes from the Mercator ordinates and not
    // from the latitudes.
    s.MY2 = MercY(c.gy2);
    s.GH2 = c.gh2;
    Layers layers;
    layers.CanvasM.Reset(3, 3);
    {
      SCOPED_TRACE(c.why);
      EXPECT_THROW_MSG(ReplaceMaps(s, false, layers), UserError, testing::HasSubstr(c.named));
    }
    EXPECT_EQ(layers.CanvasM.Width(), 3) << c.why;
  }
}

// Each pair is swapped together with its Mercator ordinates. Both scales turn negative, but the
// height is the product of two negative spans and comes out at 1221 as before.
TEST(PageLayout, ReversedBoundsMirrorTheSheet) {
  MapState s = Bounds(3, 1240);
  std::swap(s.GX1, s.GX2);
  std::swap(s.GY1, s.GY2);
  std::swap(s.MY1, s.MY2);
  Layers layers;
  ReplaceMaps(s, false, layers);
  EXPECT_LT(s.ScaleX, 0);
  EXPECT_LT(s.ScaleY, 0);
  EXPECT_EQ(s.SheetHeight, 1221);
}

}  // namespace
}  // namespace zelkov

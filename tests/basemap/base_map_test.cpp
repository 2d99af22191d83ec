#include "basemap/base_map.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "draw/canvas.h"
#include "geometry/page_layout.h"
#include "geometry/projection.h"
#include "platform/error.h"
#include "support/expect_throw.h"
#include "support/sheet_bounds.h"
#include "support/temp_dir.h"
#include "text/number_conv.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

constexpr Color kRed = 0x0000FF;    // coastline and profiles
constexpr Color kGreen = 0x00FF00;  // boundaries
constexpr Color kAqua = 0xFFFF00;   // division lines

// A sheet small enough to compare as text. 122.0-122.8 E, 24.0-24.5 N,
// 0-800 m; the margins keep the only label ("0m") clear of the panels, and
// no tick of 60' falls inside the bounds.
MainForm TinySheet(int maps_type, int sheet_width) {
  MainForm form;
  InitializeVariables(form);
  MapState& s = form.state;
  s.MapsType = FromCode<MapType>(maps_type);
  s.MScale = 0;
  s.SheetWidth = sheet_width;
  s.MarginLeft = 20;
  s.MarginRight = s.MarginTop = s.MarginBottom = 2;
  SetBounds(s, 122.0, 122.8, 24.0, 24.5);
  s.GH2 = 800;
  s.WLon = s.WLat = 60;
  s.WEle = 1000;
  s.MapLineColor = kRed;
  s.SubLineColor = kGreen;
  s.MshLineColor = kAqua;
  s.WcoastL = s.WadminL = s.WmeshL = 1;
  s.FontSize = 8;
  form.board.MScale.Check(0);
  form.board.IsMapFrame = false;
  form.board.WithAdmin = false;
  ReplaceMaps(s, false, form.layers);
  return form;
}

char Code(Color c) {
  switch (c) {
    case kWhite:
      return '.';
    case kBlack:
      return 'k';
    case kRed:
      return 'r';
    case kGreen:
      return 'g';
    case kAqua:
      return 'a';
    case kBlue:
      return 'b';
    default:
      return '?';
  }
}

// Columns x1..x2 of rows y1..y2, both inclusive.
std::vector<std::string> Region(const Canvas& c, int x1, int y1, int x2, int y2) {
  std::vector<std::string> rows;
  for (int y = y1; y <= y2; ++y) {
    std::string row;
    for (int x = x1; x <= x2; ++x) row += Code(c.Pixels().Pixel(x, y));
    rows.push_back(row);
  }
  return rows;
}

bool AllWhite(const Canvas& c) {
  for (Color p : c.Pixels().Pixels()) {
    if (p != kWhite) return false;
  }
  return true;
}

TEST(BaseMap, ThreeViewProfilesAreStaircases) {
  TempDir dir;
  MainForm form = TinySheet(3, 64);
  const MapState& s = form.state;
  ASSERT_EQ(s.ProfileDepth, 8);
  ASSERT_EQ(s.MapLeft, 30);
  ASSERT_EQ(s.MapRight, 62);
  ASSERT_EQ(s.WEBase, 10);
  ASSERT_EQ(s.SNBase, 10);
  ASSERT_EQ(s.MapTop, 20);
  ASSERT_EQ(s.MapBottom, 42);
  form.board.EditMapFile = dir.Write("tiny.mdt",
                                     "*WE-PROF\n"
                                     "122.1,300\n"  // x 34, y 7
                                     "122.2,500\n"  // x 38, y 5: step at 300 m, then up
                                     "121.9,700\n"  // west of the bounds: skipped, pen stays down
                                     "122.4,200\n"  // x 46, y 8
                                     "0,0\n"        // pen lift
                                     "122.6,100\n"  // x 54, y 9
                                     "122.7,100\n"  // same height: one flat run
                                     "*SN-PROF\n"
                                     "24.1,300\n"  // x 7
                                     "24.2,500\n"  // x 5
                                     "24.3,200\n"  // x 8
                                     "24.6,900\n"  // north of the bounds: skipped
                                     "24.4,200\n"
                                     "*END\n");
  DrawBaseMap(form);
  const Canvas& c = form.layers.CanvasM;
  // West-east panel with the row below it: sea level twice (the base row is
  // then framed black), each height held to the next point, the drop to sea
  // level after the last point. A vertex ending a polyline stays unpainted.
  // clang-format off
  const std::vector<std::string> west_east = {
      "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",  // y 2: frame
      "k...............................k",
      "k...............................k",
      "k.......rrrrrrrrr...............k",  // y 5: 500 m
      "k.......r.......r...............k",
      "k...rrrrr.......r...............k",  // y 7: 300 m
      "k...............................k",
      "k.......................rrrrr...k",  // y 9: 100 m, then down
      "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",  // y 10: base, framed
      "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr.",  // y 11: second sea-level line
  };
  // clang-format on
  EXPECT_EQ(Region(c, s.MapLeft, s.WEBase - s.ProfileDepth, s.MapRight, s.WEBase + 1), west_east);
  // The lower left rows of the side profile: elevation grows leftwards from
  // the base at x 10; sea level one pixel inside (x 9); no drop at the end.
  const std::vector<std::string> side =
      Region(c, s.SNBase - s.ProfileDepth, s.MapTop, s.SNBase, s.MapBottom);
  // clang-format off
  const std::vector<std::string> expected_side = {
      "kkkkkkkkk",  // y 20: frame
      "k......rk",
      "k......rk",
      "k......rk",
      "k......rk",  // y 24: 24.4 N, the last vertex, unpainted
      "k.....rrk",
      "k.....rrk",
      "k.....rrk",
      "k.....rrk",
      "k..rrrrrk",  // y 29: 24.3 N at 200 m
      "k..r...rk",
      "k..r...rk",
      "k..r...rk",
      "k..rrr.rk",  // y 33: 24.2 N at 500 m, stepping from 300 m
      "k....r.rk",
      "k....r.rk",
      "k....r.rk",
      "k....r.rk",
      "k....r.rk",  // y 38: 24.1 N at 300 m, where it starts
      "k......rk",
      "k......rk",
      "k......rk",
      "kkkkkkkkk",  // y 42: frame
  };
  // clang-format on
  EXPECT_EQ(side, expected_side);
}

TEST(BaseMap, ProfilesOnlySheetDropsBothOutlinesToSeaLevel) {
  TempDir dir;
  MainForm form = TinySheet(2, 54);
  const MapState& s = form.state;
  ASSERT_EQ(s.MapLeft, 22);
  ASSERT_EQ(s.MapRight, 52);
  ASSERT_EQ(s.ProfileDepth, 8);
  form.board.EditMapFile = dir.Write("tiny.mdt",
                                     "*H-MAP\n122.1,24.1\n122.5,24.4\n"  // not wanted here
                                     "*WE-PROF\n122.4,300\n"
                                     "*SN-PROF\n24.1,200\n24.3,500\n"
                                     "*END\n");
  DrawBaseMap(form);
  const Canvas& c = form.layers.CanvasM;
  const int x1 = RoundHalfEven(s.MapLeft + (MercY(24.1) - s.MY1) * s.ScaleY);
  const int x2 = RoundHalfEven(s.MapLeft + (MercY(24.3) - s.MY1) * s.ScaleY);
  // Lower panel: 200 m from x1, up to 500 m at x2, down to sea level there.
  for (int x = x1; x < x2; ++x) EXPECT_EQ(c.Pixels().Pixel(x, s.SNBase - 2), kRed) << x;
  for (int y = s.SNBase - 5; y < s.SNBase; ++y) EXPECT_EQ(c.Pixels().Pixel(x2, y), kRed) << y;
  EXPECT_EQ(c.Pixels().Pixel(x2 + 1, s.SNBase - 5), kWhite);
  EXPECT_EQ(c.Pixels().Pixel(x1, s.SNBase - 1), kWhite) << "no drop at the start";
  // Upper panel: a single point draws nothing but its drop to sea level.
  const int xw = RoundHalfEven(LonToX(s, 122.4));
  for (int y = s.WEBase - 3; y < s.WEBase; ++y) EXPECT_EQ(c.Pixels().Pixel(xw, y), kRed) << y;
  EXPECT_EQ(c.Pixels().Pixel(xw, s.WEBase - 4), kWhite);
  // Sea level one pixel below each panel.
  EXPECT_EQ(c.Pixels().Pixel(s.MapLeft + 3, s.WEBase + 1), kRed);
  EXPECT_EQ(c.Pixels().Pixel(s.MapLeft + 3, s.SNBase + 1), kRed);
  // No plan map on this sheet: nothing red between the panels.
  for (int y = s.WEBase + 2; y < s.SNBase - s.ProfileDepth; ++y) {
    for (int xx = s.MapLeft; xx <= s.MapRight; ++xx) ASSERT_EQ(c.Pixels().Pixel(xx, y), kWhite);
  }
}

TEST(BaseMap, CoastlineKeepsBoundPointsAndIsDrawnFromTheFrame) {
  TempDir dir;
  MainForm form = TinySheet(1, 60);
  const MapState& s = form.state;
  const double lat = 24.25;
  const int y = RoundHalfEven(LatToY(s, lat));
  const int xc = RoundHalfEven(LonToX(s, 122.4));
  struct Case {
    std::string records;
    bool joined;
    const char* why;
  } cases[] = {
      {"122.0,24.25\n121.9,24.25\n122.4,24.25\n", true,
       "on the west bound: drawn; out and back along the same row: drawn from the frame"},
      {"122.0,24.25\n0,0\n122.4,24.25\n", false, "a pen lift breaks the line"},
      {"121.99,24.25\n122.4,24.25\n", true, "from just outside: drawn from the frame"},
      {"0,0\n121.99,24.25\n0,0\n122.4,24.25\n", false, "an outside point alone draws nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    MainForm f = form;
    f.board.EditMapFile = dir.Write("coast.mdt", "*H-MAP\n" + c.records + "*END\n");
    DrawBaseMap(f);
    const Raster& p = f.layers.CanvasM.Pixels();
    for (int x = s.MapLeft + 1; x < xc; ++x) {
      ASSERT_EQ(p.Pixel(x, y), c.joined ? kRed : kWhite) << x;
    }
    // Nothing west of the map.
    for (int x = 0; x < s.MapLeft; ++x) ASSERT_EQ(p.Pixel(x, y), kWhite) << x;
  }
}

// A 12 x 12 px plan map, 122-123 E, and a line that leaves it through the
// north edge and comes back: it is drawn up to the frame and again from it,
// never straight from the last point inside to the next one, and nothing lies
// outside the frame.
TEST(BaseMap, ALineThatLeavesTheMapAndComesBackIsCutAtTheFrame) {
  TempDir dir;
  MainForm form = TinySheet(1, 34);
  MapState& s = form.state;
  SetBounds(s, 122.0, 123.0, 24.0, InvMercY(MercY(24.0) + 1.0));
  s.MarginTop = s.MarginBottom = 2;
  ReplaceMaps(s, false, form.layers);
  ASSERT_EQ(s.MapRight - s.MapLeft, 12);
  ASSERT_EQ(s.MapBottom - s.MapTop, 12);
  const double mid = InvMercY(MercY(24.0) + 0.5);
  const double north = InvMercY(MercY(24.0) + 1.5);
  MainForm empty = form;
  empty.board.EditMapFile = dir.Write("empty.mdt", "*H-MAP\n*END\n");
  DrawBaseMap(empty);
  form.board.EditMapFile = dir.Write(
      "out_and_back.mdt", "*H-MAP\n" + FloatToStr(122.25) + "," + FloatToStr(mid) + "\n122.5," +
                              FloatToStr(north) + "\n122.75," + FloatToStr(north) + "\n122.75," +
                              FloatToStr(mid) + "\n*END\n");
  DrawBaseMap(form);
  // The tick of 123 E 24 N stands in the south-east corner.
  const std::vector<std::string> expected = {
      "kkkkkkkkkkkkk",  //
      "k...r....r..k",  //
      "k...r....r..k",  //
      "k...r....r..k",  //
      "k..r.....r..k",  //
      "k..r.....r..k",  //
      "k..r........k",  //
      "k...........k",  //
      "k...........k",  //
      "k...........k",  //
      "k...........k",  //
      "k...........k",  //
      "kkkkkkkkkkkkr",  //
  };
  EXPECT_EQ(Region(form.layers.CanvasM, s.MapLeft, s.MapTop, s.MapRight, s.MapBottom), expected);
  for (int y = 0; y < s.SheetHeight; ++y) {
    for (int x = 0; x < s.SheetWidth; ++x) {
      const bool in_frame = x >= s.MapLeft && x <= s.MapRight && y >= s.MapTop && y <= s.MapBottom;
      if (in_frame) continue;
      ASSERT_EQ(form.layers.CanvasM.Pixels().Pixel(x, y), empty.layers.CanvasM.Pixels().Pixel(x, y))
          << x << ", " << y;
    }
  }
}

TEST(BaseMap, BoundariesInMaskModeOnlyWithAdmin) {
  TempDir dir;
  const std::string file = dir.Write("admin.mdt",
                                     "*H-MAP\n122.1,24.25\n122.7,24.25\n"
                                     "*G-MAP\n122.4,24.05\n122.4,24.45\n"
                                     "*END\n");
  for (bool with_admin : {false, true}) {
    MainForm form = TinySheet(1, 60);
    form.board.WithAdmin = with_admin;
    form.state.WadminL = 2;
    form.board.EditMapFile = file;
    DrawBaseMap(form);
    const MapState& s = form.state;
    const Raster& p = form.layers.CanvasM.Pixels();
    const int x = RoundHalfEven(LonToX(s, 122.4));
    const int y = RoundHalfEven(LatToY(s, 24.25));
    const int y_south = RoundHalfEven(LatToY(s, 24.15));
    SCOPED_TRACE(with_admin);
    // Where the green boundary crosses the red coast, AND leaves black.
    EXPECT_EQ(p.Pixel(x, y), with_admin ? kBlack : kRed);
    EXPECT_EQ(p.Pixel(x, y_south), with_admin ? kGreen : kWhite);
    // WadminL 2: the column right of it too.
    EXPECT_EQ(p.Pixel(x + 1, y_south), with_admin ? kGreen : kWhite);
    EXPECT_EQ(p.Pixel(x + 2, y_south), kWhite);
  }
}

TEST(BaseMap, DivisionLinesLieUnderTheCoastline) {
  TempDir dir;
  MainForm form = TinySheet(1, 60);
  form.state.MScale = 1;
  form.state.GX2 = 123.2;  // the meridian at 123° inside
  form.state.WLon = 120;
  ReplaceMaps(form.state, false, form.layers);
  form.board.EditMapFile = dir.Write("c.mdt", "*H-MAP\n122.9,24.25\n123.1,24.25\n*END\n");
  DrawBaseMap(form);
  const MapState& s = form.state;
  const Raster& p = form.layers.CanvasM.Pixels();
  const int x = RoundHalfEven(LonToX(s, 123));
  const int y = RoundHalfEven(LatToY(s, 24.25));
  EXPECT_EQ(p.Pixel(x, y), kRed);
  EXPECT_EQ(p.Pixel(x, s.MapBottom - 1), kAqua);  // dotted: on at the start
  // MScale 0 and 4: no division lines from here (4 is the graticule's).
  for (int mscale : {0, 4}) {
    MainForm f = form;
    f.state.MScale = mscale;
    f.board.MScale.Check(0);
    ReplaceMaps(f.state, false, f.layers);
    DrawBaseMap(f);
    EXPECT_EQ(f.layers.CanvasM.Pixels().Pixel(x, s.MapBottom - 1), kWhite) << mscale;
  }
}

TEST(BaseMap, FramesAndSheetBorder) {
  TempDir dir;
  MainForm form = TinySheet(1, 60);
  form.board.IsMapFrame = true;
  form.board.EditMapFile = dir.Write("empty.mdt", "; no sections\n");
  DrawBaseMap(form);
  const MapState& s = form.state;
  const Raster& p = form.layers.CanvasM.Pixels();
  const int w = s.SheetWidth, h = s.SheetHeight;
  for (int x = 0; x < w; ++x) {
    ASSERT_EQ(p.Pixel(x, 0), kBlue) << x;
    ASSERT_EQ(p.Pixel(x, h - 1), kBlue) << x;
  }
  for (int y = 0; y < h; ++y) {
    ASSERT_EQ(p.Pixel(0, y), kBlue) << y;
    ASSERT_EQ(p.Pixel(w - 1, y), kBlue) << y;
  }
  EXPECT_EQ(Region(form.layers.CanvasM, s.MapLeft - 1, s.MapTop - 1, s.MapLeft + 1, s.MapTop + 1),
            (std::vector<std::string>{"...", ".kk", ".k."}));
  // The map's south-east corner, next to the border in the sheet's last
  // column and row.
  EXPECT_EQ(
      Region(form.layers.CanvasM, s.MapRight - 1, s.MapBottom - 1, s.MapRight + 1, s.MapBottom + 1),
      (std::vector<std::string>{".kb", "kkb", "bbb"}));
}

TEST(BaseMap, RefusedBeforeAnythingIsDrawn) {
  TempDir dir;
  const std::string good = dir.Write("good.mdt", "*H-MAP\n122.1,24.1\n122.5,24.4\n*END\n");
  {
    MainForm form = TinySheet(3, 64);
    form.state.MScale = 1;
    form.board.EditMapFile = dir.Path("missing.mdt");
    EXPECT_THROW_MSG(DrawBaseMap(form), UserError, testing::HasSubstr("missing.mdt"));
    EXPECT_TRUE(AllWhite(form.layers.CanvasM)) << "not even division lines";
  }
  {
    MainForm form = TinySheet(3, 64);
    form.state.MScale = 1;
    form.state.WEle = 0;
    form.board.EditMapFile = good;
    EXPECT_THROW_MSG(DrawBaseMap(form), UserError,
                     testing::AllOf(testing::HasSubstr("標高 目盛幅 が 0 です"),
                                    testing::Not(testing::HasSubstr("WEle"))));
    EXPECT_TRUE(AllWhite(form.layers.CanvasM));
  }
}

TEST(BaseMap, BadNumberKeepsWhatWasDrawnAndSkipsTheFrames) {
  TempDir dir;
  MainForm form = TinySheet(1, 60);
  form.board.EditMapFile =
      dir.Write("bad.mdt", "*H-MAP\n122.1,24.25\n122.5,24.25\n122.6,abc\n122.7,24.3\n*END\n");
  EXPECT_THROW_MSG(DrawBaseMap(form), UserError,
                   testing::AllOf(testing::HasSubstr("'abc'"), testing::HasSubstr("の 4 行目")));
  const MapState& s = form.state;
  const Raster& p = form.layers.CanvasM.Pixels();
  EXPECT_EQ(p.Pixel(RoundHalfEven(LonToX(s, 122.3)), RoundHalfEven(LatToY(s, 24.25))), kRed);
  EXPECT_EQ(p.Pixel(s.MapLeft, s.MapTop + 3), kWhite) << "no frame";
}

TEST(BaseMap, AFileWithoutAnySectionDrawsTheRestOfTheSheetAndWarns) {
  TempDir dir;
  const struct {
    std::string text;
    bool warned;
  } cases[] = {
      {"139,35\n140,36\n", true},
      {"; only comments\n", true},
      {"\xEF\xBB\xBF*H-MAP\n122.1,24.25\n", false},
      {"*H-MAP\r122.1,24.25\r", false},
  };
  for (const auto& c : cases) {
    MainForm form = TinySheet(1, 60);
    const std::string path = dir.Write("plain.mdt", c.text);
    form.board.EditMapFile = path;
    DrawBaseMap(form);
    const std::vector<std::string> expected =
        c.warned ? std::vector<std::string>{path + " に *H-MAP などの区分がありません"}
                 : std::vector<std::string>{};
    EXPECT_EQ(form.warnings, expected) << c.text;
    // The frame is drawn either way.
    EXPECT_EQ(form.layers.CanvasM.Pixels().Pixel(form.state.MapLeft, form.state.MapTop), kBlack);
  }
}

}  // namespace
}  // namespace zelkov

/*
 * Checks the tick positions, labels and lines along the longitude, latitude and elevation axes.
 * The first half calls the tick and label functions on a state from Sheet, including the limits
 * that keep a tiny interval from producing endless ticks. The drawing half lays a sheet out with
 * ReplaceMaps, picks a scale style on the board, calls WriteAxisValue and then reads back single
 * pixels or recorded texts. The order matters there: the edges, scales and canvas size that
 * drawing uses come from the layout.
 */
#include "grid/axis_scales.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "draw/canvas.h"
#include "geometry/drawing.h"
#include "geometry/page_layout.h"
#include "geometry/print_size.h"
#include "geometry/projection.h"
#include "grid/mesh_lines.h"
#include "model/main_form.h"
#include "platform/error.h"
#include "support/expect_throw.h"
#include "support/sheet_bounds.h"

namespace zelkov {
namespace {

// The state is not laid out yet, so a test that needs pixel scales either sets them itself or
// calls ReplaceMaps. The area is 28 degrees wide here, to 150 E. Colours hold blue in the high
// byte and red in the low one, so 0xFFFF00 is aqua.
MapState Sheet(int maps_type, double gx1 = 122, double gx2 = 150, double gy1 = 24,
               double gy2 = 46) {
  MainForm form;
  InitializeVariables(form);
  MapState s = form.state;
  s.MapsType = FromCode<MapType>(maps_type);
  s.SheetWidth = 1240;
  SetBounds(s, gx1, gx2, gy1, gy2);
  s.GH2 = 3900;
  s.WLon = s.WLat = 120;
  s.WEle = 1000;
  s.MapLineColor = kBlack;
  s.MshLineColor = 0xFFFF00;
  return s;
}

// The interval is passed on to the label as well, since it decides whether minutes are shown.
std::vector<std::string> LonLabels(const MapState& s) {
  std::vector<std::string> labels;
  for (double lon : LongitudeTicks(s)) labels.push_back(LongitudeLabel(lon, s.WLon));
  return labels;
}
std::vector<std::string> LatLabels(const MapState& s) {
  std::vector<std::string> labels;
  for (double lat : LatitudeTicks(s)) labels.push_back(LatitudeLabel(lat, s.WLat));
  return labels;
}

// The result reads degrees, a point, then two digits each of minutes and seconds: 0.7625 of a
// degree is 45.75 minutes, hence .4545. Rounding happens on the seconds and must carry upwards, or
// 35.99999 would come out with 60 seconds.
TEST(DegToDMS, DegreesMinutesSeconds) {
  struct Case {
    double x;
    const char* text;
    const char* why;
  } cases[] = {
      {35.5, "35.3000", "half a degree"},
      {139.7625, "139.4545", "minutes and seconds"},
      {139.75, "139.4500", "seconds zero-padded"},
      {24.0, "24.0000", "whole degree"},
      {0.5, "0.3000", "no leading zeros on the degrees"},
      {35.99999, "36.0000", "59.964 s round up and carry twice"},
      {125.99999999999997, "126.0000", "an accumulated tick value"},
      {35 + 1.0 / 120, "35.0030", "thirty seconds"},
      {35 + 2.5 / 3600, "35.0002", "2.5 s rounds half to even"},
      {35 + 3.5 / 3600, "35.0004", "3.5 s rounds half to even"},
  };
  for (const Case& c : cases) EXPECT_EQ(DegToDMS(c.x), c.text) << c.why;
}

// From 120 minutes up the minutes are cut off, not rounded, so 26.5 degrees at an interval of 150
// is labelled 26°.
TEST(AxisLabels, CutByCharacterPosition) {
  struct Case {
    std::string label, expected;
    const char* why;
  } cases[] = {
      {LongitudeLabel(139.75, 60), "139°45\"", "below 120 minutes: degrees and minutes"},
      {LongitudeLabel(139.75, 119), "139°45\"", "119 minutes still shows minutes"},
      {LongitudeLabel(124, 120), "124°", "120 minutes: degrees only"},
      {LongitudeLabel(125.99999999999997, 120), "126°", "carried into the degree"},
      {LatitudeLabel(35.5, 30), "35°30\"", "two latitude digits"},
      {LatitudeLabel(26.5, 150), "26°", "whole degrees only at 2.5°"},
      {LatitudeLabel(36, 120), "36°", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.label, c.expected) << c.why;
}

TEST(AxisTicks, BoardDefaults) {
  const MapState s = Sheet(3);
  // None at 122°: a whole-degree bound gets no tick of its own.
  std::vector<std::string> lons;
  // The upper bound does get a tick, so the series runs from 124 to 150 inclusive.
  for (int d = 124; d <= 150; d += 2) lons.push_back(std::to_string(d) + "°");
  EXPECT_EQ(LonLabels(s), lons);
  std::vector<std::string> lats;
  for (int d = 26; d <= 46; d += 2) lats.push_back(std::to_string(d) + "°");
  EXPECT_EQ(LatLabels(s), lats);
}

TEST(AxisTicks, IntervalCases) {
  {
    MapState s = Sheet(1);
    s.WLat = 30;
    const std::vector<std::string> labels = LatLabels(s);
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(labels[0], "24°30\"") << "the first tick is 24°30, not 24°00";
    EXPECT_EQ(labels[1], "25°00\"");
    EXPECT_EQ(labels.back(), "46°00\"");
    // 22 degrees at two ticks each make 44, with the south bound left out and the north bound
    // counted.
    EXPECT_EQ(labels.size(), 44u);
  }
  {
    MapState s = Sheet(1);
    s.WLat = 150;
    const std::vector<double> ticks = LatitudeTicks(s);
    ASSERT_GE(ticks.size(), 3u);
    // Ticks are stepped from the bound itself, 24 + 2.5, and not from multiples of the interval.
    EXPECT_DOUBLE_EQ(ticks[0], 26.5);
    EXPECT_DOUBLE_EQ(ticks[1], 29);
    EXPECT_DOUBLE_EQ(ticks[2], 31.5);
    EXPECT_EQ(LatLabels(s)[0], "26°");
  }
  {
    MapState s = Sheet(1, 122.3, 150);
    s.WLon = 60;
    // A bound that lies between degrees does not shift the ticks: the first is 123, not 123.3.
    EXPECT_EQ(LongitudeTicks(s).front(), 123);
  }
  {
    // A minute apart over the whole area: every label different and in order,
    // although the values are running sums.
    MapState s = Sheet(1);
    s.WLon = 1;
    const std::vector<std::string> labels = LonLabels(s);
    EXPECT_EQ(labels.front(), "122°01\"");
    EXPECT_EQ(labels[59], "123°00\"");
    // Comparing as text is enough because each label here has three digits of degrees and two of
    // minutes.
    for (std::size_t i = 1; i < labels.size(); ++i) ASSERT_LT(labels[i - 1], labels[i]) << i;
  }
}

// An elevation label is written when it lies more than 50 px from the last one written. At 0.02 px
// per metre the steps are 20 px apart, so 2000 m is 40 px away and skipped, 3000 m is 60 px away
// and labelled; 10000 m is just 20 px past 9000 m and stays bare.
TEST(AxisTicks, ElevationStepsAndTheFiftyPixelRule) {
  MapState s = Sheet(3);
  s.ScaleZ = 0.02;
  s.GH2 = 10000;
  const std::vector<ElevationStep> steps = ElevationSteps(s);
  ASSERT_EQ(steps.size(), 11u);
  std::vector<long long> labelled;
  for (const ElevationStep& e : steps) {
    EXPECT_DOUBLE_EQ(e.r, e.z * 0.02);
    if (e.sn_labelled) labelled.push_back(e.z);
  }
  // 20 px apart: only every third value is more than 50 px from the last.
  EXPECT_EQ(labelled, (std::vector<long long>{0, 3000, 6000, 9000}));

  // The range need not end on a step: 4000 m lies above 3900 m, so the last step is 3000 m.
  s.GH2 = 3900;
  s.ScaleZ = 0.0584615;
  std::vector<long long> zs;
  for (const ElevationStep& e : ElevationSteps(s)) zs.push_back(e.z);
  EXPECT_EQ(zs, (std::vector<long long>{0, 1000, 2000, 3000}));
}

// An interval matters if the sheet has that axis: a plan map accepts an elevation interval of 0,
// while the other two types refuse it.
TEST(AxisTicks, IntervalsOfZeroOrLessAreRefusedByName) {
  // The board's caption names the field, never the internal name.
  struct Case {
    int map_type, wlon, wlat, wele;
    const char* message;  // empty: accepted
  } cases[] = {
      {3, 0, 120, 1000, "経度 目盛幅 が 0 です"},
      {3, 120, -5, 1000, "緯度 目盛幅 が -5 です"},
      {3, 120, 120, 0, "標高 目盛幅 が 0 です"},
      {2, 120, 120, -1000, "標高 目盛幅 が -1000 です"},
      {1, 120, 120, 0, ""},
      {1, 1, 1, 1, ""},
  };
  for (const Case& c : cases) {
    MapState s = Sheet(c.map_type);
    s.WLon = c.wlon;
    s.WLat = c.wlat;
    s.WEle = c.wele;
    SCOPED_TRACE(c.message);
    if (*c.message == 0) {
      EXPECT_NO_THROW(CheckAxisScales(s));
      continue;
    }
    // The message must carry the caption and the value, and must not contain WLon, WLat or WEle.
    EXPECT_THROW_MSG(CheckAxisScales(s), UserError,
                     testing::AllOf(testing::HasSubstr(c.message),
                                    testing::Not(testing::ContainsRegex("W(Lon|Lat|Ele)"))));
  }
}

// None of these sheets is laid out, so the fixed bound is what counts. One tick a minute over 178
// degrees, 10680 in all, still passes; 1e7 degrees would need 600 million ticks and 1e12 m as many
// steps as metres, and both throw.
TEST(AxisTicks, LoopsStayBounded) {
  MapState whole_globe = Sheet(1, -180, 180, -89, 89);
  whole_globe.WLat = 1;
  EXPECT_EQ(LatitudeTicks(whole_globe).size(), 178u * 60);
  MapState absurd = Sheet(3, 0, 1e7);
  absurd.WLon = 1;
  EXPECT_THROW(LongitudeTicks(absurd), UserError);
  MapState high = Sheet(3);
  high.GH2 = 1e12;
  high.WEle = 1;
  EXPECT_THROW(ElevationSteps(high), UserError);
  // Doubles 16 apart: a one-minute step is lost, the loop still ends.
  MapState huge = Sheet(1, 1e17, 1e17 + 64);
  huge.WLon = 1;
  // Adding a sixtieth to 1e17 gives 1e17 again, so a loop that waited for the value to pass the
  // upper bound would never end. The number of ticks has to be limited by the span instead.
  EXPECT_LE(LongitudeTicks(huge).size(), 64u * 60 + 3);
}

// Ticks, and division lines, are refused beyond one a pixel of their axis,
// with the message of the fixed bound; the axis's own length is the limit.
TEST(AxisTicks, NoMoreTicksOrLinesThanTheAxisHasPixels) {
  MainForm form;
  InitializeVariables(form);
  MapState& s = form.state;
  // s refers to form.state, so this assignment and the layout after it both change the form.
  s = Sheet(3);
  ReplaceMaps(s, false, form.layers);
  const int lon_px = s.MapRight - s.MapLeft, lat_px = s.MapBottom - s.MapTop;
  const int ele_px = s.ProfileDepth;
  // Over 28 degrees of longitude, 22 of latitude and 3900 m: minute ticks
  // come to 1680 and 1320, metre steps to 3901.
  ASSERT_LT(lon_px, 1680);
  ASSERT_LT(lat_px, 1320);
  const auto limit_text = [](int px) { return "（" + std::to_string(px) + " 本を超えます）"; };
  const struct {
    // A pointer to the member lets one table vary a different interval in each row; the other two
    // keep the values from Sheet.
    int MapState::*interval;
    int value;
    int pixels;  // of the refusing axis, or 0 for none
    const char* why;
  } cases[] = {
      {&MapState::WLon, 1, lon_px, "1680 longitude ticks"},
      {&MapState::WLon, 1680 * 2 / lon_px + 1, 0, "under one a pixel"},
      {&MapState::WLat, 1, lat_px, "1320 latitude ticks"},
      {&MapState::WLat, 1320 * 2 / lat_px + 1, 0, "under one a pixel"},
      {&MapState::WEle, 1, ele_px, "3901 elevation steps"},
      {&MapState::WEle, 3900 * 2 / ele_px + 1, 0, "under one a pixel"},
  };
  for (const auto& c : cases) {
    // Work on a copy, so that one row's interval does not carry over into the next.
    MapState t = s;
    t.*c.interval = c.value;
    std::string message = "(no error)";
    try {
      CheckAxisScales(t);
    } catch (const UserError& e) {
      message = e.what();
    }
    if (c.pixels == 0) {
      EXPECT_EQ(message, "(no error)") << c.why;
    } else {
      EXPECT_NE(message.find("線が多すぎて描けません" + limit_text(c.pixels)), std::string::npos)
          << c.why << ": " << message;
    }
  }
  // Third-order lines over the whole country: 2240 meridians on fewer pixels.
  EXPECT_THROW_MSG(
      VisitMesh3(s, [](const MeshLine&) {}), UserError,
      testing::AllOf(testing::HasSubstr("第3次区画線"), testing::HasSubstr(limit_text(lon_px))));
  MapState kanto = Sheet(3, 138, 141, 35, 37);
  ReplaceMaps(kanto, false, form.layers);
  int lines = 0;
  VisitMesh3(kanto, [&](const MeshLine&) { ++lines; });
  // Three degrees hold 3 * 80 = 240 meridians and two degrees 2 * 120 = 240 parallels. More than
  // 300 lines therefore means that both directions were visited.
  EXPECT_GT(lines, 300) << "a region's third-order lines are drawn";
}

// --- drawing -------------------------------------------------------------

struct Drawn {
  MainForm form;
  Canvas& c() { return form.layers.CanvasM; }
  const MapState& s() const { return form.state; }
  // Takes projected coordinates as they come and rounds them to the nearest pixel, so tests need
  // not convert each position.
  Color At(double x, double y) {
    return c().Pixels().Pixel(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
  }
};

// InitializeVariables has to run first, because it fills the form whose state is then replaced.
// ReplaceMaps comes last: it sizes the canvas and sets the edges that WriteAxisValue draws from.
void LayOut(Drawn& d, int maps_type) {
  InitializeVariables(d.form);
  d.form.state = Sheet(maps_type);
  ReplaceMaps(d.form.state, false, d.form.layers);
}

TEST(WriteAxisValue, TicksBelowThePlanMapAndAtTheProfileBase) {
  Drawn d;
  LayOut(d, 3);
  d.form.board.MScale.Check(1);
  WriteAxisValue(d.s(), d.form.board, d.c());
  const MapState& s = d.s();
  // 124 degrees lies 2 * 912 / 28 = 65.1 px from MapLeft, so the tick stands in column 368.
  const double x = std::round(LonToX(s, 124));
  // Three pixels down from the map's bottom and the profile's base, none more.
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(d.At(x, s.MapBottom + k), kBlack) << k;
    EXPECT_EQ(d.At(x, s.WEBase + k), kBlack) << k;
  }
  // The rows just above and just below the tick are white, which fixes its length at three pixels
  // and keeps it out of the map.
  EXPECT_EQ(d.At(x, s.MapBottom - 1), kWhite);
  EXPECT_EQ(d.At(x, s.MapBottom + 3), kWhite);
  // No tick at 122°, which lies on MapLeft.
  EXPECT_EQ(d.At(s.MapLeft, s.MapBottom + 1), kWhite);
  // Latitude 26°: outwards from the map's west edge, and off the side
  // profile's base.
  const double y = std::round(LatToY(s, 26));
  EXPECT_EQ(d.At(s.MapLeft - 1, y), kBlack);
  EXPECT_EQ(d.At(s.MapLeft + 1, y), kWhite);
  EXPECT_EQ(d.At(s.SNBase + 2, y), kBlack);
  // The labels stand below the ticks.
  bool label_ink = false;
  // Fonts differ in their exact shapes, so any ink in a box around the tick's column, from 5 to 24
  // px below the map, counts as the label.
  for (int yy = s.MapBottom + 5; yy < s.MapBottom + 25; ++yy) {
    for (int xx = static_cast<int>(x) - 10; xx <= x + 10; ++xx) {
      label_ink |= d.c().Pixels().Pixel(xx, yy) != kWhite;
    }
  }
  EXPECT_TRUE(label_ink);
}

// Scale style 4 replaces ticks with lines through the map and both profiles. 140 E and 36 N are
// used because both fall on the two-degree interval.
TEST(WriteAxisValue, GraticuleIsDottedAcrossEveryView) {
  Drawn d;
  LayOut(d, 3);
  d.form.board.MScale.Check(4);
  WriteAxisValue(d.s(), d.form.board, d.c());
  const MapState& s = d.s();
  const int x = static_cast<int>(std::round(LonToX(s, 140)));
  int on = 0, off = 0;
  for (int y = s.MapTop + 1; y <= s.MapBottom; ++y) {
    const Color p = d.c().Pixels().Pixel(x, y);
    // Nothing but the line colour or white may occur in this column, so a solid or blended line
    // fails here at once.
    ASSERT_TRUE(p == s.MshLineColor || p == kWhite) << y;
    (p == kWhite ? off : on)++;
  }
  // 2 on, 2 off, give or take the parallels that cross it.
  EXPECT_NEAR(on, off, 12);
  EXPECT_EQ(d.At(x, s.WEBase - 1), s.MshLineColor);
  const int y = static_cast<int>(std::round(LatToY(s, 36)));
  EXPECT_EQ(d.At(s.SNBase - 1, y), s.MshLineColor);
  // The pen is left solid in the coastline colour.
  EXPECT_EQ(d.c().pen().style, PenStyle::kSolid);
  EXPECT_EQ(d.c().pen().color, s.MapLineColor);
}

// Style 0 leaves out the elevation lines across the profile and style 1 draws them; the ticks
// beside the panel appear with both.
TEST(WriteAxisValue, ElevationLinesInMaskModeAndBlackTicks) {
  for (bool no_lines : {false, true}) {
    Drawn d;
    LayOut(d, 3);
    d.form.board.MScale.Check(no_lines ? 0 : 1);
    const MapState& s = d.s();
    // With 228 px for 3900 m the 1000 m line lies 58.46 px above the base at 253, so it is drawn
    // in row 195.
    const double y = s.WEBase - 1000 * s.ScaleZ;
    // A red band under the 1000 m line: the dotted aqua line ANDs with it.
    d.c().brush().color = 0x0000FF;
    // The band runs to a few pixels below the line, so the whole row that is examined starts out
    // red.
    d.c().FillRect(s.MapLeft, 0, s.MapRight, static_cast<int>(y) + 3);
    d.c().brush().color = kWhite;
    WriteAxisValue(s, d.form.board, d.c());
    const int row = static_cast<int>(std::round(y));
    int black = 0, red = 0;
    // Forty pixels are ten full periods of the 2 on, 2 off pattern, so exactly 20 are inked
    // wherever the pattern starts.
    for (int x = s.MapLeft + 10; x < s.MapLeft + 50; ++x) {
      const Color p = d.c().Pixels().Pixel(x, row);
      // 0x0000FF and 0xFFFF00 share no bits, so the result is 0. A line drawn by plain copying
      // would leave aqua here and the count would be 0.
      black += p == (0x0000FFu & 0xFFFF00u);
      red += p == 0x0000FF;
    }
    SCOPED_TRACE(no_lines);
    EXPECT_EQ(black, no_lines ? 0 : 20);  // aqua AND red is black, 2 on 2 off
    EXPECT_EQ(red, no_lines ? 40 : 20);
    // The tick left of the panel is black whatever MScale0 says.
    EXPECT_EQ(d.At(s.MapLeft - 2, row), kBlack);
  }
}

// At 85 mm for 1240 px, 6 pt needs an em of about 31 px instead of 13, too wide for a label at
// each tick. Without a minimum no label is dropped, which the first pass confirms.
TEST(WriteAxisValue, LabelsGrownToBeReadableLeaveOutThoseThatWouldTouch) {
  for (const double min_text : {0.0, 6.0}) {
    SCOPED_TRACE(testing::Message() << "at least " << min_text << " pt");
    Drawn d;
    // Keeping shapes makes the canvas record its texts with position and size, which the test
    // reads back below instead of judging pixels.
    d.form.layers.KeepShapes(true);
    InitializeVariables(d.form);
    d.form.state = Sheet(3);
    d.form.state.WidthMm = 85;
    d.form.state.MinTextPt = min_text;
    // The print width and least text size must be in the state by now, since the layout widens the
    // margins to suit them.
    ReplaceMaps(d.form.state, false, d.form.layers);
    d.form.board.MScale.Check(1);
    WriteAxisValue(d.s(), d.form.board, d.c());
    const MapState& s = d.s();
    // The degree labels below the plan map, and those left of it, in
    // drawing order.
    std::vector<VectorText> below, left;
    for (const VectorItem& item : d.form.layers.CanvasM.Drawing().Items()) {
      const auto* text = std::get_if<VectorText>(&item);
      if (!text) continue;
      EXPECT_EQ(text->font.size, LabelFontSize(s)) << text->text;
      if (text->text.back() == 'm') continue;  // an elevation
      if (text->y > s.MapBottom) below.push_back(*text);
      // The right end of the text must lie left of the map and its middle no higher than MapTop,
      // which leaves out texts beside the upper profile.
      if (text->x + text->width < s.MapLeft && text->y + text->height / 2 >= s.MapTop)
        left.push_back(*text);
    }
    const std::size_t lons = LongitudeTicks(s).size(), lats = LatitudeTicks(s).size();
    if (min_text == 0) {
      EXPECT_EQ(below.size(), lons);
      EXPECT_EQ(left.size(), lats);
      continue;
    }
    EXPECT_GT(LabelFontSize(s), s.FontSize);
    EXPECT_LT(below.size(), lons) << "some longitudes go unlabelled";
    // Thinning must not go too far: of 14 longitudes at least 4 keep their label.
    EXPECT_GE(below.size(), lons / 3);
    for (std::size_t i = 1; i < below.size(); ++i) {
      EXPECT_GT(below[i].x, below[i - 1].x + below[i - 1].width) << below[i].text;
    }
    // Latitudes run north from the foot of the map.
    for (std::size_t i = 1; i < left.size(); ++i) {
      // y grows downwards, so going north the foot of each label must lie above the top of the one
      // before.
      EXPECT_LT(left[i].y + left[i].height, left[i - 1].y) << left[i].text;
    }
  }
}

}  // namespace
}  // namespace zelkov

#include "data/markers.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "data/picture_text.h"
#include "geometry/projection.h"
#include "platform/canvas.h"
#include "platform/figure_stamps.h"
#include "platform/number_conv.h"

namespace zelkov {
namespace {

using testing::Join;
using testing::kGreen;
using testing::kRed;
using testing::Picture;
using testing::Rows;

struct MarkCase {
  const char* why;
  TMarkStyle style;
  Rows expected;  // 13 x 13, the marker centred on (6, 6)
};

TEST(DrawMark, DrawsEachShapeAsThePictureShows) {
  // clang-format off
  const MarkCase cases[] = {
      {"circle: ellipse box (2,2)-(10,10), filled from the centre",
       {MarkShape::kCircle, 4, kRed, kBlack},
       {".............",
        ".............",
        "....####.....",
        "...#rrrr#....",
        "..#rrrrrr#...",
        "..#rrrrrr#...",
        "..#rrrrrr#...",
        "..#rrrrrr#...",
        "...#rrrr#....",
        "....####.....",
        ".............",
        ".............",
        "............."}},
      {"square: the box (2,2)-(10,10) without its far edges",
       {MarkShape::kSquare, 4, kRed, kBlack},
       {".............",
        ".............",
        "..########...",
        "..#rrrrrr#...",
        "..#rrrrrr#...",
        "..#rrrrrr#...",
        "..#rrrrrr#...",
        "..#rrrrrr#...",
        "..#rrrrrr#...",
        "..########...",
        ".............",
        ".............",
        "............."}},
      {"triangle s = 4: apex 5 px up (y 1), base 3 px down (y 9), 8 px wide (x 2..10)",
       {MarkShape::kTriangleUp, 4, kRed, kBlack},
       {".............",
        "......#......",
        "......##.....",
        ".....#r#.....",
        ".....#rr#....",
        "....#rrr#....",
        "....#rrrr#...",
        "...#rrrrr#...",
        "...#rrrrrr#..",
        "..#########..",
        ".............",
        ".............",
        "............."}},
      {"the down triangle mirrors the up one: apex 5 px down, base 3 px up",
       {MarkShape::kTriangleDown, 4, kRed, kBlack},
       {".............",
        ".............",
        ".............",
        "..#########..",
        "...#rrrrrr#..",
        "...#rrrrr#...",
        "....#rrrr#...",
        "....#rrr#....",
        ".....#rr#....",
        ".....#r#.....",
        "......##.....",
        "......#......",
        "............."}},
      {"plus: width-2 strokes, each without its end point",
       {MarkShape::kPlus, 4, kRed, kBlack},
       {".............",
        ".............",
        "......##.....",
        "......##.....",
        "......##.....",
        "......##.....",
        "..########...",
        "..########...",
        "......##.....",
        "......##.....",
        ".............",
        ".............",
        "............."}},
      {"cross: two width-2 diagonals",
       {MarkShape::kCross, 4, kRed, kBlack},
       {".............",
        ".............",
        "..#..........",
        "..##.....#...",
        "...##...##...",
        "....##.##....",
        ".....###.....",
        ".....###.....",
        "....##.##....",
        "...##...##...",
        "..##.....#...",
        "..#..........",
        "............."}},
      {"asterisk: an upright and two slanted width-2 strokes, 60 degrees apart",
       {MarkShape::kAsterisk, 4, kRed, kBlack},
       {".............",
        ".............",
        "......##.....",
        "......##.....",
        "...#..##.....",
        "...######....",
        "....#####....",
        "....#####....",
        "...######....",
        "...#..##.....",
        ".............",
        ".............",
        "............."}},
      {"diamond: closed outline through the four tips, filled",
       {MarkShape::kDiamond, 4, kRed, kBlack},
       {".............",
        ".............",
        "......#......",
        ".....#r#.....",
        "....#rrr#....",
        "...#rrrrr#...",
        "..#rrrrrrr#..",
        "...#rrrrr#...",
        "....#rrr#....",
        ".....#r#.....",
        "......#......",
        ".............",
        "............."}},
      {"rim off: the outline has the fill colour, the circle shows solid",
       {MarkShape::kCircle, 4, kRed, kRed},
       {".............",
        ".............",
        "....rrrr.....",
        "...rrrrrr....",
        "..rrrrrrrr...",
        "..rrrrrrrr...",
        "..rrrrrrrr...",
        "..rrrrrrrr...",
        "...rrrrrr....",
        "....rrrr.....",
        ".............",
        ".............",
        "............."}},
      {"rim off square: solid as well", {MarkShape::kSquare, 2, kRed, kRed},
       {".............",
        ".............",
        ".............",
        ".............",
        "....rrrr.....",
        "....rrrr.....",
        "....rrrr.....",
        "....rrrr.....",
        ".............",
        ".............",
        ".............",
        ".............",
        "............."}},
      {"size 1: a 2 x 2 outline around the centre, nothing to fill",
       {MarkShape::kCircle, 1, kRed, kBlack},
       {".............",
        ".............",
        ".............",
        ".............",
        ".............",
        ".....##......",
        ".....##......",
        ".............",
        ".............",
        ".............",
        ".............",
        ".............",
        "............."}},
  };
  // clang-format on
  for (const MarkCase& c : cases) {
    Canvas canvas(13, 13);
    DrawMark(canvas, c.style, 6, 6);
    EXPECT_EQ(Picture(canvas.Pixels()), Join(c.expected)) << c.why;
  }
}

TEST(DrawMark, DrawsNothingForSizeZeroClosedShapesAndUnknownCodes) {
  // At size 0 a closed shape has no outline round its centre: a fill would
  // run over the whole layer.
  const TMarkStyle styles[] = {
      {MarkShape::kCircle, 0, kRed, kBlack},
      {MarkShape::kSquare, 0, kRed, kBlack},
      {MarkShape::kTriangleUp, 0, kRed, kBlack},
      {MarkShape::kTriangleDown, 0, kRed, kBlack},
      {MarkShape::kDiamond, 0, kRed, kBlack},
      {MarkShape::kPlus, 0, kRed, kBlack},
      {MarkShape::kNone, 4, kRed, kBlack},
      {FromCode<MarkShape>(-1), 4, kRed, kBlack},
      {MarkShape::kCell, 0, kRed, kBlack},
      {FromCode<MarkShape>(10), 4, kRed, kBlack},
      {FromCode<MarkShape>(INT_MIN), 4, kRed, kBlack},
  };
  for (const TMarkStyle& style : styles) {
    Canvas canvas(13, 13);
    canvas.brush().color = kGreen;
    DrawMark(canvas, style, 6, 6);
    EXPECT_EQ(canvas.Pixels().Pixels(), Raster(13, 13).Pixels())
        << "shape " << CodeOf(style.Shape) << " size " << style.Size;
    EXPECT_EQ(canvas.brush().color, kGreen) << "shape " << CodeOf(style.Shape);
  }
}

TEST(DrawMark, FillStopsAtAnEarlierMarkersOutlineAndPaintsOverItsInside) {
  // A red square inside a larger diamond: the diamond's fill starts at the
  // centre, inside the square, so it repaints the square's inside green and
  // stops at the square's black outline; the ring between stays white.
  Canvas canvas(13, 13);
  DrawMark(canvas, {MarkShape::kSquare, 2, kRed, kBlack}, 6, 6);
  DrawMark(canvas, {MarkShape::kDiamond, 6, kGreen, kBlack}, 6, 6);
  // clang-format off
  const Rows expected = {
      "......#......",
      ".....#.#.....",
      "....#...#....",
      "...#.....#...",
      "..#.####..#..",
      ".#..#gg#...#.",
      "#...#gg#....#",
      ".#..####...#.",
      "..#.......#..",
      "...#.....#...",
      "....#...#....",
      ".....#.#.....",
      "......#......"};
  // clang-format on
  EXPECT_EQ(Picture(canvas.Pixels()), Join(expected));
}

TEST(DrawMark, AnOutlineOfAnotherColourDoesNotStopTheFill) {
  // The square's red outline inside the diamond is painted over; its corner
  // outside the diamond stays.
  Canvas canvas(13, 13);
  DrawMark(canvas, {MarkShape::kSquare, 2, kGreen, kRed}, 6, 6);
  DrawMark(canvas, {MarkShape::kDiamond, 3, kGreen, kBlack}, 6, 6);
  // clang-format off
  const Rows expected = {
      ".............",
      ".............",
      ".............",
      "......#......",
      "....r#g#.....",
      "....#ggg#....",
      "...#ggggg#...",
      "....#ggg#....",
      ".....#g#.....",
      "......#......",
      ".............",
      ".............",
      "............."};
  // clang-format on
  EXPECT_EQ(Picture(canvas.Pixels()), Join(expected));
}

TEST(DrawMark, LeavesThePenAtWidthOneInThePenColourAndRestoresTheBrush) {
  for (const MarkShape shape : {MarkShape::kCircle, MarkShape::kPlus, MarkShape::kCross,
                                MarkShape::kAsterisk, MarkShape::kNone}) {
    Canvas canvas(13, 13);
    canvas.pen() = Pen{kGreen, 3, PenStyle::kDot, PenMode::kCopy};
    canvas.brush().color = kGreen;
    DrawMark(canvas, {shape, 4, kRed, kBlack}, 6, 6);
    EXPECT_EQ(canvas.pen().width, 1) << "shape " << CodeOf(shape);
    EXPECT_EQ(canvas.pen().color, kBlack) << "shape " << CodeOf(shape);
    EXPECT_EQ(canvas.pen().style, PenStyle::kSolid) << "shape " << CodeOf(shape);
    EXPECT_EQ(canvas.brush().color, kGreen) << "shape " << CodeOf(shape);
  }
}

TEST(FigureStamps, DrawExactlyAsTheCanvasDrawsTheFigure) {
  // Random markers over each other, across the edges, in every shape, in
  // colours that make outlines meet fills (white outlines included) and in
  // mask mode now and then; after every marker both canvases must agree.
  std::mt19937 random(7);
  const auto pick = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  const Color colors[] = {kBlack, kRed, kGreen, kWhite};
  for (int round = 0; round < 40; ++round) {
    Canvas slow(40, 40), fast(40, 40);
    FigureStamps stamps;
    for (int i = 0; i < 300; ++i) {
      const int size = pick(0, 20) == 0   ? pick(30, 40)
                       : pick(0, 50) == 0 ? (pick(0, 1) ? INT_MIN : INT_MAX)
                                          : pick(-3, 9);
      const TMarkStyle style{FromCode<MarkShape>(pick(-1, 9)), size, colors[pick(0, 3)],
                             colors[pick(0, 3)]};
      const double x = pick(-100, 900) / 20.0, y = pick(-100, 900) / 20.0;
      const PenMode mode = pick(0, 9) == 0 ? PenMode::kMask : PenMode::kCopy;
      slow.pen().mode = fast.pen().mode = mode;
      const std::optional<Figure> figure = MarkFigure(style);
      if (!figure) continue;
      const int cx = RoundHalfEven(x), cy = RoundHalfEven(y);
      slow.DrawFigureDirect(*figure, cx, cy, true);
      stamps.Draw(fast, *figure, cx, cy);
      ASSERT_EQ(Picture(fast.Pixels()), Picture(slow.Pixels()))
          << "round " << round << " marker " << i << ": shape " << CodeOf(style.Shape) << " size "
          << style.Size << " at " << x << ", " << y;
      ASSERT_EQ(fast.Pixels().Pixels(), slow.Pixels().Pixels()) << round << " " << i;
      ASSERT_EQ(fast.PenPos(), slow.PenPos()) << round << " " << i;
      ASSERT_EQ(fast.pen().color, slow.pen().color);
      ASSERT_EQ(fast.pen().width, slow.pen().width);
      ASSERT_EQ(fast.pen().style, slow.pen().style);
      ASSERT_EQ(fast.brush().color, slow.brush().color);
    }
  }
}

TEST(FigureStamps, LargeMarkersAreStampedExactlyAsTheCanvasDrawsThem) {
  // Sizes about the legend's largest and well beyond, inside a raster large
  // enough to stamp them, piled on each other so that fills meet rims.
  std::mt19937 random(11);
  const auto pick = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  const Color colors[] = {kBlack, kRed, kGreen};
  for (const int size : {32, 33, 64, 150}) {
    Canvas slow(420, 420), fast(420, 420);
    FigureStamps stamps;
    for (int i = 0; i < 12; ++i) {
      const TMarkStyle style{FromCode<MarkShape>(pick(1, 8)), size, colors[pick(0, 2)],
                             colors[pick(0, 2)]};
      const std::optional<Figure> figure = MarkFigure(style);
      ASSERT_TRUE(figure.has_value());
      const int cx = pick(190, 230), cy = pick(190, 230);
      slow.DrawFigureDirect(*figure, cx, cy, true);
      stamps.Draw(fast, *figure, cx, cy);
      ASSERT_EQ(fast.Pixels().Pixels(), slow.Pixels().Pixels())
          << "size " << size << " marker " << i << ": shape " << CodeOf(style.Shape);
      ASSERT_EQ(fast.PenPos(), slow.PenPos()) << size << " " << i;
    }
  }
}

TEST(FigureStamps, CentresFarOffTheRasterDrawNothing) {
  // A centre beyond int rounds to its end; the stamp must not be copied
  // there, since the test of whether it fits would wrap around.
  const double far = 1e12;
  const struct {
    double x, y;
  } cases[] = {{-far, 6},    {far, 6},   {6, -far},    {6, far},
               {-far, -far}, {far, far}, {INT_MIN, 6}, {6, INT_MAX}};
  for (const auto& c : cases) {
    Canvas canvas(13, 13);
    const TMarkStyle style{MarkShape::kCircle, 4, kRed, kBlack};
    WillDrawMark(canvas, style, c.x, c.y);
    DrawMark(canvas, style, c.x, c.y);
    // The canvas itself, asked for the figure there, must not wrap either.
    const int cx = RoundHalfEven(c.x), cy = RoundHalfEven(c.y);
    canvas.WillDrawFigure(*MarkFigure(style), cx, cy);
    canvas.DrawFigure(*MarkFigure(style), cx, cy);
    EXPECT_EQ(canvas.Pixels().Pixels(), Raster(13, 13).Pixels()) << c.x << ", " << c.y;
  }
}

// Centre of a size-2 square marker: its box starts 2 px up and left of it.
Point SquareCentre(const Raster& r) {
  for (int y = 0; y < r.Height(); ++y) {
    for (int x = 0; x < r.Width(); ++x) {
      if (r.Pixel(x, y) != kWhite) return {x + 2, y + 2};
    }
  }
  return {-1, -1};
}

TEST(DrawMark, RoundsTheCentreHalvesToEven) {
  const struct {
    double x, y;
    Point centre;
  } cases[] = {{10.5, 11.5, {10, 12}}, {11.5, 10.5, {12, 10}}, {10.49, 10.51, {10, 11}}};
  for (const auto& c : cases) {
    Canvas canvas(20, 20);
    DrawMark(canvas, {MarkShape::kSquare, 2, kRed, kBlack}, c.x, c.y);
    EXPECT_EQ(SquareCentre(canvas.Pixels()), c.centre) << c.x << ", " << c.y;
  }
}

TEST(DrawMark, CentresOffTheRasterDrawNothingAndDoNotFail) {
  const double far = 1e12;
  const struct {
    double x, y;
  } cases[] = {{-5, 6}, {6, -5}, {18, 6}, {6, 18}, {far, far}, {-far, -far}};
  for (const auto& c : cases) {
    for (const MarkShape shape :
         {MarkShape::kCircle, MarkShape::kTriangleUp, MarkShape::kPlus, MarkShape::kDiamond}) {
      Canvas canvas(13, 13);
      DrawMark(canvas, {shape, 4, kRed, kBlack}, c.x, c.y);
      EXPECT_EQ(canvas.Pixels().Pixels(), Raster(13, 13).Pixels())
          << "shape " << CodeOf(shape) << " at " << c.x << ", " << c.y;
    }
  }
}

TEST(DrawMark, HugeSizesCoverTheRasterWithoutOverflow) {
  for (const MarkShape shape :
       {MarkShape::kCircle, MarkShape::kSquare, MarkShape::kTriangleUp, MarkShape::kDiamond}) {
    for (const int size : {INT_MAX, INT_MIN + 1}) {
      Canvas canvas(13, 13);
      DrawMark(canvas, {shape, size, kRed, kBlack}, 6, 6);
      EXPECT_EQ(canvas.Pixels().Pixels(), Raster(13, 13, kRed).Pixels())
          << "shape " << CodeOf(shape) << " size " << size;
    }
  }
}

TEST(DrawMark, AMarkerCutByTheEdgeFillsOnlyItsOwnInside) {
  // The circle's box runs from (-3, -1) to (5, 7): its left part and top row
  // lie outside; the fill runs to the raster's edge and no further.
  Canvas canvas(8, 8);
  DrawMark(canvas, {MarkShape::kCircle, 4, kRed, kBlack}, 1, 3);
  // clang-format off
  const Rows expected = {
      "rrr#....",
      "rrrr#...",
      "rrrr#...",
      "rrrr#...",
      "rrrr#...",
      "rrr#....",
      "###.....",
      "........"};
  // clang-format on
  EXPECT_EQ(Picture(canvas.Pixels()), Join(expected));
}

// A sheet small enough to read: plan map x = 10 + (lon - 130) * 2 and
// y = 90 - (MercY(lat) - MercY(30)) * 2; elevation 1000 m is 10 px.
MapState SmallSheet() {
  MapState s;
  s.MapLeft = 10;
  s.GX1 = 130;
  s.GX2 = 170;  // x 90
  s.ScaleX = 2;
  s.MapBottom = 90;
  s.GY1 = 30;
  s.MY1 = MercY(30);
  s.ScaleY = 2;
  s.GY2 = InvMercY(s.MY1 + 40);  // y 10
  s.MY2 = s.MY1 + 40;
  s.WEBase = 40;
  s.SNBase = 50;
  s.GH1 = 0;
  s.GH2 = 2000;
  s.ScaleZ = 0.01;
  s.MarkStyles[3] = {MarkShape::kSquare, 2, kRed, kBlack};
  return s;
}

TEST(Plotting, PlacesTheMarkerOfEachViewWithThatViewsTransform) {
  const MapState s = SmallSheet();
  const double lon = 140;                   // x 30
  const double lat = InvMercY(s.MY1 + 10);  // y 70 on the plan map, x 30 laid flat
  const double z = 1000;
  const struct {
    const char* view;
    void (*plot)(const MapState&, Surface&, double, double, int);
    double a, b;
    Point centre;
  } cases[] = {
      {"plan map", PlottingH, lon, lat, {30, 70}},
      {"west-east profile", PlottingLE, lon, z, {30, 30}},
      {"south-north profile laid flat", PlottingLS, lat, z, {30, 40}},
      {"south-north profile standing", PlottingPS, lat, z, {40, 70}},
  };
  for (const auto& c : cases) {
    Canvas canvas(100, 100);
    c.plot(s, canvas, c.a, c.b, 3);
    EXPECT_EQ(SquareCentre(canvas.Pixels()), c.centre) << c.view;
  }
}

TEST(Plotting, UsesTheStyleOfTheGivenIndexAndIgnoresOthers) {
  const MapState s = SmallSheet();
  for (const int mk : {0, 2, 7, -1}) {
    Canvas canvas(100, 100);
    PlottingH(s, canvas, 140, 31, mk);
    EXPECT_EQ(canvas.Pixels().Pixels(), Raster(100, 100).Pixels()) << "mk " << mk;
  }
}

TEST(Plotting, PlotPointDrawsOneMarkerPerViewOfTheMapType) {
  const struct {
    int maps_type;
    std::vector<Point> centres;
  } cases[] = {
      {1, {{30, 70}}},
      {2, {{30, 30}, {30, 40}}},
      {3, {{30, 30}, {30, 70}, {40, 70}}},
      {0, {}},
  };
  const MapState base = SmallSheet();
  for (const auto& c : cases) {
    MapState s = base;
    s.MapsType = FromCode<MapType>(c.maps_type);
    Canvas canvas(100, 100);
    PlotPoint(s, canvas, 140, InvMercY(s.MY1 + 10), 1000, 3);
    int red = 0;
    for (const Color p : canvas.Pixels().Pixels()) red += p == kRed;
    EXPECT_EQ(red, 4 * static_cast<int>(c.centres.size())) << "type " << c.maps_type;
    for (const Point& p : c.centres) {
      EXPECT_EQ(canvas.Pixels().Pixel(p.x - 1, p.y - 1), kRed)
          << "type " << c.maps_type << " at " << p.x << ", " << p.y;
    }
  }
}

TEST(Plotting, EachViewTakesOnlyMarkersWhoseCentreLiesInsideItsFrame) {
  const MapState base = SmallSheet();
  const double lat = InvMercY(base.MY1 + 10);
  const struct {
    double lon, lat, z;
    int plan, west_east, south_north;  // 1: the view draws the marker
    const char* why;
  } cases[] = {
      {140, lat, 1000, 1, 1, 1, "inside everything"},
      {130, base.GY1, 0, 1, 1, 1, "on the west, south and sea-level bounds"},
      {170, base.GY2, 2000, 1, 1, 1, "on the east, north and top bounds"},
      {129.99, lat, 1000, 0, 0, 1,
       "west of the map: neither the plan map nor the west-east profile"},
      {140, 29.99, 1000, 0, 1, 0,
       "south of the map: neither the plan map nor the south-north profile"},
      {140, lat, 8888, 1, 0, 0, "no elevation: the plan map only"},
      {140, lat, -1, 1, 0, 0, "below sea level"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    MapState s = base;
    s.MapsType = MapType::kThreeView;
    const MarkPlaces three = PlacesOf(s, c.lon, c.lat, c.z);
    EXPECT_EQ(three.count, c.plan + c.west_east + c.south_north);
    EXPECT_EQ(three.left_out, 3 - three.count);
    s.MapsType = MapType::kPlan;
    EXPECT_EQ(PlacesOf(s, c.lon, c.lat, c.z).count, c.plan);
    s.MapsType = MapType::kProfiles;
    EXPECT_EQ(PlacesOf(s, c.lon, c.lat, c.z).count, c.west_east + c.south_north);
    // What a view leaves out is never drawn.
    Canvas canvas(100, 100);
    PlotPoint(s, canvas, c.lon, c.lat, c.z, 3);
    int red = 0;
    for (const Color p : canvas.Pixels().Pixels()) red += p == kRed;
    EXPECT_EQ(red, 4 * (c.west_east + c.south_north));
  }
}

}  // namespace
}  // namespace zelkov

namespace zelkov {
namespace {

TEST(DrawMark, ACellMarkerWithoutItsCellIsTheSquare) {
  Canvas cell(13, 13), square(13, 13);
  DrawMark(cell, {MarkShape::kCell, 4, kRed, kBlack}, 6, 6);
  DrawMark(square, {MarkShape::kSquare, 4, kRed, kBlack}, 6, 6);
  EXPECT_EQ(Picture(cell.Pixels()), Picture(square.Pixels())) << "the legend shows a square";
}

TEST(PlotCell, FillsTheCellOnThePlanMapAndTheElevationBandOnTheProfiles) {
  // Cell 5339-46 (35 40' - 35 45' N, 139 45' - 139 52.5' E) at 40 px per
  // degree of longitude and 48 per degree of Mercator ordinate: 5 px wide,
  // 5 high; the band 1200-1300 m at 0.04 px per metre is 4 px.
  MapState s;
  s.MapsType = MapType::kThreeView;
  s.MapLeft = 10;
  s.GX1 = 139.75;
  s.GX2 = 140;
  s.ScaleX = 40;
  s.MapBottom = 15;
  s.GY1 = 35 + 2 / 3.0;
  s.GY2 = 36;
  s.MY1 = MercY(s.GY1);
  s.ScaleY = 48;
  s.WEBase = 8;
  s.SNBase = 9;
  s.GH1 = 1100;
  s.GH2 = 2000;
  s.ScaleZ = 0.04;
  const MeshCell cell{35 + 2 / 3.0, 139.75, 35.75, 139.875};
  Canvas canvas(17, 16);
  canvas.brush().color = kGreen;
  PlotCell(s, canvas, cell, 1250, {MarkShape::kCell, 4, kRed, kBlack});
  // clang-format off
  const Rows expected = {
      "..........#####..",
      "..........#rrr#..",
      "..........#rrr#..",
      "..........#####..",
      ".................",
      ".................",
      ".................",
      ".................",
      ".................",
      ".................",
      ".####.....#####..",
      ".#rr#.....#rrr#..",
      ".#rr#.....#rrr#..",
      ".#rr#.....#rrr#..",
      ".####.....#####..",
      "................."};
  // clang-format on
  EXPECT_EQ(Picture(canvas.Pixels()), Join(expected));
  EXPECT_EQ(canvas.brush().color, kGreen);
  EXPECT_EQ(canvas.pen().color, kBlack);
}

TEST(PlotCell, AViewDrawsOnlyCellsWhoseCentreItsFrameHoldsAndCutsThemToIt) {
  // A plan map from 139.75 to 139.875 E (x 2..7) and 35 40' to 35 45' N
  // (y 5..10); the cells are as large as the map.
  MapState s;
  s.MapsType = MapType::kPlan;
  s.MapLeft = 2;
  s.GX1 = 139.75;
  s.GX2 = 139.875;
  s.ScaleX = 40;
  s.MapBottom = 10;
  s.GY1 = 35 + 2 / 3.0;
  s.GY2 = 35.75;
  s.MY1 = MercY(s.GY1);
  s.ScaleY = 48;
  const double w = 0.125, h = 1 / 12.0;
  const struct {
    double south, west;
    bool drawn;
    const char* why;
  } cases[] = {
      {s.GY1, s.GX1, true, "the map's own cell"},
      {s.GY1, s.GX1 + w / 2, true, "centre on the east bound: cut at the frame"},
      {s.GY1 - h / 2, s.GX1, true, "centre on the south bound: cut at the frame"},
      {s.GY1, s.GX1 + 0.7 * w, false, "centre east of the map"},
      {s.GY1 + 0.7 * h, s.GX1, false, "centre north of the map"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Canvas canvas(20, 20);
    const MeshCell cell{c.south, c.west, c.south + h, c.west + w};
    EXPECT_EQ(PlotCell(s, canvas, cell, 8888, {MarkShape::kCell, 4, kRed, kBlack}),
              c.drawn ? 0 : 1);
    int painted = 0, outside = 0;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 20; ++x) {
        if (canvas.Pixels().Pixel(x, y) == kWhite) continue;
        ++painted;
        if (x < 2 || x > 7 || y < 5 || y > 10) ++outside;
      }
    }
    EXPECT_EQ(painted > 0, c.drawn);
    EXPECT_EQ(outside, 0) << "nothing is drawn beyond the frame";
  }
}

TEST(PlotCell, ACellFarOffTheSheetDrawsNothing) {
  MapState s;
  s.MapsType = MapType::kPlan;
  s.ScaleX = 1e9;
  s.ScaleY = 1e9;
  s.GX1 = 100;
  Canvas canvas(8, 8);
  PlotCell(s, canvas, {40, 150, 41, 151}, 8888, {MarkShape::kCell, 4, kRed, kBlack});
  EXPECT_EQ(canvas.Pixels().Pixels(), Raster(8, 8).Pixels());
}

}  // namespace
}  // namespace zelkov

/*
 * Checks marker drawing in two ways: against small text pictures, and by comparing the stamp
 * drawer with the canvas's own figure drawing pixel by pixel. MarkFigure turns a style into a
 * figure, or into nothing, and FigureStamps prepares a stamp from a figure and draws it at a
 * whole-pixel centre. A fill spreads from the centre until it meets the outline colour, so the
 * result depends on the pixels already there; several tests pile markers on one canvas for that
 * reason. Prepare has to come before Touches, Reach and the static Draw, which take its stamp.
 */
#include "geometry/marker_shapes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <random>

#include "draw/canvas.h"
#include "draw/figure_stamps.h"
#include "support/picture_text.h"
#include "text/number_conv.h"

namespace zelkov {
namespace {

using testing::Join;
using testing::kGreen;
using testing::kRed;
using testing::Picture;
using testing::Rows;
using testing::SquareCentre;

struct MarkCase {
  const char* why;
  // The members are shape, size, fill colour and outline colour, in that order. The stroke shapes
  // (plus, cross, asterisk) have no inside, so they appear in the outline colour alone.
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
    // A fresh canvas for each case keeps one marker's outline from stopping the next one's fill.
    // In the size 1 case the box (5, 5)-(7, 7) loses its far edges and leaves pixels 5 and 6 each
    // way, so the centre (6, 6) is itself outline and no red appears.
    Canvas canvas(13, 13);
    DrawMark(canvas, c.style, 6, 6);
    EXPECT_EQ(Picture(canvas.Pixels()), Join(c.expected)) << c.why;
  }
}

TEST(MarkShapes, EveryRowIsItsGlyphsShapeAndDrawsWithinItsReach) {
  // Each shape drawn large on a wide raster: its pixels stay within
  // kMarkReachFactor Size and two of its centre, which decides whether a
  // marker near the edge may show; closed shapes of size 0 have no figure.
  constexpr int kSize = 9, kCentre = 40;
  for (const MarkShapeInfo& m : kMarkShapes) {
    SCOPED_TRACE(m.name);
    EXPECT_EQ(MarkShapeOfGlyph(m.glyph), CodeOf(m.shape));
    const std::optional<Figure> figure = MarkFigure({m.shape, kSize, kRed, kBlack});
    ASSERT_EQ(figure.has_value(), m.points.Count() > 0);
    if (!figure) continue;
    EXPECT_EQ(figure->kind, m.kind);
    EXPECT_EQ(figure->count, m.points.Count());
    // Size 0 separates the two groups: an open shape still yields a figure, a closed one must
    // yield none.
    EXPECT_EQ(MarkFigure({m.shape, 0, kRed, kBlack}).has_value(), !m.closed);
    Canvas canvas(2 * kCentre + 1, 2 * kCentre + 1);
    DrawMark(canvas, {m.shape, kSize, kRed, kBlack}, kCentre, kCentre);
    const int reach = kMarkReachFactor * kSize + 2;
    int painted = 0;
    for (int y = 0; y < canvas.Height(); ++y) {
      for (int x = 0; x < canvas.Width(); ++x) {
        if (canvas.Pixels().Pixel(x, y) == kWhite) continue;
        ++painted;
        EXPECT_LE(std::abs(x - kCentre), reach) << x << ", " << y;
        EXPECT_LE(std::abs(y - kCentre), reach) << x << ", " << y;
      }
    }
    // Without this the loops above would also pass on a blank canvas, where no distance is ever
    // compared.
    EXPECT_GT(painted, 0);
  }
  EXPECT_EQ(MarkShapeOfGlyph("no such glyph"), -1);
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
      {FromCode<MarkShape>(kMarkShapeCount), 4, kRed, kBlack},  // the first code past the shapes
      {FromCode<MarkShape>(INT_MIN), 4, kRed, kBlack},
  };
  // The plus is the odd one among these styles: its strokes leave out their end point, so at size
  // 0 they paint no pixel.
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
  // The square covers pixels 4 to 7 each way and its inside is 5 and 6, so the diamond's centre
  // (6, 6) lies within it. Both outlines are black, and the diamond's fill cannot tell the
  // square's outline from its own.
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
  // The square covers pixels 4 to 7 each way. The diamond's outline holds the points whose
  // horizontal and vertical distances from (6, 6) add up to 3, so (4, 4) at 2 + 2 stays red, (7,
  // 4) at 1 + 2 turns black and (7, 7) at 1 + 1 is filled green.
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
  // The stroke shapes draw with width 2 and so have to put the width back to 1. With kNone no
  // figure is drawn, yet the pen must come out the same, so that the state left behind does not
  // depend on the shape.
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
  // The seed is fixed, so a failing run can be repeated with the same standard library. Another
  // library may give other values, since the standard fixes the generator's output but not how the
  // distribution maps it. Both ends of the range are included.
  const auto pick = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  const Color colors[] = {kBlack, kRed, kGreen, kWhite};
  for (int round = 0; round < 40; ++round) {
    Canvas slow(40, 40), fast(40, 40);
    FigureStamps stamps;
    for (int i = 0; i < 300; ++i) {
      // About one size in 21 is 30 to 40, so the marker is wider than the 40-pixel raster and is
      // cut by its edges. Of the rest, one in 51 is an end of the int range, and the others run
      // from -3 to 9, which takes in zero and negative sizes.
      const int size = pick(0, 20) == 0   ? pick(30, 40)
                       : pick(0, 50) == 0 ? (pick(0, 1) ? INT_MIN : INT_MAX)
                                          : pick(-3, 9);
      // Initialisers in braces are evaluated from left to right, so the picks happen in a fixed
      // order; as arguments of a function call their order would be left to the compiler.
      const TMarkStyle style{FromCode<MarkShape>(pick(-1, 9)), size, colors[pick(0, 3)],
                             colors[pick(0, 3)]};
      // Centres run from -5 to 45 in steps of 0.05, so they lie up to 5 pixels beyond the raster
      // and include exact halves, such as 210 / 20 = 10.5.
      const double x = pick(-100, 900) / 20.0, y = pick(-100, 900) / 20.0;
      const PenMode mode = pick(0, 9) == 0 ? PenMode::kMask : PenMode::kCopy;
      slow.pen().mode = fast.pen().mode = mode;
      const std::optional<Figure> figure = MarkFigure(style);
      // The skip comes after all the picks, so whether a style has a figure does not shift the
      // random values of the markers that follow.
      if (!figure) continue;
      const int cx = RoundHalfEven(x), cy = RoundHalfEven(y);
      slow.DrawFigureDirect(*figure, cx, cy, true);
      stamps.Draw(fast, *figure, cx, cy);
      // The pictures are compared first because they can be read in a failure message; the raw
      // pixels follow for the exact colours. Pen position, pen and brush must agree as well, since
      // callers see that state after a draw.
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
  // The largest size reaches 150 from its centre, and with centres from 190 to 230 that spans 40
  // to 380. The rest of the 420 pixels leaves room for the apex of a triangle, which goes further
  // than the size (5 pixels at size 4).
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

TEST(FigureStamps, ADrawReadsAndChangesOnlyThePixelsItSaysItTouches) {
  // Markers drawn on piles of earlier ones, near the edges and inside: each
  // must leave every pixel outside its box as it was, and come out the same
  // inside it whatever lies outside, rim colour included. Drawing in bands
  // relies on both.
  std::mt19937 random(5);
  const auto pick = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  const Color colors[] = {kBlack, kRed, kGreen, kWhite};
  constexpr int kSide = 48;
  for (int round = 0; round < 30; ++round) {
    Canvas pile(kSide, kSide);
    FigureStamps stamps;
    for (int i = 0; i < 200; ++i) {
      const TMarkStyle style{FromCode<MarkShape>(pick(1, 9)), pick(1, 12), colors[pick(0, 3)],
                             colors[pick(0, 3)]};
      const std::optional<Figure> figure = MarkFigure(style);
      if (!figure) continue;
      // Centres from -4 to 52 over pixels 0 to 47 give markers that are whole, cut by an edge or
      // clear of the raster.
      const int cx = pick(-4, kSide + 4), cy = pick(-4, kSide + 4);
      const FigureStamps::Stamp& stamp = stamps.Prepare(*figure);
      const FigureStamps::Box box = FigureStamps::Touches(pile, stamp, cx, cy);
      // Both ends of the box belong to it, hence the inclusive comparisons. If a box misses the
      // raster, this is false everywhere and the whole raster must stay as it was.
      const auto inside = [&](int x, int y) {
        return x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1;
      };
      Canvas scrambled = pile;
      for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
          // The replacement colours are the ones markers use, so a fill that looked beyond the box
          // would meet false rims or lose true ones, and would come out different inside.
          if (!inside(x, y)) scrambled.Pixels().Row(y)[x] = colors[pick(0, 3)];
        }
      }
      const Canvas before = pile;
      const Canvas scrambled_before = scrambled;
      FigureStamps::Draw(pile, stamp, cx, cy);
      FigureStamps::Draw(scrambled, stamp, cx, cy);
      for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
          const Color got = pile.Pixels().Pixel(x, y);
          if (inside(x, y)) {
            // Inside the box both canvases started out equal, so a difference here can only come
            // from pixels outside it.
            ASSERT_EQ(scrambled.Pixels().Pixel(x, y), got)
                << "round " << round << " marker " << i << " read outside its box at " << x << ", "
                << y;
          } else {
            ASSERT_EQ(got, before.Pixels().Pixel(x, y))
                << "round " << round << " marker " << i << " changed " << x << ", " << y;
            // The scrambled canvas is held to the same rule, as its random surroundings offer a
            // straying fill other ways out than the pile does.
            ASSERT_EQ(scrambled.Pixels().Pixel(x, y), scrambled_before.Pixels().Pixel(x, y));
          }
        }
      }
    }
  }
}

TEST(FigureStamps, AFigureWhoseFillMayRunAnywhereTouchesTheWholeRaster) {
  Figure flat;  // two points: its fill is bounded by nothing
  flat.kind = Figure::kPolygon;
  flat.count = 2;
  flat.points[0] = {-4, 2};
  flat.points[1] = {4, 2};
  const Canvas canvas(30, 20);
  FigureStamps stamps;
  const FigureStamps::Stamp& stamp = stamps.Prepare(flat);
  // A negative reach stands for a fill without a bound. The assertion makes sure that the box
  // below comes from that case and not from a figure that merely happens to be large.
  ASSERT_LT(FigureStamps::Reach(stamp), 0);
  const FigureStamps::Box box = FigureStamps::Touches(canvas, stamp, 15, 10);
  EXPECT_EQ(box.x0, 0);
  EXPECT_EQ(box.y0, 0);
  EXPECT_EQ(box.x1, 29);
  EXPECT_EQ(box.y1, 19);
}

TEST(FigureStamps, CentresFarOffTheRasterDrawNothing) {
  // A centre beyond int rounds to its end; the stamp must not be copied
  // there, since the test of whether it fits would wrap around.
  const double far = 1e12;
  // INT_MIN and INT_MAX are the values the far centres round to, given here directly. At INT_MAX,
  // merely adding the marker's size of 4 would overflow.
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

TEST(DrawMark, RoundsTheCentreHalvesToEven) {
  // The halves tell the rounding rules apart: for 10.5 and 11.5, rounding up gives 11 and 12,
  // cutting off gives 10 and 11, and rounding to even gives 10 and 12. Swapping the two values
  // tries each on both axes.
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
  // The first four centres miss the 13-pixel raster narrowly: at x = -5 a size 4 marker ends by
  // -1, and at y = 18 the up triangle has its apex 5 pixels higher at 13, one past the last row.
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
    // INT_MIN + 1 equals -INT_MAX, so its magnitude still fits an int, and a negative size has to
    // cover the raster just as the positive one does. The outline lies far outside the 13 x 13
    // pixels, so the fill from (6, 6) leaves only red.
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
  // Without its far edges the circle covers columns -3 to 4 and rows -1 to 6, which is why row 7
  // stays white. The centre (1, 3) is on the raster, so the fill has a pixel to start from.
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

TEST(DrawMark, ACellMarkerWithoutItsCellIsTheSquare) {
  Canvas cell(13, 13), square(13, 13);
  // Comparing with a drawn square instead of a fixed picture keeps this test valid if the look of
  // the square changes.
  DrawMark(cell, {MarkShape::kCell, 4, kRed, kBlack}, 6, 6);
  DrawMark(square, {MarkShape::kSquare, 4, kRed, kBlack}, 6, 6);
  EXPECT_EQ(Picture(cell.Pixels()), Picture(square.Pixels())) << "the legend shows a square";
}

}  // namespace
}  // namespace zelkov

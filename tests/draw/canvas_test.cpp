/*
 * Checks a canvas pixel by pixel: lines, boxes, ellipses, flood fills, text boxes, AND copies and
 * the reset. Small cases are written as pictures: letters become a raster or set a canvas size,
 * the drawing runs, and the raster is turned back into letters and compared as one string.
 * Clipping is checked by drawing the same thing on a small canvas and, shifted, on a large one.
 * The canvas keeps pen, brush, position and dot phase between calls, so the order of calls matters
 * and the cases start from a fresh canvas.
 */
#include "draw/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "draw/text_render.h"

namespace zelkov {
namespace {

// Small pictures as text, one character per pixel.
constexpr Color kRed = 0x0000FF;
constexpr Color kGreen = 0x00FF00;
// Red sits in the low byte, so yellow is red plus green, and cyan is green plus blue. Their AND is
// green: the mask tests get a colour that has a letter of its own.
constexpr Color kYellow = 0x00FFFF;
constexpr Color kCyan = 0xFFFF00;

struct Ink {
  char symbol;
  Color color;
};
// Looked up in both directions, first match first, so a letter or a colour may stand here only
// once. The AND of any two of these colours is again one of them.
constexpr Ink kInks[] = {{'.', kWhite}, {'#', kBlack},  {'r', kRed}, {'g', kGreen},
                         {'b', kBlue},  {'y', kYellow}, {'c', kCyan}};

char Symbol(Color c) {
  for (const Ink& ink : kInks) {
    if (ink.color == c) return ink.symbol;
  }
  // A colour outside the table shows up in the picture as a mismatch instead of stopping the test.
  return '?';
}

Color ColorOf(char symbol) {
  for (const Ink& ink : kInks) {
    if (ink.symbol == symbol) return ink.color;
  }
  // This does not end the test: the caller gets white and goes on, and the test is marked as
  // failed.
  ADD_FAILURE() << "no colour for '" << symbol << "'";
  return kWhite;
}

using Rows = std::vector<std::string>;

// Ends every row with a newline, the last one too, exactly as Picture does; the two strings could
// not be equal otherwise.
std::string Join(const Rows& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

std::string Picture(const Raster& raster) {
  std::string text;
  for (int y = 0; y < raster.Height(); ++y) {
    for (int x = 0; x < raster.Width(); ++x) text += Symbol(raster.Pixel(x, y));
    text += "\n";
  }
  return text;
}

// The first row sets the width and the index is not checked, so there must be at least one row,
// and none may be shorter than the first.
Raster RasterOf(const Rows& rows) {
  Raster raster(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < raster.Height(); ++y) {
    for (int x = 0; x < raster.Width(); ++x) raster.SetPixel(x, y, ColorOf(rows[y][x]));
  }
  return raster;
}

// A canvas showing `rows`; only the pixels change, the drawing state is fresh.
Canvas CanvasOf(const Rows& rows) {
  Canvas canvas(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  canvas.Pixels() = RasterOf(rows);
  return canvas;
}

// Takes only the size from the picture, so a case that gives its expected rows need not give a
// width and height as well. The canvas starts out white.
Canvas Blank(const Rows& like) {
  return Canvas(static_cast<int>(like[0].size()), static_cast<int>(like.size()));
}

struct Step {
  bool move;  // MoveTo, else LineTo
  int x, y;
};
// Short names for Step::move, so that a path in the tables reads as {M, 1, 1}, {L, 5, 1}.
constexpr bool M = true, L = false;

// A LineTo starts where the step before it ended, so the steps must run in order on one canvas.
void DrawSteps(Canvas& canvas, const std::vector<Step>& steps) {
  for (const Step& s : steps) s.move ? canvas.MoveTo(s.x, s.y) : canvas.LineTo(s.x, s.y);
}

struct LineCase {
  const char* why;
  int width;
  PenStyle style;
  std::vector<Step> steps;
  Rows expected;
};

// A line leaves out its end point, and a half step rounds away from the start. From (0, 0) to (4,
// 2) the heights at x = 1 and 3 are 0.5 and 1.5, which become 1 and 2; drawn backwards they become
// 0 and 1. So the two directions paint different pixels.
TEST(CanvasLine, PaintsThePixelsOfThePictures) {
  // clang-format off
  const LineCase cases[] = {
      {"end point excluded", 1, PenStyle::kSolid, {{M, 1, 1}, {L, 5, 1}},
       {".......",
        ".####..",
        "......."}},
      {"zero length paints nothing", 1, PenStyle::kSolid, {{M, 2, 1}, {L, 2, 1}},
       {".....",
        ".....",
        "....."}},
      {"half-way minor steps round away from the start", 1, PenStyle::kSolid,
       {{M, 0, 0}, {L, 4, 2}},
       {"#.....",
        ".##...",
        "...#..",
        "......"}},
      {"the same line drawn backwards", 1, PenStyle::kSolid, {{M, 4, 2}, {L, 0, 0}},
       {".#....",
        "..##..",
        "....#.",
        "......"}},
      {"closed square outline", 1, PenStyle::kSolid,
       {{M, 1, 1}, {L, 4, 1}, {L, 4, 3}, {L, 1, 3}, {L, 1, 1}},
       {"......",
        ".####.",
        ".#..#.",
        ".####.",
        "......"}},
      {"closed diamond outline", 1, PenStyle::kSolid,
       {{M, 3, 1}, {L, 5, 3}, {L, 3, 5}, {L, 1, 3}, {L, 3, 1}},
       {".......",
        "...#...",
        "..#.#..",
        ".#...#.",
        "..#.#..",
        "...#...",
        "......."}},
      {"dots 2 on 2 off run on across a vertex and restart at MoveTo", 1, PenStyle::kDot,
       {{M, 0, 0}, {L, 6, 0}, {L, 6, 4}, {M, 0, 2}, {L, 4, 2}},
       {"##..##..",
        "........",
        "##....#.",
        "......#.",
        "........"}},
      {"width 2 horizontal: the pixel and the one below", 2, PenStyle::kSolid,
       {{M, 1, 1}, {L, 6, 1}},
       {"........",
        ".#####..",
        ".#####..",
        "........"}},
      {"width 2 vertical: the pixel and the one right of it", 2, PenStyle::kSolid,
       {{M, 1, 1}, {L, 1, 4}},
       {"....",
        ".##.",
        ".##.",
        ".##.",
        "...."}},
      {"width 2 diagonal counts as horizontal", 2, PenStyle::kSolid, {{M, 1, 1}, {L, 4, 4}},
       {"......",
        ".#....",
        ".##...",
        "..##..",
        "...#..",
        "......"}},
      {"width 2 shallow line is 2 px at both ends", 2, PenStyle::kSolid, {{M, 0, 1}, {L, 6, 3}},
       {".......",
        "##.....",
        "#####..",
        "..####.",
        ".....#."}},
      {"width 3 centred on the line", 3, PenStyle::kSolid, {{M, 2, 1}, {L, 2, 3}},
       {".....",
        ".###.",
        ".###.",
        "....."}},
      {"width 2 dotted: whole runs on and off", 2, PenStyle::kDot, {{M, 0, 0}, {L, 7, 0}},
       {"##..##..",
        "##..##..",
        "........"}},
  };
  // clang-format on
  for (const LineCase& c : cases) {
    Canvas canvas = Blank(c.expected);
    canvas.pen().width = c.width;
    canvas.pen().style = c.style;
    // The dot phase runs on through a vertex. In the dotted path the first leg uses phases 0 to 5,
    // so the second starts at 6 mod 4 = 2: it skips (6, 0) and (6, 1) and paints (6, 2) and (6,
    // 3). The MoveTo after it starts again at 0.
    DrawSteps(canvas, c.steps);
    EXPECT_EQ(Picture(canvas.Pixels()), Join(c.expected)) << c.why;
    // The position is the end point even though its pixel is not painted, which lets the next line
    // begin there without a gap. The parentheses keep the macro from splitting the braces at their
    // comma.
    EXPECT_EQ(canvas.PenPos(), (Point{c.steps.back().x, c.steps.back().y})) << c.why;
  }
}

// Yellow ANDed with the start row .rgbyc gives yellow, red, green, black, yellow, green. With the
// dotted pen, pixels 2 and 3 fall in the gap and keep their green and blue, and width 2 does the
// same to the row below.
TEST(CanvasLine, MaskModeAndsThePenColourWithThePixels) {
  struct Case {
    const char* why;
    PenMode mode;
    int width;
    PenStyle style;
    Rows expected;
  };
  const Rows start = {".rgbyc", ".rgbyc", "......"};
  // clang-format off
  const Case cases[] = {
      {"copy replaces", PenMode::kCopy, 1, PenStyle::kSolid, {"yyyyyy", ".rgbyc", "......"}},
      {"mask keeps the common bits", PenMode::kMask, 1, PenStyle::kSolid,
       {"yrg#yg", ".rgbyc", "......"}},
      {"mask with a wide dotted pen", PenMode::kMask, 2, PenStyle::kDot,
       {"yrgbyg", "yrgbyg", "......"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    Canvas canvas = CanvasOf(start);
    canvas.pen() = {kYellow, c.width, c.style, c.mode};
    canvas.MoveTo(0, 0);
    canvas.LineTo(6, 0);
    EXPECT_EQ(Picture(canvas.Pixels()), Join(c.expected)) << c.why;
  }
}

// Everything drawn on a small raster must equal the same window of a large
// raster holding the whole drawing: clipping never moves a pixel.
class ClipWindow {
 public:
  static constexpr int kSize = 10;
  // Must exceed the reach of the random coordinates. They run from -20 to 30, which the shift
  // turns into 5 to 55 on a raster of 60, so even a pen 3 wide is never cut on the large canvas.
  // Widen this along with the coordinates.
  static constexpr int kMargin = 25;
  ClipWindow() : small_(kSize, kSize), large_(kSize + 2 * kMargin, kSize + 2 * kMargin) {}

  // Calls `draw` once per canvas with the shift that it must add to every coordinate, x and y
  // alike; a coordinate left unshifted would make the two drawings disagree.
  template <typename Draw>
  void Both(Draw draw) {
    draw(small_, 0);
    draw(large_, kMargin);
  }
  // Both canvases need the same state, since Agree compares colours and not just which pixels were
  // touched.
  void SetPen(const Pen& pen) { small_.pen() = large_.pen() = pen; }
  void SetBrush(Color c) { small_.brush().color = large_.brush().color = c; }

  ::testing::AssertionResult Agree() const {
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        // Pixel (0, 0) of the small raster lies at (25, 25) of the large one. What the large one
        // shows outside the window is not compared.
        if (small_.Pixels().Pixel(x, y) != large_.Pixels().Pixel(x + kMargin, y + kMargin)) {
          return ::testing::AssertionFailure()
                 << "pixel (" << x << ", " << y << ") differs\nclipped:\n"
                 << Picture(small_.Pixels());
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

 private:
  Canvas small_;
  Canvas large_;
};

TEST(CanvasClip, LinesKeepTheirPixelsInsideTheRaster) {
  // The fixed seed repeats the same shapes in every run with a given standard library, so the
  // round named in a failure can be found again.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> coord(-20, 30);
  for (int width = 1; width <= 3; ++width) {
    for (const PenStyle style : {PenStyle::kSolid, PenStyle::kDot}) {
      for (int round = 0; round < 300; ++round) {
        // A new pair for each round: pixels or a dot phase left over from the last one would blur
        // which path caused a difference.
        ClipWindow window;
        window.SetPen({kBlack, width, style, PenMode::kCopy});
        std::vector<Step> steps{{M, coord(random), coord(random)}};
        for (int k = 0; k < 4; ++k) steps.push_back({L, coord(random), coord(random)});
        // The points are drawn here and not through DrawSteps because each needs the shift. With
        // the dotted pen this also checks that pixels off the raster still advance the dot phase.
        window.Both([&](Canvas& canvas, int shift) {
          for (const Step& s : steps) {
            s.move ? canvas.MoveTo(s.x + shift, s.y + shift)
                   : canvas.LineTo(s.x + shift, s.y + shift);
          }
        });
        ASSERT_TRUE(window.Agree())
            << "width " << width << " style " << static_cast<int>(style) << " round " << round;
      }
    }
  }
}

TEST(CanvasClip, BoxesKeepTheirPixelsInsideTheRaster) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> coord(-20, 30);
  for (int shape = 0; shape < 3; ++shape) {
    for (int round = 0; round < 400; ++round) {
      ClipWindow window;
      // Pen widths 1 and 2 take turns, so the outlines of both shapes that have one are clipped at
      // either width.
      window.SetPen({kBlack, 1 + round % 2, PenStyle::kSolid, PenMode::kCopy});
      window.SetBrush(kRed);
      // The corners come in any order and may share an x or y, so reversed and empty boxes are
      // among the rounds.
      const int x1 = coord(random), y1 = coord(random), x2 = coord(random), y2 = coord(random);
      window.Both([&](Canvas& canvas, int s) {
        if (shape == 0) canvas.FillRect(x1 + s, y1 + s, x2 + s, y2 + s);
        if (shape == 1) canvas.Rectangle(x1 + s, y1 + s, x2 + s, y2 + s);
        if (shape == 2) canvas.Ellipse(x1 + s, y1 + s, x2 + s, y2 + s);
      });
      ASSERT_TRUE(window.Agree()) << "shape " << shape << " box " << x1 << "," << y1 << " " << x2
                                  << "," << y2;
    }
  }
}

// The points lie so far out that a difference of two coordinates may not fit an int: from INT_MIN
// to INT_MAX it is 2^32 - 1. The pixels must still be those of the unclipped line. On the shallow
// line y grows by 1 in 1000, so for x from 0 to 9 it stays below 0.01 and rounds to row 0.
TEST(CanvasClip, HugeCoordinatesAreClippedQuicklyAndExactly) {
  struct Case {
    const char* why;
    int width;
    PenStyle style;
    std::vector<Step> steps;
    Rows expected;
  };
  const Rows empty(10, "..........");
  Rows row5 = empty, rows45 = empty, row0 = empty, diagonal = empty, dotted = empty;
  row5[5] = "##########";
  // A horizontal pen of width 2 at y = 4 paints that row and the one below. By the same rule the
  // last case reaches no lower than row -1 and leaves the raster empty.
  rows45[4] = rows45[5] = "##########";
  row0[0] = "##########";
  for (int k = 0; k < 10; ++k) diagonal[k][k] = '#';
  // Phase of pixel x is (x + 1000001) mod 4 = (x + 1) mod 4.
  dotted[0] = "#..##..##.";
  Rows column5 = empty, left5 = empty;
  // The start pixel is painted, then the line runs to the raster's edge: rows 5 to 9 here, and
  // columns 5 down to 0 for the line to the left.
  for (int y = 5; y < 10; ++y) column5[y][5] = '#';
  left5[5] = "######....";
  // clang-format off
  const Case cases[] = {
      {"across the raster from far away", 1, PenStyle::kSolid,
       {{M, -1000000, 5}, {L, 1000000, 5}}, row5},
      {"wide pen from far away", 2, PenStyle::kSolid, {{M, -1000000, 4}, {L, 1000000, 4}}, rows45},
      {"whole int range diagonal", 1, PenStyle::kSolid,
       {{M, INT_MIN, INT_MIN}, {L, INT_MAX, INT_MAX}}, diagonal},
      {"shallow slope keeps its rounding", 1, PenStyle::kSolid,
       {{M, -1000000, -1000}, {L, 1000000, 1000}}, row0},
      {"dot phase counts the clipped pixels", 1, PenStyle::kDot,
       {{M, -1000001, 0}, {L, 1000000, 0}}, dotted},
      {"from inside to far below", 1, PenStyle::kSolid, {{M, 5, 5}, {L, 5, INT_MAX}}, column5},
      {"from inside to far left", 1, PenStyle::kSolid, {{M, 5, 5}, {L, INT_MIN, 5}}, left5},
      {"wholly outside", 2, PenStyle::kSolid, {{M, -1000000, -3}, {L, 1000000, -2}}, empty},
  };
  // clang-format on
  for (const Case& c : cases) {
    Canvas canvas(10, 10);
    canvas.pen().width = c.width;
    canvas.pen().style = c.style;
    DrawSteps(canvas, c.steps);
    EXPECT_EQ(Picture(canvas.Pixels()), Join(c.expected)) << c.why;
  }
}

// The raster lies deep inside these boxes, so only the fill may show. The pen is left black, and
// an outline drawn in the wrong place would appear as # among the r.
TEST(CanvasClip, HugeBoxesCoverTheRaster) {
  const Rows red(10, "rrrrrrrrrr");
  // In the order of the switch below; the index picks both the shape and its name in a failure.
  const char* names[] = {"FillRect", "Rectangle", "Ellipse int range", "Ellipse 2e6"};
  for (int shape = 0; shape < 4; ++shape) {
    Canvas canvas(10, 10);
    canvas.brush().color = kRed;
    switch (shape) {
      case 0:
        canvas.FillRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
        break;
      case 1:
        canvas.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
        break;
      case 2:
        canvas.Ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
        break;
      case 3:
        canvas.Ellipse(-1000000, -1000000, 1000000, 1000000);
        break;
    }
    EXPECT_EQ(Picture(canvas.Pixels()), Join(red)) << names[shape];
  }
}

// The corners are put in order before the far edges are left out. (1, 1) to (4, 3) covers columns
// 1 to 3 and rows 1 to 2, and so does (4, 3) to (1, 1); leaving out the second corner as given
// would shift the box by one pixel.
TEST(CanvasFillRect, FillsTheHalfOpenBox) {
  struct Case {
    const char* why;
    int x1, y1, x2, y2;
    Rows expected;
  };
  // clang-format off
  const Case cases[] = {
      {"x2 and y2 excluded", 1, 1, 4, 3, {".....", ".rrr.", ".rrr.", "....."}},
      {"reversed corners", 4, 3, 1, 1, {".....", ".rrr.", ".rrr.", "....."}},
      {"clipped at the edges", -2, 2, 9, 9, {".....", ".....", "rrrrr", "rrrrr"}},
      {"zero width", 2, 0, 2, 4, {".....", ".....", ".....", "....."}},
  };
  // clang-format on
  for (const Case& c : cases) {
    Canvas canvas = Blank(c.expected);
    canvas.brush().color = kRed;
    canvas.pen().color = kBlue;  // not used
    canvas.FillRect(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(Picture(canvas.Pixels()), Join(c.expected)) << c.why;
  }
}

// The outline lies within the half-open box and takes its space from the fill: a box 5 wide and 4
// high keeps an inside of 3 by 2. One pixel wide, it has no inside left; with no width or height,
// nothing is painted, not even the outline.
TEST(CanvasBox, RectangleAndEllipseCoverTheirBox) {
  struct Case {
    const char* why;
    bool ellipse;
    int x1, y1, x2, y2;
    PenMode mode;
    Rows expected;
  };
  // clang-format off
  const Case cases[] = {
      {"rectangle: x2, y2 excluded", false, 1, 1, 6, 5, PenMode::kCopy,
       {".......",
        ".#####.",
        ".#rrr#.",
        ".#rrr#.",
        ".#####.",
        "......."}},
      {"rectangle reversed", false, 6, 5, 1, 1, PenMode::kCopy,
       {".......",
        ".#####.",
        ".#rrr#.",
        ".#rrr#.",
        ".#####.",
        "......."}},
      {"rectangle one pixel wide is all outline", false, 3, 1, 4, 5, PenMode::kCopy,
       {".......",
        "...#...",
        "...#...",
        "...#...",
        "...#...",
        "......."}},
      {"rectangle of zero width paints nothing", false, 3, 1, 3, 5, PenMode::kCopy,
       {".......",
        ".......",
        ".......",
        ".......",
        ".......",
        "......."}},
      {"ellipse 8 x 8", true, 1, 1, 9, 9, PenMode::kCopy,
       {"..........",
        "...####...",
        "..#rrrr#..",
        ".#rrrrrr#.",
        ".#rrrrrr#.",
        ".#rrrrrr#.",
        ".#rrrrrr#.",
        "..#rrrr#..",
        "...####...",
        ".........."}},
      {"ellipse 5 x 5", true, 0, 0, 5, 5, PenMode::kCopy,
       {".###.",
        "#rrr#",
        "#rrr#",
        "#rrr#",
        ".###."}},
      {"ellipse of zero height paints nothing", true, 0, 2, 5, 2, PenMode::kCopy,
       {".....",
        ".....",
        "....."}},
      {"mask outline, copied fill", false, 0, 0, 4, 3, PenMode::kMask,
       {"yyyy",
        "yrry",
        "yyyy"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    Canvas canvas = Blank(c.expected);
    canvas.pen().color = c.mode == PenMode::kMask ? kYellow : kBlack;
    canvas.pen().mode = c.mode;
    canvas.brush().color = kRed;
    c.ellipse ? canvas.Ellipse(c.x1, c.y1, c.x2, c.y2) : canvas.Rectangle(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(Picture(canvas.Pixels()), Join(c.expected)) << c.why;
  }
}

// Every ellipse must be symmetric and closed: a border fill from its centre
// stays inside the box.
TEST(CanvasBox, EllipsesAreSymmetricAndClosed) {
  // White space around the box, where a fill that gets through the outline becomes visible. It is
  // equal on all sides, so mirroring the raster also mirrors the box.
  constexpr int kPad = 2;
  for (int w = 1; w <= 30; ++w) {
    for (int h = 1; h <= 30; ++h) {
      Canvas canvas(w + 2 * kPad, h + 2 * kPad);
      canvas.Ellipse(kPad, kPad, kPad + w, kPad + h);
      canvas.brush().color = kRed;
      // For an even size the seed is just past the middle: with w = 8 the box is columns 2 to 9
      // and the seed is in column 6. The symmetry checks below therefore also show that the fill
      // reached both sides. A seed that lands on the outline of a tiny box paints nothing.
      canvas.FloodFill(kPad + w / 2, kPad + h / 2, kBlack);
      const Raster& r = canvas.Pixels();
      for (int y = 0; y < r.Height(); ++y) {
        for (int x = 0; x < r.Width(); ++x) {
          const bool in_box = x >= kPad && x < kPad + w && y >= kPad && y < kPad + h;
          ASSERT_TRUE(in_box || r.Pixel(x, y) == kWhite)
              << w << " x " << h << " leaks at " << x << "," << y << "\n"
              << Picture(r);
          // With w = 8 the raster is 12 wide, so column 2 is compared with column 9, the two outer
          // columns of the box.
          ASSERT_EQ(r.Pixel(x, y), r.Pixel(r.Width() - 1 - x, y)) << w << " x " << h;
          ASSERT_EQ(r.Pixel(x, y), r.Pixel(x, r.Height() - 1 - y)) << w << " x " << h;
        }
      }
    }
  }
}

// Only the border colour and the raster's edge stop the fill; any other colour is painted over. So
// the brush colour cannot serve as a mark of what is done: in the second case the seed itself is
// already red, and the white pixels around it must still be filled.
TEST(CanvasFloodFill, PaintsTheRegionUpToTheBorderColour) {
  struct Case {
    const char* why;
    Rows start;
    int x, y;
    Color brush;
    Rows expected;
  };
  // clang-format off
  const Case cases[] = {
      {"4-connected: no leak through diagonal gaps; other colours painted over",
       {".......",
        "...#...",
        "..#g#..",
        ".#.b.#.",
        "..#.#..",
        "...#...",
        "......."},
       3, 3, kRed,
       {".......",
        "...#...",
        "..#r#..",
        ".#rrr#.",
        "..#r#..",
        "...#...",
        "......."}},
      {"brush colour already inside: terminates and fills the rest",
       {"#####",
        "#r.r#",
        "#.r.#",
        "#####"},
       2, 2, kRed,
       {"#####",
        "#rrr#",
        "#rrr#",
        "#####"}},
      {"a winding region is filled up and down",
       {"#########",
        "#...g...#",
        "#######.#",
        "#.......#",
        "#.#######",
        "#..y....#",
        "#########"},
       1, 1, kRed,
       {"#########",
        "#rrrrrrr#",
        "#######r#",
        "#rrrrrrr#",
        "#r#######",
        "#rrrrrrr#",
        "#########"}},
      {"the raster edge bounds the fill",
       {"..#..",
        "..#..",
        "###.."},
       0, 0, kGreen,
       {"gg#..",
        "gg#..",
        "###.."}},
      {"brush equal to the border colour",
       {"#####",
        "#.y.#",
        "#####"},
       1, 1, kBlack,
       {"#####",
        "#####",
        "#####"}},
      {"seed on the border colour paints nothing",
       {"#####",
        "#...#",
        "#####"},
       0, 0, kRed,
       {"#####",
        "#...#",
        "#####"}},
      {"seed outside the raster paints nothing",
       {".....",
        "....."},
       5, 0, kRed,
       {".....",
        "....."}},
  };
  // clang-format on
  for (const Case& c : cases) {
    Canvas canvas = CanvasOf(c.start);
    canvas.brush().color = c.brush;
    canvas.FloodFill(c.x, c.y, kBlack);
    EXPECT_EQ(Picture(canvas.Pixels()), Join(c.expected)) << c.why;
  }
}

// About 8.7 million pixels in one region with no border, so only the raster's edge ends the fill;
// one nested call per pixel could exhaust the stack. The second pass paints white over a raster
// that is red throughout.
TEST(CanvasFloodFill, FillsAWholeA4RasterTwice) {
  Canvas canvas(2480, 3508);
  for (const Color brush : {kRed, kWhite}) {
    canvas.brush().color = brush;
    canvas.FloodFill(1240, 1754, kBlack);
    const auto& pixels = canvas.Pixels().Pixels();
    // std::count returns a signed number, hence the cast of the size.
    ASSERT_EQ(std::count(pixels.begin(), pixels.end(), brush),
              static_cast<std::ptrdiff_t>(pixels.size()));
  }
}

TEST(CanvasTextOut, FillsTheTextBoxWithTheBrush) {
  Canvas canvas(60, 40);
  canvas.brush().color = kRed;
  const std::string_view text = "  ";  // no glyph coverage, only the box
  const int w = canvas.TextWidth(text);
  const int h = canvas.TextHeight(text);
  // The width and height must be those measured for the canvas's own font, as callers use them to
  // know which pixels TextOut will cover.
  EXPECT_EQ(w, MeasureText(canvas.font(), text).width);
  EXPECT_EQ(h, MeasureText(canvas.font(), text).height);
  canvas.TextOut(3, 4, text);
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      // The point given to TextOut is the top left corner of the box, and the box is half-open
      // like the others: columns 3 to 2 + w, rows 4 to 3 + h.
      const bool in_box = x >= 3 && x < 3 + w && y >= 4 && y < 4 + h;
      ASSERT_EQ(canvas.Pixels().Pixel(x, y), in_box ? kRed : kWhite) << x << "," << y;
    }
  }
}

// The canvas is 4 by 3 and the raster 3 by 4, so they share 3 by 3 pixels from the top left. In
// row 0 yellow AND cyan gives green at x = 2, while the yellow at x = 3 has no partner and stays.
// The raster's fourth row is dropped.
TEST(CanvasCopyAnd, AndsTheOverlapOfDifferentSizes) {
  Canvas canvas = CanvasOf({"..yy", "..cc", "...."});
  canvas.CopyAnd(RasterOf({"rrc", "gg.", "b.#", "###"}));
  EXPECT_EQ(Picture(canvas.Pixels()), Join({"rrgy", "ggcc", "b.#."}));
  // An empty raster shares no pixels with the canvas, so the picture must stay as it was.
  canvas.CopyAnd(Raster());
  EXPECT_EQ(Picture(canvas.Pixels()), Join({"rrgy", "ggcc", "b.#."}));
}

// Every setting is first moved away from its default, so that one which Reset forgets is seen. The
// new size differs from the old one too.
TEST(CanvasReset, GivesAFreshWhiteRasterAndDefaultState) {
  Canvas canvas(4, 2);
  canvas.pen() = {kRed, 2, PenStyle::kDot, PenMode::kMask};
  canvas.brush().color = kBlue;
  canvas.font().size = 20;
  canvas.MoveTo(0, 0);
  canvas.LineTo(1, 0);  // leaves the dot pattern mid-way
  canvas.FillRect(0, 0, 4, 2);
  canvas.Reset(3, 2);
  EXPECT_EQ(Picture(canvas.Pixels()), Join({"...", "..."}));
  EXPECT_EQ(canvas.pen().color, kBlack);
  EXPECT_EQ(canvas.pen().width, 1);
  EXPECT_EQ(canvas.pen().style, PenStyle::kSolid);
  EXPECT_EQ(canvas.pen().mode, PenMode::kCopy);
  EXPECT_EQ(canvas.brush().color, kWhite);
  EXPECT_EQ(canvas.font(), DefaultFont());
  EXPECT_EQ(canvas.PenPos(), (Point{0, 0}));
  canvas.pen().style = PenStyle::kDot;
  // No MoveTo comes first, since that would restart the dots by itself. The line relies on Reset
  // for its start at (0, 0) and for phase 0, which gives ##. here; the phase of 1 left by the line
  // before would give #.. instead.
  canvas.LineTo(3, 0);
  EXPECT_EQ(Picture(canvas.Pixels()), Join({"##.", "..."}));
}

}  // namespace
}  // namespace zelkov

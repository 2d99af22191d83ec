/*
 * Checks how drawing calls turn into the items of a VectorDrawing: paths, runs of markers and
 * texts, with the marker figures kept in a table beside them. The calls go either to a
 * VectorSurface, which is asked for its shapes alone, or to a RecordingCanvas, whose pixels must
 * also equal those of a plain Canvas given matching calls. Two tests pass the drawing on to
 * SvgDocument and search the text it returns.
 */
#include "draw/vector_drawing.h"

#include <gtest/gtest.h>

#include "draw/recording_canvas.h"
#include "export/svg_writer.h"

namespace zelkov {
namespace {

// Colours are 0xBBGGRR: 0x0000FF is red. The two figures differ, so a drawing that uses both
// defines two.
const Figure kDot{Figure::kEllipse, 2, kBlack, 0x0000FF, {{{-3, -3}, {3, 3}}}};
const Figure kBar{Figure::kBox, 2, kBlack, 0x00FF00, {{{-2, -2}, {2, 2}}}};

TEST(VectorDrawing, KeepsLinesOfOnePenAsOnePathOfSubpaths) {
  VectorSurface surface(50, 50);
  surface.MoveTo(1, 1);
  surface.LineTo(10, 1);
  surface.LineTo(10, 10);  // continues the subpath
  surface.MoveTo(20, 20);
  surface.LineTo(30, 20);  // a new subpath of the same pen
  surface.pen().color = 0x0000FF;
  // No MoveTo comes first, so the new path starts at the pen position (30, 20) and repeats the
  // last point of the path before it.
  surface.LineTo(30, 30);  // another pen: another path
  const auto& items = surface.Drawing().Items();
  ASSERT_EQ(items.size(), 2u);
  const auto& first = std::get<VectorPath>(items[0]);
  EXPECT_EQ(first.points, (std::vector<PathPoint>{{1, 1}, {10, 1}, {10, 10}, {20, 20}, {30, 20}}));
  // Each start is an index into points: the first subpath is points 0 to 2, the second points 3
  // and 4.
  EXPECT_EQ(first.starts, (std::vector<std::uint32_t>{0, 3}));
  const auto& second = std::get<VectorPath>(items[1]);
  EXPECT_EQ(second.pen.color, 0x0000FFu);
  EXPECT_EQ(second.points, (std::vector<PathPoint>{{30, 20}, {30, 30}}));
}

// Points given to a fraction of a pixel: the raster draws them rounded
// (halves to even), the drawing keeps them; a line of no length is none, and
// a whole-pixel line goes on from the exact point it starts at.
TEST(VectorDrawing, KeepsExactPointsWhereTheRasterRoundsThem) {
  Canvas plain(40, 40);
  RecordingCanvas recording(40, 40);
  recording.KeepShapes(true);
  VectorSurface shapes(40, 40);
  // The plain canvas gets the rounded points by hand: 2.4 and 2.5 both give 2, 29.6 gives 30 and
  // 12.25 gives 12.
  plain.MoveTo(2, 2);
  plain.LineTo(30, 12);
  plain.LineTo(30, 12);
  plain.LineTo(5, 30);
  for (Surface* c : {static_cast<Surface*>(&recording), static_cast<Surface*>(&shapes)}) {
    c->MoveToExact(2.4, 2.5);
    c->LineToExact(29.6, 12.25);
    c->LineToExact(29.6, 12.25);  // no length
    c->LineTo(5, 30);
    EXPECT_EQ(c->PenPos(), (Point{5, 30}));
  }
  EXPECT_EQ(recording.Pixels().Pixels(), plain.Pixels().Pixels());
  for (const VectorDrawing* d : {&recording.Drawing(), &shapes.Drawing()}) {
    ASSERT_EQ(d->Items().size(), 1u);
    const auto& path = std::get<VectorPath>(d->Items()[0]);
    // Three points and one start: the repeated point adds nothing, and the last line leaves from
    // (29.6, 12.25), not from (30, 12). The points come back at float precision, hence the float
    // literals.
    EXPECT_EQ(path.points, (std::vector<PathPoint>{{2.4f, 2.5f}, {29.6f, 12.25f}, {5, 30}}));
    EXPECT_EQ(path.starts, (std::vector<std::uint32_t>{0}));
  }
}

TEST(VectorDrawing, AWholeFillRestartsTheDrawingAndWhiteLeavesItEmpty) {
  const struct {
    const char* why;
    Color fill;
    std::size_t items_after;
  } cases[] = {{"white clears, as the plot layer is cleared", kWhite, 0},
               {"a colour clears and stays", 0x00FF00, 1}};
  for (const auto& c : cases) {
    VectorSurface surface(20, 20);
    surface.MoveTo(0, 0);
    surface.LineTo(5, 5);
    surface.DrawFigure(kDot, 5, 5);
    surface.brush().color = c.fill;
    // The rectangle covers the whole 20 x 20 surface, so the line, the marker and the marker's
    // figure definition all go. With green the one item left is the fill itself.
    surface.FillRect(0, 0, 20, 20);
    EXPECT_EQ(surface.Drawing().Items().size(), c.items_after) << c.why;
    EXPECT_TRUE(surface.Drawing().Figures().empty()) << c.why;
  }
}

TEST(VectorDrawing, DefinesEachFigureOnceAndKeepsMarkerOrder) {
  VectorSurface surface(100, 100);
  surface.DrawFigure(kDot, 10, 10);
  surface.DrawFigure(kDot, 20, 10);
  surface.DrawFigure(kBar, 30, 10);
  // The bar ended the first run of dots, so this dot opens a third item instead of joining the
  // first; otherwise the paint order would change. It still refers to figure 0, which is not
  // defined again.
  surface.DrawFigure(kDot, 40, 10);
  const VectorDrawing& d = surface.Drawing();
  ASSERT_EQ(d.Figures().size(), 2u);
  ASSERT_EQ(d.Items().size(), 3u);  // runs: dot dot, bar, dot
  EXPECT_EQ(std::get<VectorMarks>(d.Items()[0]).centres, (std::vector<Point>{{10, 10}, {20, 10}}));
  EXPECT_EQ(std::get<VectorMarks>(d.Items()[2]).figure, 0u);
  EXPECT_EQ(surface.pen().color, kBlack);

  // The first drawing is empty, so what is counted below comes from d.
  const std::string svg = SvgDocument(VectorDrawing(100, 100), d);
  const auto count = [&](const std::string& what) {
    std::size_t n = 0;
    for (auto at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("<g id=\"figure-"), 2u);
  // Figure index 0 has the id figure-1. The closing quote in the pattern keeps longer numbers such
  // as figure-10 from matching.
  EXPECT_EQ(count("<use xlink:href=\"#figure-1\""), 3u);
  EXPECT_EQ(count("<use xlink:href=\"#figure-2\""), 1u);
}

TEST(VectorDrawing, NamesGroupsAndDropsEmptyOnes) {
  // A group lasts as long as its SurfaceGroup object, so the braces close each one before the next
  // opens.
  VectorSurface surface(50, 50);
  { SurfaceGroup empty(surface, "nothing"); }
  {
    SurfaceGroup legend(surface, "legend");
    surface.TextOut(5, 5, "A & <B>");
  }
  {
    SurfaceGroup legend(surface, "legend");
    surface.DrawFigure(kDot, 9, 9);
  }
  const std::string svg = SvgDocument(VectorDrawing(50, 50), surface.Drawing());
  EXPECT_EQ(svg.find("nothing"), std::string::npos);
  EXPECT_NE(svg.find("<g id=\"legend\""), std::string::npos);
  EXPECT_NE(svg.find("<g id=\"legend-2\""), std::string::npos) << "ids stay unique";
  EXPECT_NE(svg.find(">A &amp; &lt;B&gt;</text>"), std::string::npos) << svg;
}

TEST(RecordingCanvas, PaintsTheCanvasPixelsAndKeepsTheShapes) {
  Canvas plain(40, 40);
  RecordingCanvas recording(40, 40);
  recording.KeepShapes(true);
  // The casts give the list one element type, and both canvases get the same calls through Canvas.
  for (Canvas* c : {&plain, static_cast<Canvas*>(&recording)}) {
    c->MoveTo(2, 2);
    c->LineTo(30, 12);
    c->DrawFigure(kDot, 20, 20);  // drawn through stamps: its own lines are not kept
    c->TextOut(1, 25, "12");
  }
  EXPECT_EQ(recording.Pixels().Pixels(), plain.Pixels().Pixels());
  EXPECT_EQ(recording.PenPos(), plain.PenPos());
  const auto& items = recording.Drawing().Items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<VectorPath>(items[0]));
  EXPECT_TRUE(std::holds_alternative<VectorMarks>(items[1]));
  EXPECT_EQ(std::get<VectorText>(items[2]).text, "12");
  recording.Reset(10, 10);
  EXPECT_TRUE(recording.Drawing().Items().empty());
  EXPECT_EQ(recording.Drawing().Width(), 10);
  EXPECT_TRUE(recording.KeepsShapes()) << "a new picture keeps the switch";
  // Reset has just emptied the drawing, so a line kept by mistake would show up as an item.
  recording.KeepShapes(false);
  recording.LineTo(5, 5);
  EXPECT_TRUE(recording.Drawing().Items().empty()) << "switched off, nothing is kept";
}

}  // namespace
}  // namespace zelkov

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "draw/canvas.h"
#include "draw/figure_batch.h"

namespace zelkov {
namespace {

constexpr Color kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

// A figure of half extent s: a circle, a box, a triangle, a cross, or a
// flat polygon beside its centre, whose fill runs out over the raster.
Figure MakeFigure(int kind, int s, Color rim, Color fill) {
  Figure f;
  f.rim = rim;
  f.fill = fill;
  const auto set = [&f](Figure::Kind k, std::vector<Point> points) {
    f.kind = k;
    f.count = static_cast<int>(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) f.points[i] = points[i];
  };
  switch (kind) {
    case 0:
      set(Figure::kEllipse, {{-s, -s}, {s, s}});
      break;
    case 1:
      set(Figure::kBox, {{-s, -s}, {s, s}});
      break;
    case 2:
      set(Figure::kPolygon, {{0, -s}, {s, s}, {-s, s}});
      break;
    case 3:
      set(Figure::kStrokes, {{-s, -s}, {s, s}, {-s, s}, {s, -s}});
      break;
    default:
      set(Figure::kPolygon, {{-s, 2}, {s, 2}});
      break;
  }
  return f;
}

struct Sheet {
  const char* name;
  int width, height;
  int figures;
  int largest;       // half extent
  bool leaking;      // now and then a figure whose fill floods the raster
  int huge;          // now and then a figure of this half extent (0: none)
  int row_step = 0;  // > 0: centres on rows this far apart, as on an elevation profile
};

// Figures piled on a few clusters, many cut by the edges or off the raster,
// in three colours, so that fills meet earlier rims across band edges.
FigureBatch PiledFigures(const Sheet& sheet, unsigned seed) {
  std::mt19937 random(seed);
  const auto pick = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  const Color colors[] = {kBlack, kRed, kGreen, kBlue};
  std::vector<Point> clusters;
  for (int c = 0; c < 6; ++c) clusters.push_back({pick(0, sheet.width), pick(0, sheet.height)});
  FigureBatch batch;
  for (int i = 0; i < sheet.figures; ++i) {
    const bool odd = i % 997 == 500;
    const int kind = odd && sheet.leaking ? 4 : pick(0, 3);
    const int s = odd && sheet.huge > 0 ? sheet.huge : pick(1, sheet.largest);
    const Figure f = MakeFigure(kind, s, colors[pick(0, 3)], colors[pick(0, 3)]);
    const Point c = clusters[static_cast<std::size_t>(pick(0, 5))];
    const int spread = i % 3 == 0 ? std::max(sheet.width, sheet.height) : 40;
    int y = c.y + pick(-spread, spread);
    if (sheet.row_step > 0) y -= y % sheet.row_step;
    batch.Add(f, c.x + pick(-spread, spread), y);
  }
  return batch;
}

TEST(DrawFigures, DrawsTheBatchAsDrawFigureOneAfterAnotherDoes) {
  const Sheet sheets[] = {
      {"tall", 300, 2400, 40000, 5, false, 0},
      {"wide, large figures", 1500, 700, 30000, 40, false, 0},
      {"leaking fills and huge figures", 600, 1800, 20000, 8, true, 700},
      {"narrow strip", 40, 4000, 20000, 3, false, 0},
      // Rows whose figures just meet, and just miss, those of the rows beside.
      {"rows that meet", 800, 1200, 40000, 5, false, 0, 10},
      {"rows that miss", 800, 1200, 40000, 5, false, 0, 12},
      {"rows of large figures", 900, 1600, 20000, 30, false, 0, 45},
  };
  for (const Sheet& sheet : sheets) {
    for (const int threads : {2, 5, 16}) {
      const std::string where =
          std::string(sheet.name) + ", " + std::to_string(threads) + " threads";
      const FigureBatch batch = PiledFigures(sheet, 7);
      Canvas one_by_one(sheet.width, sheet.height), banded(sheet.width, sheet.height);
      for (Canvas* canvas : {&one_by_one, &banded}) {
        canvas->brush().color = kBlue;
        canvas->MoveTo(3, 3);
      }
      for (const FigureBatch::Place& p : batch.Places()) {
        one_by_one.DrawFigure(batch.FigureOf(p), p.x, p.y);
      }
      // On 5 threads, a batch that does not count its rows: the bands are cut
      // by its places.
      FigureBatch uncounted(FigureBatch::Rows::kNotCounted);
      uncounted.Append(batch, 0, batch.Size());
      Executor executor(threads);
      banded.DrawFigures(threads == 5 ? uncounted : batch, executor);
      EXPECT_TRUE(banded.Pixels().Pixels() == one_by_one.Pixels().Pixels()) << where;
      EXPECT_EQ(banded.PenPos(), one_by_one.PenPos()) << where;
      EXPECT_EQ(banded.pen().color, one_by_one.pen().color) << where;
      EXPECT_EQ(banded.pen().width, one_by_one.pen().width) << where;
      EXPECT_EQ(banded.brush().color, kBlue) << where;
      // A dotted line drawn on from there shows the dot phase left behind.
      for (Canvas* canvas : {&one_by_one, &banded}) {
        canvas->pen().style = PenStyle::kDot;
        canvas->LineTo(sheet.width / 2, sheet.height / 2);
      }
      EXPECT_TRUE(banded.Pixels().Pixels() == one_by_one.Pixels().Pixels()) << where;
    }
  }
}

TEST(DrawFigures, AMaskPenAndASmallBatchAreDrawnAsOneByOne) {
  for (const bool mask : {false, true}) {
    const FigureBatch batch = PiledFigures({"small", 200, 200, mask ? 9000 : 100, 6, false, 0}, 3);
    Canvas one_by_one(200, 200), batched(200, 200);
    for (Canvas* canvas : {&one_by_one, &batched}) {
      canvas->Pixels().Fill(0x808080);
      if (mask) canvas->pen().mode = PenMode::kMask;
    }
    for (const FigureBatch::Place& p : batch.Places()) {
      one_by_one.DrawFigure(batch.FigureOf(p), p.x, p.y);
    }
    Executor executor(4);
    batched.DrawFigures(batch, executor);
    EXPECT_TRUE(batched.Pixels().Pixels() == one_by_one.Pixels().Pixels()) << mask;
    EXPECT_EQ(batched.PenPos(), one_by_one.PenPos()) << mask;
  }
}

}  // namespace
}  // namespace zelkov

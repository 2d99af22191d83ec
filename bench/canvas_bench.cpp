/*
 * Measures the raster canvas on its own: lines in several pen modes, whole-sheet fills, small
 * markers, batches of figures on several threads, and text. The four line benchmarks share one set
 * of random segments, built on first use. Random positions come from fixed seeds, so runs repeat
 * the same sequence. No canvas is cleared between passes, so later passes paint over earlier ones.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "draw/canvas.h"
#include "draw/figure_batch.h"

namespace zelkov {
namespace {

// A4 at 300 dpi: 210 mm is 2480.3 px and 297 mm is 3507.9 px.
constexpr int kA4Width = 2480;
constexpr int kA4Height = 3508;

struct Segment {
  Point from, to;
};

// Segments of 1 to 200 px in random directions, both ends inside the raster
// so that every counted pixel is painted.
const std::vector<Segment>& RandomSegments(std::int64_t& pixels) {
  // Kept for the whole program together with their pixel total, so only the first caller pays for
  // making them, and does so before its timed loop.
  static std::vector<Segment> segments;
  static std::int64_t total = 0;
  if (segments.empty()) {
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> x(0, kA4Width - 1), y(0, kA4Height - 1);
    std::uniform_real_distribution<double> angle(0, 2 * M_PI), length(1, 200);
    while (segments.size() < 1'000'000) {
      const Point a{x(random), y(random)};
      const double t = angle(random), l = length(random);
      // Clamping shortens a segment at the edge: from x = 2400 with an offset of +150 it ends at
      // 2479.
      const Point b{
          std::clamp(a.x + static_cast<int>(std::lround(l * std::cos(t))), 0, kA4Width - 1),
          std::clamp(a.y + static_cast<int>(std::lround(l * std::sin(t))), 0, kA4Height - 1)};
      // A line's pixels are counted along its longer axis, without the end point: (10,10) to
      // (40,20) counts 30. Zero occurs only when clamping puts both ends on one pixel; such a
      // segment is dropped and another drawn in its place.
      const int n = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
      if (n == 0) continue;
      total += n;
      segments.push_back({a, b});
    }
  }
  pixels = total;
  return segments;
}

// Draws all the segments once per pass. The pixel total is the same for each pen, so for dotted or
// wide pens pixels/s tells the length of line covered, not the pixels painted.
void DrawSegments(benchmark::State& state, PenMode mode, int width, PenStyle style) {
  std::int64_t pixels = 0;
  const std::vector<Segment>& segments = RandomSegments(pixels);
  Canvas canvas(kA4Width, kA4Height);
  canvas.pen() = {0x3366CC, width, style, mode};
  for (auto _ : state) {
    for (const Segment& s : segments) {
      canvas.MoveTo(s.from.x, s.from.y);
      canvas.LineTo(s.to.x, s.to.y);
    }
    // Makes the compiler treat the raster as used, so that the drawing can't be optimised away.
    benchmark::DoNotOptimize(canvas.Pixels().Pixels().data());
    benchmark::ClobberMemory();
  }
  // kIsRate divides by the elapsed time, so the value must be the total over all iterations.
  state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(pixels) * state.iterations(),
                                                  benchmark::Counter::kIsRate);
  state.counters["segments/s"] = benchmark::Counter(
      static_cast<double>(segments.size()) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_LinesCopy(benchmark::State& state) {
  DrawSegments(state, PenMode::kCopy, 1, PenStyle::kSolid);
}
void BM_LinesMask(benchmark::State& state) {
  DrawSegments(state, PenMode::kMask, 1, PenStyle::kSolid);
}
void BM_LinesMaskDotted(benchmark::State& state) {
  DrawSegments(state, PenMode::kMask, 1, PenStyle::kDot);
}
void BM_LinesCopyWidth2(benchmark::State& state) {
  DrawSegments(state, PenMode::kCopy, 2, PenStyle::kSolid);
}
BENCHMARK(BM_LinesCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesMask)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesMaskDotted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesCopyWidth2)->Unit(benchmark::kMillisecond);

void BM_FillRectA4(benchmark::State& state) {
  Canvas canvas(kA4Width, kA4Height);
  Color colors[] = {0xFFFFFF, 0x123456};
  int k = 0;
  for (auto _ : state) {
    // k goes 1, 0, 1, ..., so each fill changes the colour left by the one before.
    canvas.brush().color = colors[k ^= 1];
    canvas.FillRect(0, 0, kA4Width, kA4Height);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillRectA4)->Unit(benchmark::kMillisecond);

void BM_FloodFillA4(benchmark::State& state) {
  Canvas canvas(kA4Width, kA4Height);
  Color colors[] = {0xFFFFFF, 0x123456};
  int k = 0;
  for (auto _ : state) {
    canvas.brush().color = colors[k ^= 1];
    // The last argument is the border colour. Neither fill colour is 0, so the paint of one pass
    // never becomes a border for the next.
    canvas.FloodFill(kA4Width / 2, kA4Height / 2, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FloodFillA4)->Unit(benchmark::kMillisecond);

// Marker-sized work: a circle outlined, filled and border-filled.
void BM_SmallMarkers(benchmark::State& state) {
  Canvas canvas(kA4Width, kA4Height);
  std::mt19937 random(5);
  std::uniform_int_distribution<int> x(0, kA4Width - 1), y(0, kA4Height - 1);
  canvas.brush().color = 0x00FF00;
  std::int64_t markers = 0;
  for (auto _ : state) {
    const int cx = x(random), cy = y(random);
    canvas.Ellipse(cx - 4, cy - 4, cx + 4, cy + 4);
    // The outline just drawn in the pen's colour is what holds the fill inside the circle.
    canvas.FloodFill(cx, cy, canvas.pen().color);
    ++markers;
  }
  state.counters["markers/s"] =
      benchmark::Counter(static_cast<double>(markers), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SmallMarkers);

// A batch of markers as a dense three-view sheet gives them: circles of half
// extent 4, a third spread over the plan map, a third piled on 39 elevation
// rows of the profile above it, a third on the profile beside it; drawn on
// as many threads as the argument.
void BM_DrawFiguresInBands(benchmark::State& state) {
  constexpr int kHeight = 2445;
  Canvas canvas(kA4Width, kHeight);
  Figure circle;
  circle.kind = Figure::kEllipse;
  circle.count = 2;
  circle.rim = kBlack;
  circle.fill = 0xFF00FF;
  circle.points[0] = {-4, -4};
  circle.points[1] = {4, 4};
  std::mt19937 random(11);
  const auto pick = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  FigureBatch batch;
  // 43,690 rounds of three figures give 131,070 in all. The profile rows lie at 20 to 438, 11 px
  // apart, so their circles stay clear of the plan map, whose centres start at 480.
  for (int i = 0; i < (1 << 17) / 3; ++i) {
    const int x = pick(480, kA4Width - 20), y = pick(480, kHeight - 20);
    batch.Add(circle, x, y);
    batch.Add(circle, x, 20 + 11 * pick(0, 38));
    batch.Add(circle, 20 + 11 * pick(0, 38), y);
  }
  // Made outside the loop, so that setting it up isn't timed.
  Executor executor(static_cast<int>(state.range(0)));
  for (auto _ : state) canvas.DrawFigures(batch, executor);
  state.counters["figures/s"] = benchmark::Counter(
      static_cast<double>(batch.Size()) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}
// Wall-clock time is used because the main thread's CPU time would leave out work done on other
// threads.
BENCHMARK(BM_DrawFiguresInBands)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(14)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_TextOutLabels(benchmark::State& state) {
  Canvas canvas(kA4Width, kA4Height);
  std::mt19937 random(3);
  // The margins of 60 and 20 px keep label origins away from the right and bottom edges.
  std::uniform_int_distribution<int> x(0, kA4Width - 60), y(0, kA4Height - 20);
  for (auto _ : state) {
    for (int k = 0; k < 10'000; ++k) canvas.TextOut(x(random), y(random), "35°40'");
  }
  state.counters["labels/s"] =
      benchmark::Counter(10'000.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextOutLabels)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelkov

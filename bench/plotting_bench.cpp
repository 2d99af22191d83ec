/*
 * Times the way from data lines to markers on an A4 three-view sheet: the whole read-and-plot run,
 * the conversion of lines on one thread, the effect of marker size, and the clearing of the plot.
 * A4Sheet prepares the form and DataLines makes repeatable input from a fixed seed. The plotting
 * benchmarks clear the sheet before each pass with the timer paused, while the conversion
 * benchmark refills one batch and never draws it.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "data/batched_plotter.h"
#include "data/data_records.h"
#include "data/plotting_run.h"
#include "geometry/page_layout.h"
#include "geometry/projection.h"

namespace {

// An A4 three-view sheet of all Japan with the start-up legend styles
// (shapes 1..6, size 4, rim on), legend and title shown.
zelkov::MainForm A4Sheet() {
  zelkov::MainForm form;
  zelkov::InitializeVariables(form);
  zelkov::MapState& s = form.state;
  s.MapsType = zelkov::MapType::kThreeView;
  s.SheetWidth = 2480;
  s.GX1 = 122;
  s.GX2 = 150;
  s.GY1 = 24;
  s.GY2 = 46;
  // Derived from the latitude bounds, so these two must be computed again whenever GY1 or GY2
  // changes, and before ReplaceMaps takes the state.
  s.MY1 = zelkov::MercY(s.GY1);
  s.MY2 = zelkov::MercY(s.GY2);
  s.GH1 = 0;
  s.GH2 = 3900;
  s.GridSize = 1;
  s.ScaleFactorLegend = 1.2;
  s.ScaleFactorHeader = 1.5;
  zelkov::ReplaceMaps(s, true, form.layers);
  form.layers.CanvasP.font() = form.sheet_font;
  // Styles are indexed by group number, which starts at 1; slot 0 is left as it was.
  for (int g = 1; g <= 6; ++g)
    s.MarkStyles[static_cast<std::size_t>(g)] = {zelkov::FromCode<zelkov::MarkShape>(g), 4,
                                                 0xFF00FF, 0};
  return form;
}

// Six groups of third-order codes over Japan's first-order cells, with
// elevation bands up to 3800 m.
std::vector<std::string> DataLines(int points) {
  std::mt19937 random(2024);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  std::vector<std::string> lines = {"; benchmark data"};
  // Used as a divisor below, so points must be at least 6.
  const int per_group = points / 6;
  for (int i = 0; i < points; ++i) {
    // The second test matters when points is not a multiple of 6: 100,000 / 6 gives 16,666, and i
    // = 99,996 would otherwise open a seventh group.
    if (i % per_group == 0 && i / per_group < 6)
      lines.push_back("グループ " + std::to_string(i / per_group + 1));
    std::string code = std::to_string(pick(36, 68)) + std::to_string(pick(22, 49)) +
                       std::to_string(pick(0, 7)) + std::to_string(pick(0, 7)) +
                       std::to_string(pick(0, 9)) + std::to_string(pick(0, 9));
    const int band = pick(0, 38);
    // The band is padded to two digits: 7 becomes .07 and 38 becomes .38.
    code += (band < 10 ? ".0" : ".") + std::to_string(band);
    lines.push_back(std::move(code));
  }
  return lines;
}

void BM_ReadAndPlot(benchmark::State& state) {
  zelkov::MainForm form = A4Sheet();
  form.editor.Lines = DataLines(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    zelkov::ClearAllPlot(form);
    state.ResumeTiming();
    zelkov::ReadAndPlot(form, "bench.grd");
    benchmark::DoNotOptimize(form.layers.CanvasP.Pixels().Pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["sheet_px"] = static_cast<double>(form.state.SheetWidth) * form.state.SheetHeight;
}
BENCHMARK(BM_ReadAndPlot)->Arg(100000)->Unit(benchmark::kMillisecond);

// What a converting thread does with each line of a round, on one thread:
// the code read, and the markers of its point placed in a batch.
void BM_ConvertLines(benchmark::State& state) {
  zelkov::MainForm form = A4Sheet();
  const std::vector<std::string> lines = DataLines(static_cast<int>(state.range(0)));
  const zelkov::DataReading reading = zelkov::ReadingFor(form, "bench.grd");
  const zelkov::PointPlacer placer(form.state, form.layers.CanvasP);
  zelkov::FigureBatch batch;
  for (auto _ : state) {
    batch.Clear();
    for (const std::string& line : lines) {
      // Only lines that begin with an ASCII digit are codes. The comment line starts with a
      // semicolon, and the first UTF-8 byte of a header fails one of the two tests whether char is
      // signed or not.
      if (line.empty() || line[0] < '0' || line[0] > '9') continue;
      zelkov::DataEvent event;
      event.kind = zelkov::DataEvent::Kind::kLine;
      event.whole = line;
      // Lines that do not read as a point add nothing to the batch.
      if (zelkov::ReadGrdLine(reading, "bench.grd", event) == zelkov::GrdLine::kPoint) {
        placer.Place(event, batch);
      }
    }
    benchmark::DoNotOptimize(batch.Places().data());
  }
  // Counts the points only, not the comment line and six group headers that the loop also passes
  // over.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ConvertLines)->Arg(100000)->Unit(benchmark::kMillisecond);

// 100,000 points with markers of the given size: time should follow the
// markers' area, with no step where stamps would stop.
void BM_ReadAndPlotMarkerSize(benchmark::State& state) {
  zelkov::MainForm form = A4Sheet();
  const int size = static_cast<int>(state.range(0));
  for (int g = 1; g <= 6; ++g) form.state.MarkStyles[static_cast<std::size_t>(g)].Size = size;
  form.editor.Lines = DataLines(100000);
  for (auto _ : state) {
    state.PauseTiming();
    zelkov::ClearAllPlot(form);
    state.ResumeTiming();
    zelkov::ReadAndPlot(form, "bench.grd");
  }
  // Each point has a marker in three views, in a box 2 * size + 1 pixels wide. Size 32 gives 65,
  // so a pass covers 3 * 100,000 * 65 * 65 = 1,267,500,000 box pixels. The flags turn this into
  // time per box pixel, which stays level across sizes if time follows area.
  state.counters["time_per_box_px"] = benchmark::Counter(
      3.0 * 100000 * (2.0 * size + 1) * (2.0 * size + 1),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadAndPlotMarkerSize)->Arg(32)->Arg(33)->Arg(64)->Unit(benchmark::kMillisecond);

// Nothing is plotted beforehand, so this is the cost of clearing a sheet without markers.
void BM_ClearAllPlot(benchmark::State& state) {
  zelkov::MainForm form = A4Sheet();
  for (auto _ : state) {
    zelkov::ClearAllPlot(form);
    benchmark::DoNotOptimize(form.layers.CanvasP.Pixels().Pixels().data());
  }
}
BENCHMARK(BM_ClearAllPlot)->Unit(benchmark::kMillisecond);

}  // namespace

// The drawing routines every renderer goes through: clearing a layer and
// writing anchored labels.
#include <benchmark/benchmark.h>

#include "draw/canvas.h"
#include "geometry/drawing.h"

namespace zelkov {
namespace {

constexpr int kA4Width = 2480;
constexpr int kA4Height = 3508;

void BM_FillImageA4(benchmark::State& state) {
  Canvas canvas(kA4Width, kA4Height);
  Color c = 0;
  for (auto _ : state) {
    // Switches between white and black, so each pass really changes the layer.
    FillImage(canvas, c ^= 0xFFFFFF);
    benchmark::DoNotOptimize(canvas.Pixels().Row(0));
  }
}
BENCHMARK(BM_FillImageA4)->Unit(benchmark::kMillisecond);

void BM_PutTextLabels(benchmark::State& state) {
  Canvas canvas(kA4Width, kA4Height);
  canvas.font() = Font{"ＭＳ Ｐ明朝", 10};
  const char* labels[] = {"124°", "35°40'", "1000", "150°"};
  const TextAnchor kAnchors[] = {TextAnchor::kAbove, TextAnchor::kRight, TextAnchor::kBelow,
                                 TextAnchor::kLeft};
  int i = 0;
  for (auto _ : state) {
    // Spreads the labels without a random generator: i = 60 gives x = 100 + 2220 % 2200 = 120 and
    // y = 100 + 3180 = 3280.
    const double x = 100 + (i * 37) % 2200, y = 100 + (i * 53) % 3300;
    // The same index picks both, so a label keeps its anchor: "35°40'" is always placed with
    // kRight.
    PutText(canvas, kAnchors[i % 4], labels[i % 4], x, y);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
// The fixed count makes each run write the same labels at the same places.
BENCHMARK(BM_PutTextLabels)->Iterations(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelkov

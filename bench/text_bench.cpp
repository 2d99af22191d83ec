/*
 * Measures the cost of one short label, from measuring its extent to drawing it, for a Latin face,
 * a Japanese face and kanji asked of a face that has none.
 */
#include <benchmark/benchmark.h>

#include "draw/text_render.h"

namespace zelkov {
namespace {

// One axis label as the scales write it: measured, then drawn.
void BM_MeasureAndDrawLabel(benchmark::State& state, const char* face, const char* text) {
  Font font;
  font.name = face;
  font.size = 9;
  Raster raster(400, 100);
  int x = 0;
  for (auto _ : state) {
    const TextExtent extent = MeasureText(font, text);
    DrawText(raster, font, x, 40, text);
    // Moves on by the measured width but stays below 300 on the 400 px raster.
    x = (x + extent.width) % 300;
    benchmark::DoNotOptimize(raster.Pixels().data());
  }
}
BENCHMARK_CAPTURE(BM_MeasureAndDrawLabel, latin_label, "Tahoma", "35°40'");
BENCHMARK_CAPTURE(BM_MeasureAndDrawLabel, mincho_label, "ＭＳ Ｐ明朝", "35°40'");
BENCHMARK_CAPTURE(BM_MeasureAndDrawLabel, kanji_fallback, "DejaVu Sans", "三面分布図");

}  // namespace
}  // namespace zelkov

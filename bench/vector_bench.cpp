// Writing an A4 three-view sheet of 100,000 points as PDF and as SVG.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/draw_map.h"
#include "app/startup.h"
#include "cli/render_options.h"
#include "export/picture_export.h"
#include "support/scripted_ui.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

fs::path Scratch(const std::string& name) {
  // The process id keeps simultaneous runs from writing over each other's files.
  return fs::temp_directory_path() / ("zelkov_vector_bench_" + std::to_string(getpid()) + name);
}

// Six groups (the six default marker shapes) of third-order codes over
// Japan's first-order cells, with elevation bands up to 3800 m.
std::string DataFile(int points) {
  const fs::path path = Scratch(".grd");
  std::ofstream out(path);
  std::mt19937 random(2024);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  for (int i = 0; i < points; ++i) {
    // With 100,000 points a group takes 16,666, so headers come at 0, 16,666 and on to 83,330. At
    // 99,996 the quotient is 6 and the second test prevents a seventh header, leaving the last
    // four points in group 6. Needs at least 6 points, or the divisor is zero.
    if (i % (points / 6) == 0 && i / (points / 6) < 6)
      out << "グループ " << i / (points / 6) + 1 << '\n';
    const int band = pick(0, 38);
    // Band 7 is written .07 and band 38 .38, two digits after the eight-digit code.
    out << pick(36, 68) << pick(22, 49) << pick(0, 7) << pick(0, 7) << pick(0, 9) << pick(0, 9)
        << (band < 10 ? ".0" : ".") << band << '\n';
  }
  return path.string();
}

const MainForm& Sheet() {
  // Built on the first call and shared by both benchmarks. WritePicture makes that call before its
  // timed loop, so drawing the map is not timed.
  static MainForm* form = [] {
    auto* f = new MainForm;
    const RenderOptions options = ParseRenderOptions(std::vector<std::string>{
        "--sheet", "A4", "--precision", "1", "--data", DataFile(100000), "-o", "x.pdf"});
    StartForm(*f, ZELKOV_DATA, options.ini);
    f->editor.HoldsText = false;
    f->layers.KeepShapes(true);
    ApplyRenderOptions(options, *f);
    // Set after the options are applied and before DrawMap, so group g is drawn with shape code g.
    for (int g = 1; g <= 6; ++g)
      f->state.MarkStyles[static_cast<std::size_t>(g)].Shape = FromCode<MarkShape>(g);
    ScriptedUi ui;
    DrawMap(*f, ui, true);
    return f;
  }();
  return *form;
}

void WritePicture(benchmark::State& state, PictureFormat format, const char* ext) {
  const MainForm& form = Sheet();
  const std::string path = Scratch(ext).string();
  for (auto _ : state) SavePicture(SheetOf(form), format, path);
  // Every iteration writes the same path, so this is the size of the last file, read before it is
  // removed.
  state.counters["MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
  state.counters["points"] = form.state.PlotCount;
  fs::remove(path);
}

void BM_WritePdf(benchmark::State& state) { WritePicture(state, PictureFormat::kPdf, ".pdf"); }
BENCHMARK(BM_WritePdf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteSvg(benchmark::State& state) { WritePicture(state, PictureFormat::kSvg, ".svg"); }
BENCHMARK(BM_WriteSvg)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace zelkov

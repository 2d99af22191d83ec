/*
 * Measures what drawing and saving a base map costs: the map itself from synthetic terrain, the
 * third-order mesh, the PNG and EMF writers, and the PNG encoder with each filter. Terrain is
 * generated once per size and shared by the benchmarks that ask for that size, and it stays on
 * disk until the program ends. Each benchmark lays out its own form first, and those that need a
 * map then name the terrain file on the board before drawing. The save and encode benchmarks draw
 * once, outside the timed loop.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "basemap/base_map.h"
#include "export/image_io.h"
#include "export/picture_export.h"
#include "export/png_encoder.h"
#include "geometry/drawing.h"
#include "geometry/page_layout.h"
#include "geometry/projection.h"
#include "grid/mesh_lines.h"
#include "model/main_form.h"
#include "support/sheet_bounds.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

// A synthetic terrain file: `points` coastline records as random walks over
// the default area with a pen lift every 200 points, written as the bundled
// file is (six decimals); the boundaries and both profiles at the size of the
// real data.
struct TerrainFile {
  // Empty until the file has been generated; Terrain() uses this to tell a new entry from a
  // finished one.
  std::string path;
  std::uintmax_t bytes = 0;
};

// Returns the terrain file of this size, writing it on the first call only. The reference stays
// valid when other sizes are added later, since std::map doesn't move its elements.
const TerrainFile& Terrain(long points) {
  static std::map<long, TerrainFile> files;
  TerrainFile& file = files[points];
  if (!file.path.empty()) return file;
  // Cleanup finds the file by this prefix, process id and following underscore, so the two must
  // change together.
  file.path = (fs::temp_directory_path() /
               ("zelkov_bench_" + std::to_string(getpid()) + "_" + std::to_string(points) + ".mdt"))
                  .string();
  std::FILE* out = std::fopen(file.path.c_str(), "w");
  // The fixed seed gives the same coastline in each run, so timings can be compared.
  std::mt19937 random(2024);
  std::uniform_real_distribution<double> lon(122.5, 149.5), lat(24.5, 45.5), step(-0.01, 0.01);
  auto walk = [&](long n, int lift_every) {
    double x = 0, y = 0;
    for (long i = 0; i < n; ++i) {
      // True at i = 0 too, so x and y have a start before the first step. The "0,0" lines come on
      // top of the n records: walk(2900, 34) writes 86 of them.
      if (i % lift_every == 0) {
        std::fputs("0,0\n", out);
        x = lon(random);
        y = lat(random);
      }
      x += step(random);
      y += step(random);
      std::fprintf(out, "%.6f,%.6f\n", x, y);
    }
  };
  std::fputs("; synthetic terrain for benchmarks\n*H-MAP\n", out);
  walk(points, 200);
  std::fputs("*G-MAP\n", out);
  walk(2900, 34);
  std::fputs("*WE-PROF\n0,0\n", out);
  // 80 records per degree: 2240 of them run from 122 to 149.9875. The heights repeat every 100
  // records and reach at most 3663.
  for (int i = 0; i < 2240; ++i) std::fprintf(out, "%.4f,%d\n", 122 + i / 80.0, (i * 37) % 3700);
  std::fputs("*SN-PROF\n0,0\n", out);
  // 120 records per degree from 24 to just under 46; 1/120 has no finite decimal form, hence six
  // places here against four above.
  for (int i = 0; i < 2640; ++i) std::fprintf(out, "%.6f,%d\n", 24 + i / 120.0, (i * 53) % 3700);
  std::fputs("*END\n", out);
  std::fclose(out);
  // Must follow fclose, as buffered output would be missing from the size before it.
  file.bytes = fs::file_size(file.path);
  return file;
}

// The board's defaults on an A4 three-view sheet.
void LayOutA4(MainForm& form, int mscale) {
  // Comes first, so that the values set below are the ones that last.
  InitializeVariables(form);
  MapState& s = form.state;
  s.MapsType = zelkov::MapType::kThreeView;
  s.MScale = mscale;
  s.SheetWidth = 2480;
  SetBounds(s, 122, 150, 24, 46);
  s.GH2 = 3900;
  s.WLon = s.WLat = 120;
  s.WEle = 1000;
  s.MapLineColor = 0;
  s.SubLineColor = 0x808080;
  s.MshLineColor = 0xFFFF00;
  s.WcoastL = s.WadminL = s.WmeshL = 1;
  form.board.MScale.Check(mscale);
  form.board.WithAdmin = true;
  ReplaceMaps(s, true, form.layers);
}

void BM_DrawBaseMap(benchmark::State& state) {
  const TerrainFile& file = Terrain(state.range(0));
  MainForm form;
  LayOutA4(form, 0);
  form.board.EditMapFile = file.path;
  for (auto _ : state) {
    state.PauseTiming();
    // Each pass starts from a white layer, and the clearing is kept out of the measured time.
    FillImage(form.layers.CanvasM, kWhite);
    state.ResumeTiming();
    DrawBaseMap(form);
  }
  // Gives the speed as bytes of terrain file per second.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes));
  state.counters["coast_points"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_DrawBaseMap)->Arg(500'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// Third-order division lines over the whole default area: about 2,240
// meridians and 2,640 parallels in each view.
void BM_DrawMesh3(benchmark::State& state) {
  MainForm form;
  LayOutA4(form, 3);
  long lines = 0;
  // Counted once before timing starts, only for the "lines" counter.
  VisitMesh3(form.state, [&](const MeshLine&) { ++lines; });
  for (auto _ : state) {
    DrawMesh3(form.state, form.layers.CanvasM, form.state.MshLineColor, 1);
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_DrawMesh3)->Unit(benchmark::kMillisecond);

// Times `save` alone, each pass writing to the same path. The file's name has no underscore after
// the process id, so Cleanup doesn't match it and it's removed here, after its size is read.
void Export(benchmark::State& state, void (*save)(const Layers&, const std::string&),
            const char* ext) {
  const TerrainFile& file = Terrain(500'000);
  MainForm form;
  LayOutA4(form, 1);
  form.board.EditMapFile = file.path;
  DrawBaseMap(form);
  const std::string path =
      (fs::temp_directory_path() / ("zelkov_bench_" + std::to_string(getpid()) + ext)).string();
  for (auto _ : state) save(form.layers, path);
  state.counters["bytes"] = static_cast<double>(fs::file_size(path));
  fs::remove(path);
}

void BM_SavePng(benchmark::State& state) { Export(state, SavePicturePng, ".png"); }
BENCHMARK(BM_SavePng)->Unit(benchmark::kMillisecond);

void BM_SaveEmf(benchmark::State& state) { Export(state, SavePictureEmf, ".emf"); }
BENCHMARK(BM_SaveEmf)->Unit(benchmark::kMillisecond);

// The encoder alone with each row filter, on the merged layers of the sheet
// above: the figures behind the filter the PNG writer uses.
void BM_EncodePngFilter(benchmark::State& state) {
  const TerrainFile& file = Terrain(500'000);
  MainForm form;
  LayOutA4(form, 1);
  form.board.EditMapFile = file.path;
  DrawBaseMap(form);
  const Raster merged = MergeLayers(form.layers);
  const auto filter = static_cast<PngFilter>(state.range(0));
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Reset in each pass, so that the counter shows the size of one picture and not the sum over
    // all passes.
    bytes = 0;
    // Rows are converted to RGB when the encoder asks for them, and the output is only counted, so
    // no disk time enters the figure.
    EncodePng(
        merged.Width(), merged.Height(),
        [&](int y, std::uint8_t* rgb) { ToRgb(merged.Row(y), merged.Width(), rgb); },
        kPictureCompressionLevel, filter, [&](const std::uint8_t*, std::size_t n) { bytes += n; },
        ProcessExecutor());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodePngFilter)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Removes the generated terrain files when the program ends.
struct Cleanup {
  // Searches the folder instead of asking Terrain(), whose static map is built later and therefore
  // destroyed earlier. The trailing underscore keeps process 12 from removing the files of process
  // 123.
  ~Cleanup() {
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path())) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("zelkov_bench_" + std::to_string(getpid()) + "_")) fs::remove(entry);
    }
  }
} cleanup;

}  // namespace
}  // namespace zelkov

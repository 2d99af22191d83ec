#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "basemap/terrain_reader.h"
#include "data/data_lines.h"
#include "data/data_records.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

// Files made for the benchmarks, removed when the program ends.
struct ScratchFiles {
  ~ScratchFiles() {
    for (const std::string& path : paths) fs::remove(path);
  }
  std::vector<std::string> paths;
} scratch;

std::string ScratchPath(const std::string& name) {
  return scratch.paths.emplace_back(
      (fs::temp_directory_path() / ("zelkov_bench_" + std::to_string(getpid()) + "_" + name))
          .string());
}

// A data file of `lines` lines as users' files are: six group headers in
// UTF-8 and third-order codes with elevation bands, one line end for all.
const std::string& DataFile(long lines, const char* end) {
  static std::map<std::string, std::string> files;
  const std::string key = std::to_string(lines) + (end[0] == '\r' ? "crlf" : "lf");
  std::string& path = files[key];
  if (!path.empty()) return path;
  path = ScratchPath(key + ".grd");
  std::FILE* out = std::fopen(path.c_str(), "wb");
  std::mt19937 random(2024);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  for (long i = 0; i < lines; ++i) {
    if (i % (lines / 6) == 0) {
      std::fprintf(out, "グループ %ld%s", i / (lines / 6) + 1, end);
    } else {
      std::fprintf(out, "%d%d%d%d%d%d.%02d%s", pick(36, 68), pick(22, 49), pick(0, 7), pick(0, 7),
                   pick(0, 9), pick(0, 9), pick(0, 38), end);
    }
  }
  std::fclose(out);
  return path;
}

void StreamDataFile(benchmark::State& state, const char* end) {
  const std::string& path = DataFile(state.range(0), end);
  std::size_t bytes = 0;
  for (auto _ : state) {
    DataFileLines lines(path);
    std::string_view line;
    bytes = 0;
    while (lines.Next(line)) bytes += line.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(path)));
}
void BM_StreamDataFileLf(benchmark::State& state) { StreamDataFile(state, "\n"); }
void BM_StreamDataFileCrLf(benchmark::State& state) { StreamDataFile(state, "\r\n"); }
BENCHMARK(BM_StreamDataFileLf)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamDataFileCrLf)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

// The same file read as a plotting run's reading thread reads it: its lines
// split into groups and data lines, the data lines left to be read later.
void BM_ReadDataEvents(benchmark::State& state) {
  const std::string& path = DataFile(state.range(0), "\n");
  std::size_t events = 0;
  for (auto _ : state) {
    DataFileLines lines(path);
    DataReader reader(lines, path, DataReading{});
    reader.DeferLines();
    events = 0;
    for (DataEvent event; reader.Next(event);) events += event.whole.size();
    benchmark::DoNotOptimize(events);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadDataEvents)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

struct CountingSink : TerrainSink {
  void Record(double first, double second) override { sum += first + second; }
  void SectionEnd() override {}
  double sum = 0;
};

// The bundled terrain file, every section read and its numbers converted.
void BM_LoadBundledTerrain(benchmark::State& state) {
  const std::string path = std::string(ZELKOV_DATA) + "/三面図日本全国.mdt";
  CountingSink coast, admin, we, sn;
  const WantedSection wanted[] = {{kCoastMarker, &coast},
                                  {kAdminMarker, &admin},
                                  {kWestEastMarker, &we},
                                  {kSouthNorthMarker, &sn}};
  for (auto _ : state) benchmark::DoNotOptimize(ReadTerrainFile(path, wanted));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(path)));
}
BENCHMARK(BM_LoadBundledTerrain)->Unit(benchmark::kMillisecond);

// A terrain file of `lines` records in no wanted section: the lines only.
void BM_ScanTerrainLines(benchmark::State& state) {
  static std::string path;
  if (path.empty()) {
    path = ScratchPath("scan.mdt");
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::fputs("*H-MAP\r\n", out);
    for (long i = 0; i < state.range(0); ++i)
      std::fprintf(out, "%.6f,%.6f\r\n", 130 + i * 1e-6, 35.0);
    std::fputs("*END\r\n", out);
    std::fclose(out);
  }
  for (auto _ : state) benchmark::DoNotOptimize(ReadTerrainFile(path, {}));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScanTerrainLines)->Arg(5'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelkov

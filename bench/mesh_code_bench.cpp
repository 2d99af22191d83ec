/*
 * Times the conversion of third-order mesh codes to coordinates, the reverse conversion, and the
 * whole mesh command on input held in memory. They share one cached list of 100,000 codes; the
 * reverse benchmark turns it into points before its timed loop. The command writes to a stream
 * buffer that only counts bytes, so storing the output adds nothing to its time.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli/mesh_command.h"
#include "mesh/mesh_code.h"

namespace {

// Valid third-order codes spread over Japan's first-order cells.
const std::vector<std::string>& Codes() {
  static const std::vector<std::string> codes = [] {
    std::mt19937 random(2024);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::vector<std::string> out;
    out.reserve(100000);
    // Two two-digit parts and four single digits make an eight-digit code: 53, 39, 4, 5, 2 and 3
    // give 53394523.
    for (int i = 0; i < 100000; ++i)
      out.push_back(std::to_string(pick(30, 68)) + std::to_string(pick(22, 53)) +
                    std::to_string(pick(0, 7)) + std::to_string(pick(0, 7)) +
                    std::to_string(pick(0, 9)) + std::to_string(pick(0, 9)));
    return out;
  }();
  return codes;
}

void BM_MeshToLatLon(benchmark::State& state) {
  const auto& codes = Codes();
  const int precision = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (const std::string& code : codes) {
      double lon, lat, elevation;
      bool ok = zelkov::MeshToLatLon(code, precision, lon, lat, elevation);
      // Each result is marked as used, or the compiler could drop the work that produces it.
      benchmark::DoNotOptimize(ok);
      benchmark::DoNotOptimize(lon);
      benchmark::DoNotOptimize(lat);
      benchmark::DoNotOptimize(elevation);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(codes.size()));
}
BENCHMARK(BM_MeshToLatLon)->Arg(1)->Arg(10);

void BM_LatLonToMesh(benchmark::State& state) {
  std::vector<std::pair<double, double>> points;
  for (const std::string& code : Codes()) {
    double lon, lat, elevation;
    zelkov::MeshToLatLon(code, 1, lon, lat, elevation);
    // Stored latitude first, the order LatLonToMesh takes, although MeshToLatLon hands back
    // longitude first.
    points.emplace_back(lat, lon);
  }
  for (auto _ : state) {
    for (const auto& [lat, lon] : points) benchmark::DoNotOptimize(zelkov::LatLonToMesh(lat, lon));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_LatLonToMesh);

// Counts what is written and keeps nothing.
class CountingBuffer : public std::streambuf {
 public:
  std::size_t bytes = 0;

 protected:
  // The buffer has no put area, so single characters arrive here and runs of them in xsputn;
  // together they see all bytes written. Returning the character, or the full count there, tells
  // the stream that the write succeeded.
  int overflow(int c) override {
    ++bytes;
    return c;
  }
  std::streamsize xsputn(const char*, std::streamsize n) override {
    bytes += static_cast<std::size_t>(n);
    return n;
  }
};

// `zelkov mesh` from standard input to standard output, input in memory:
// the reading, the conversion and the text, on all cores.
void BM_MeshCommand(benchmark::State& state) {
  std::string input;
  for (int copy = 0; copy < 10; ++copy) {
    for (const std::string& code : Codes()) input += code + ".12\n";
  }
  const std::vector<std::string> args = {"-p", std::to_string(state.range(0))};
  std::size_t out_bytes = 0;
  for (auto _ : state) {
    // Reading uses up the stream, so each pass needs a new one; copying the input into it is part
    // of the measured time.
    std::istringstream in(input);
    CountingBuffer sink;
    std::ostream out(&sink);
    std::ostringstream err;
    zelkov::RunMesh(args, in, out, err);
    out_bytes = sink.bytes;
  }
  state.SetItemsProcessed(state.iterations() * 10 * static_cast<int64_t>(Codes().size()));
  state.counters["out_bytes"] = static_cast<double>(out_bytes);
}
BENCHMARK(BM_MeshCommand)->Arg(1)->Arg(14)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

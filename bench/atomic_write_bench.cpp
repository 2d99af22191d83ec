// What a write through AtomicFile costs in a folder of many files, where
// every write first looks through the folder for the temporary names of
// killed processes: a small file written into a folder of 0 to 20,000
// others (as an atlas's sheets are), and the look alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/atomic_file.h"
#include "platform/temp_names.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

// A folder of `files` sheets' names, removed when the benchmark ends.
class Folder {
 public:
  explicit Folder(long files)
      : path_(fs::temp_directory_path() /
              ("zelkov_bench_" + std::to_string(::getpid()) + "_" + std::to_string(files))) {
    fs::create_directories(path_);
    for (long i = 0; i < files; ++i) {
      std::ofstream(path_ / ("ニホンカモシカ_" + std::to_string(i) + ".png")) << "x";
    }
  }
  ~Folder() { fs::remove_all(path_); }
  std::string Path(const std::string& name) const { return (path_ / name).string(); }
  std::string Name() const { return path_.string(); }

 private:
  fs::path path_;
};

void BM_SmallWrite(benchmark::State& state) {
  const Folder folder(state.range(0));
  const std::string path = folder.Path("index.csv");
  const std::string bytes(2000, 'k');
  for (auto _ : state) WriteFileAtomically(path, bytes);
}
BENCHMARK(BM_SmallWrite)->Arg(0)->Arg(1000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_LookForLeftTemporaries(benchmark::State& state) {
  const Folder folder(state.range(0));
  for (auto _ : state) RemoveLeftTemporaries(folder.Name());
}
BENCHMARK(BM_LookForLeftTemporaries)->Arg(0)->Arg(1000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelkov

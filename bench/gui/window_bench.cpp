// The window with a large data file dropped on it: how long the event loop
// stood still at the longest (a timer ticking every 5 ms measures the gaps),
// how long the drop took, and the memory the window holds after it.
//   window_bench [--benchmark_filter=...]   (Qt's offscreen platform unless
//   QT_QPA_PLATFORM says otherwise)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "gui/data_editor_window.h"
#include "gui/main_window.h"
#include "gui/ui_language.h"

namespace {

namespace fs = std::filesystem;

// Six groups of third-order codes over Japan with elevation bands, as the
// plotting benchmark makes them.
void WriteDataFile(const fs::path& path, int lines) {
  std::mt19937 random(2024);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  std::ofstream out(path, std::ios::binary);
  const int per_group = lines / 6;
  for (int i = 0; i < lines; ++i) {
    if (i % per_group == 0 && i / per_group < 6) out << "グループ " << i / per_group + 1 << "\r\n";
    out << pick(36, 68) << pick(22, 49) << pick(0, 7) << pick(0, 7) << pick(0, 9) << pick(0, 9)
        << ".0" << pick(1, 9) << "\r\n";
  }
}

// Kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM").
double StatusKb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == key + ":") {
      double kb = 0;
      status >> kb;
      return kb;
    }
  }
  return 0;
}

void Drop(QWidget* target, const fs::path& file) {
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
  QDragEnterEvent enter(QPoint(600, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent drop(QPointF(600, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
}

void BM_DropLargeFile(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const fs::path dir =
      fs::temp_directory_path() / ("zelkov_window_bench_" + std::to_string(getpid()));
  fs::create_directories(dir / "bin");
  const fs::path data = dir / "large.grd";
  WriteDataFile(data, lines);
  zelkov::MainWindow window(
      zelkov::ProgramPaths{(dir / "bin" / "zelkov_m").string(), ZELKOV_DATA, ""});
  window.Create({});
  window.show();
  window.DataEditor()->ShowAtTop();
  QApplication::processEvents();
  // The default sheet from the bundled data first, so that the drop only
  // plots.
  window.findChild<QAction*>("DrawMapItem")->trigger();
  const double before_kb = StatusKb("VmRSS");

  // A timer ticking every 5 ms: the longest gap between its ticks while a
  // command runs is the longest the window stood still.
  struct Run {
    double ms = 0;
    double longest_stall_ms = 0;
  };
  const auto measure = [](const std::function<void()>& command) {
    Run run;
    QElapsedTimer since_tick;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
      run.longest_stall_ms = std::max(run.longest_stall_ms, since_tick.nsecsElapsed() / 1e6);
      since_tick.restart();
    });
    probe.start();
    since_tick.start();
    QElapsedTimer whole;
    whole.start();
    command();
    run.longest_stall_ms = std::max(run.longest_stall_ms, since_tick.nsecsElapsed() / 1e6);
    run.ms = whole.nsecsElapsed() / 1e6;
    return run;
  };
  Run drop;
  Run redraw;
  for (auto _ : state) {
    drop = measure([&] { Drop(&window, data); });
    state.SetIterationTime(drop.ms / 1e3);
  }
  // F5 with the file: the board applied, the base map drawn anew, the file
  // loaded and plotted.
  redraw = measure([&] { window.findChild<QAction*>("DrawMapItem")->trigger(); });
  const double longest_ms = drop.longest_stall_ms;
  state.counters["f5_ms"] = redraw.ms;
  state.counters["f5_longest_stall_ms"] = redraw.longest_stall_ms;
  state.counters["longest_stall_ms"] = longest_ms;
  state.counters["points"] = window.Form().state.PlotCount;
  state.counters["rss_before_MB"] = before_kb / 1024;
  state.counters["rss_after_MB"] = StatusKb("VmRSS") / 1024;
  state.counters["rss_peak_MB"] = StatusKb("VmHWM") / 1024;
  state.counters["file_MB"] = static_cast<double>(fs::file_size(data)) / (1 << 20);
  fs::remove_all(dir);
}
BENCHMARK(BM_DropLargeFile)
    ->Arg(2'000'000)
    ->Arg(6'000'000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  zelkov::UseLanguage(zelkov::UiLanguage::kJapanese);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// A picture save killed with SIGKILL at a random moment leaves the target
// either as it was or as the save would have made it, byte for byte, and no
// other file in its folder. Each save runs in a child process that the test
// kills after a random delay spread over the time a whole save takes.
//
// The one moment that leaves more lies between the two system calls that
// name the finished file and rename it over the target (tens of
// microseconds of a save's tens of milliseconds): a kill there leaves the
// complete new file under its temporary name beside the old target. Linux
// has no call that puts an unnamed file in place of another, so the test
// accepts that state, and only that one, on a few kills at most; the name
// tells the killed process, and the next save to the folder removes it.
//
// ZELKOV_KILLS_EACH sets the kills per picture kind (30), ZELKOV_KILL_SEED
// the delays.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "draw/recording_canvas.h"
#include "export/picture_export.h"
#include "model/layers.h"
#include "support/temp_dir.h"

namespace zelkov {
namespace {

using Clock = std::chrono::steady_clock;

// Noise does not compress: the pictures run to megabytes, so that a save
// takes long enough to be killed in every phase (writing, syncing, naming).
Layers NoisySheet(int width, int height) {
  Layers layers;
  layers.CanvasM.Reset(width, height);
  layers.CanvasP.Reset(width, height);
  std::uint32_t seed = 12345;
  for (Color& c : layers.CanvasM.Pixels().Pixels()) c = (seed = seed * 1103515245 + 12345) >> 8;
  return layers;
}

// Runs `save` in a child process and kills it `delay` after the start (a
// delay past the save's end only waits for it). Returns the child's pid once
// it is gone.
pid_t SaveAndKill(const std::function<void()>& save, Clock::duration delay) {
  const pid_t child = ::fork();
  if (child == 0) {
    save();
    ::_exit(0);
  }
  std::this_thread::sleep_for(delay);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

void SaveAndWait(const std::function<void()>& save) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    save();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
}

unsigned Setting(const char* name, unsigned otherwise) {
  const char* given = std::getenv(name);
  return given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : otherwise;
}

// A sheet that keeps its shapes, for the vector pictures: thousands of
// random lines, so that the SVG runs to megabytes.
Layers TangledSheet(int side) {
  Layers layers;
  layers.KeepShapes(true);
  layers.CanvasM.Reset(side, side);
  layers.CanvasP.Reset(side, side);
  std::uint32_t seed = 777;
  const auto next = [&] {
    return static_cast<int>((seed = seed * 1103515245 + 12345) >> 8) % side;
  };
  for (int i = 0; i < 60000; ++i) {
    RecordingCanvas& canvas = i % 2 ? layers.CanvasP : layers.CanvasM;
    canvas.MoveTo(next(), next());
    canvas.LineTo(next(), next());
  }
  return layers;
}

struct Picture {
  const char* name;
  const char* file_name;
  int side;  // of the square sheet, px
  std::function<void(const Layers&, const std::string&)> save;
  bool vector = false;
};

TEST(KilledWrite, AKillAtAnyMomentLeavesTheOldFileOrTheNewOneAndNothingElse) {
  const int kills_each = static_cast<int>(Setting("ZELKOV_KILLS_EACH", 30));
  const Picture pictures[] = {
      {"PNG", "sheet.png", 320,
       [](const Layers& l, const std::string& p) { SavePicturePng(l, p); }},
      {"EMF", "sheet.emf", 480,
       [](const Layers& l, const std::string& p) { SavePictureEmf(l, p); }},
      {"SVG", "sheet.svg", 480, [](const Layers& l, const std::string& p) { SavePictureSvg(l, p); },
       true},
  };
  const unsigned seed = Setting("ZELKOV_KILL_SEED", 20261220u);
  SCOPED_TRACE("ZELKOV_KILL_SEED=" + std::to_string(seed));
  std::mt19937 random(seed);
  for (const Picture& picture : pictures) {
    SCOPED_TRACE(picture.name);
    const Layers sheet =
        picture.vector ? TangledSheet(picture.side) : NoisySheet(picture.side, picture.side);
    TempDir reference, dir;
    const std::string target = dir.Path(picture.file_name);
    const std::string old_bytes = "the picture before the save\n";

    // Whole saves, uninterrupted and in a child process as the killed ones,
    // give the new bytes and the time a save takes (the median of three).
    std::array<Clock::duration, 3> runs{};
    for (Clock::duration& run : runs) {
      const auto start = Clock::now();
      SaveAndWait([&] { picture.save(sheet, reference.Path(picture.file_name)); });
      run = Clock::now() - start;
    }
    std::sort(runs.begin(), runs.end());
    const Clock::duration whole = runs[1];
    const std::string new_bytes = ReadFileBytes(reference.Path(picture.file_name));
    ASSERT_GT(new_bytes.size(), 250'000u);

    int kept_old = 0, made_new = 0, named_not_renamed = 0;
    std::uniform_int_distribution<long long> delay_ns(0, (whole * 2).count());
    for (int kill = 0; kill < kills_each; ++kill) {
      dir.Write(picture.file_name, old_bytes);
      // The first kill lands at once and the last long after a whole save, so
      // both outcomes occur however the machine's load stretches the sleeps.
      const Clock::duration delay = kill == 0                ? Clock::duration::zero()
                                    : kill == kills_each - 1 ? whole * 10
                                                             : Clock::duration(delay_ns(random));
      const pid_t killed = SaveAndKill([&] { picture.save(sheet, target); }, delay);
      const std::string at =
          "kill " + std::to_string(kill) + " after " + std::to_string(delay.count() / 1000) + " µs";
      const std::string bytes = ReadFileBytes(target);
      std::vector<std::string> names = dir.Names();
      if (names.size() == 2) {
        const std::string other = names[0] == picture.file_name ? names[1] : names[0];
        ASSERT_TRUE(other.starts_with(".zk." + std::to_string(killed) + ".") &&
                    other.ends_with(".tmp"))
            << at << ": " << other;
        ASSERT_TRUE(ReadFileBytes(dir.Path(other)) == new_bytes && bytes == old_bytes)
            << at << ": a temporary file other than the finished one was left";
        ++named_not_renamed;
        // The next save to the folder removes it.
        SaveAndWait(
            [&] { picture.save(sheet, dir.Path(std::string("next") + picture.file_name)); });
        std::filesystem::remove(dir.Path(std::string("next") + picture.file_name));
        names = dir.Names();
      }
      ASSERT_EQ(names, std::vector<std::string>{picture.file_name}) << at;
      if (bytes == old_bytes) {
        ++kept_old;
      } else {
        ASSERT_TRUE(bytes == new_bytes) << at << ": the target is neither old nor new";
        ++made_new;
      }
    }
    // The delays reach into the writing and past the end of the save.
    EXPECT_GT(kept_old, 0);
    EXPECT_GT(made_new, 0);
    EXPECT_LE(named_not_renamed, 2 + kills_each / 100);
    std::printf("%s: %d kills, old file %d, new file %d, new file under its temporary name %d\n",
                picture.name, kills_each, kept_old, made_new, named_not_renamed);
  }
}

}  // namespace
}  // namespace zelkov

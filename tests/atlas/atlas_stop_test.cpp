// zelkov atlas stopped from outside as a user stops it: Ctrl-C, a hang-up or
// a kill at any moment, and kill -9, after which the next atlas cleans up.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "atlas/thumbnail.h"
#include "export/image_io.h"
#include "support/temp_dir.h"

extern char** environ;

namespace zelkov {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSpecies = 40;

// A sanitizer's build runs the command several times slower: fewer runs
// there, which still reach every step.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
constexpr int kSignalRuns = kSanitized ? 9 : 36;
constexpr int kKillRuns = kSanitized ? 4 : 12;

// Species of 8 records each; `run` moves the records, so that every run
// draws other sheets than the one before.
std::string Table(int run) {
  std::string csv = "species,code\n";
  for (int r = 0; r < 8; ++r) {
    for (int s = 0; s < kSpecies; ++s) {
      csv += "sp" + std::to_string(100 + s) + ",5339" + std::to_string((s + r + run) % 8) +
             std::to_string((3 * s + r) % 8) + std::to_string((7 * s + run) % 10) +
             std::to_string(r % 10) + "\n";
    }
  }
  return csv;
}

// zelkov atlas in a process group of its own, its scratch in `tmp`.
pid_t StartAtlas(const TempDir& dir, const fs::path& tmp) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "TMPDIR=", 7) != 0) env.emplace_back(*e);
  }
  env.push_back("TMPDIR=" + tmp.string());
  const std::vector<std::string> args = {
      ZELKOV_CLI, "atlas", "--data", dir.Path("t.csv"),        "--by", "species",
      "--sheet",  "600",   "-o",     dir.Path("out/{key}.png")};
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t pid = -1;
  EXPECT_EQ(posix_spawn(&pid, ZELKOV_CLI, &files, &attr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attr);
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

bool ChangedSince(const fs::path& path, fs::file_time_type start) {
  std::error_code ec;
  const auto t = fs::last_write_time(path, ec);
  return !ec && t >= start;
}

// index.csv as key -> file ("" for a sheet not drawn).
std::map<std::string, std::string> IndexFiles(const fs::path& csv) {
  std::map<std::string, std::string> rows;
  std::istringstream in(ReadFileBytes(csv));
  std::string line;
  std::getline(in, line);  // the heading
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::istringstream cells(line.substr(0, line.find('\r')));
    for (std::string f; std::getline(cells, f, ',');) fields.push_back(f);
    if (fields.size() >= 5) rows[fields[0]] = fields[4];
  }
  return rows;
}

bool SamePixels(const Raster& a, const Raster& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y) {
    if (!std::equal(a.Row(y), a.Row(y) + a.Width(), b.Row(y))) return false;
  }
  return true;
}

// A hidden name of the atlas's own. (The short hidden names of AtomicFile,
// that exist for an instant while a file is renamed into place, are its
// own to clean up.)
bool OfTheAtlas(const std::string& name) { return name.rfind(".zelkov_atlas_", 0) == 0; }

// What the folder must show however the atlas that started at `start`
// ended: every small picture is that of the sheet beside it; an index this
// run wrote names exactly the sheets it wrote, and one it did not write is
// of a run whose folder it left alone. `hidden` says whether files of this
// run may still lie hidden (a kill -9). Returns a word on what it found.
std::string CheckFolder(const fs::path& out, fs::file_time_type start, bool hidden) {
  if (!fs::exists(out)) return "no folder";
  std::size_t new_sheets = 0;
  for (const auto& e : fs::directory_iterator(out)) {
    const std::string name = e.path().filename().string();
    if (OfTheAtlas(name)) {
      EXPECT_TRUE(hidden) << "left hidden: " << name;
      continue;
    }
    if (name[0] == '.' || e.path().extension() != ".png" || !ChangedSince(e.path(), start)) {
      continue;
    }
    ++new_sheets;
    const fs::path thumb = out / "thumbs" / name;
    EXPECT_TRUE(fs::exists(thumb)) << name << " was put in place before its small picture";
    if (fs::exists(thumb)) {
      const Raster sheet = ReadImage(e.path().string());
      EXPECT_TRUE(SamePixels(ReadImage(thumb.string()), Thumbnail(sheet, Raster())))
          << name << ": the small picture is of another sheet";
    }
  }
  if (fs::exists(out / "thumbs")) {
    for (const auto& e : fs::directory_iterator(out / "thumbs")) {
      const fs::path sheet = out / e.path().filename();
      if (OfTheAtlas(e.path().filename().string())) {
        EXPECT_TRUE(hidden) << e.path();
      } else if (e.path().filename().string()[0] != '.' && ChangedSince(e.path(), start) &&
                 fs::exists(sheet)) {
        EXPECT_TRUE(ChangedSince(sheet, start)) << "a new small picture beside an old " << sheet;
      }
    }
  }
  const fs::path csv = out / "index.csv", html = out / "index.html";
  if (ChangedSince(csv, start) || ChangedSince(html, start)) {
    EXPECT_TRUE(ChangedSince(csv, start) && ChangedSince(html, start)) << "one index is old";
    std::size_t listed = 0;
    for (const auto& [key, file] : IndexFiles(csv)) {
      if (file.empty()) continue;
      ++listed;
      EXPECT_TRUE(ChangedSince(out / file, start)) << file << " is of another run";
      EXPECT_NE(ReadFileBytes(html).find(file), std::string::npos) << file;
    }
    EXPECT_EQ(listed, new_sheets) << "the index lists the sheets this run wrote";
    return "index of this run";
  }
  if (!hidden) {
    EXPECT_EQ(new_sheets, 0u) << "sheets written and no index of them";
  }
  EXPECT_FALSE(fs::exists(csv) && new_sheets > 0) << "an old index beside new sheets";
  return fs::exists(csv) ? "the old index" : "no index";
}

// No scratch, and no process of the atlas's group that goes on running
// (one that is ending may take a moment: a sanitizer's leak check at exit
// runs in a helper task of its own).
void ExpectNothingLeft(const fs::path& tmp, pid_t group) {
  EXPECT_TRUE(fs::is_empty(tmp)) << "scratch left in TMPDIR";
  const auto until = Clock::now() + std::chrono::seconds(5);
  while (!(::kill(-group, 0) == -1 && errno == ESRCH) && Clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  errno = 0;
  EXPECT_TRUE(::kill(-group, 0) == -1 && errno == ESRCH) << "a process of the atlas still runs";
}

// A time no file written from now on is older than, and every file written
// before is: the mark of a file written now (file times come from a coarse
// clock), after a pause longer than its tick.
fs::file_time_type Now(const TempDir& dir) {
  std::this_thread::sleep_for(std::chrono::milliseconds(15));
  return fs::last_write_time(dir.Write("now", ""));
}

// Waits until `ready()` or the process `pid` has ended (left to be waited
// for), at most 30 s.
template <class Ready>
void WaitFor(const Ready& ready, pid_t pid) {
  const auto until = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < until && !ready()) {
    siginfo_t info = {};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid) {
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Waits until the atlas of `pid` has put a sheet in place or ended.
void WaitForASheet(const fs::path& out, fs::file_time_type start, pid_t pid) {
  WaitFor(
      [&] {
        if (!fs::exists(out)) return false;
        for (const auto& e : fs::directory_iterator(out)) {
          if (e.path().extension() == ".png" && ChangedSince(e.path(), start)) return true;
        }
        return false;
      },
      pid);
}

// How long an atlas of the table takes here, to stop it anywhere within
// (`whole`, with a margin), and how long it draws once it has put its first
// sheet in place (`drawing`): in a sanitizer build the start-up is most of
// the time, and a stop within a quarter of the whole after the first sheet
// found most atlases done; on a loaded machine even half the drawing time
// was often too late.
struct AtlasTimes {
  std::chrono::microseconds whole, drawing;
};
AtlasTimes TimeOneAtlas(TempDir& dir, const fs::path& tmp) {
  dir.Write("t.csv", Table(0));
  const auto start = Now(dir);
  const auto t0 = Clock::now();
  const pid_t pid = StartAtlas(dir, tmp);
  WaitForASheet(dir.path() / "out", start, pid);
  const auto first_sheet = Clock::now();
  const int status = Wait(pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const auto end = Clock::now();
  using std::chrono::duration_cast;
  using std::chrono::microseconds;
  return {duration_cast<microseconds>((end - t0) * 1.2),
          std::max(duration_cast<microseconds>(end - first_sheet), microseconds(8))};
}

TEST(AtlasStop, ASignalAtAnyMomentEndsItCleanly) {
  TempDir dir;
  const fs::path tmp = dir.path() / "tmp";
  fs::create_directories(tmp);
  const AtlasTimes times = TimeOneAtlas(dir, tmp);
  std::mt19937 random(12345);
  const int signals[] = {SIGINT, SIGTERM, SIGHUP};
  std::map<std::string, int> seen;
  for (int run = 1; run <= kSignalRuns; ++run) {
    const int sig = signals[run % 3];
    dir.Write("t.csv", Table(run));
    const auto start = Now(dir);
    const pid_t pid = StartAtlas(dir, tmp);
    // Half the runs are stopped anywhere from the start, the others while
    // they draw, whatever the start-up costs in this build.
    if (run % 2) {
      WaitForASheet(dir.path() / "out", start, pid);
      std::this_thread::sleep_for(
          std::chrono::microseconds(random() % (times.drawing.count() / 8)));
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(random() % times.whole.count()));
    }
    ::kill(pid, sig);
    const int status = Wait(pid);
    const bool stopped = WIFEXITED(status) && WEXITSTATUS(status) == 128 + sig;
    const bool finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // A signal before the command set its handlers ends the process as it
    // does by default, before it made anything.
    const bool before_start = WIFSIGNALED(status) && WTERMSIG(status) == sig;
    EXPECT_TRUE(stopped || finished || before_start) << "run " << run << ": status " << status;
    ExpectNothingLeft(tmp, pid);
    ++seen[CheckFolder(dir.path() / "out", start, false) + (stopped ? ", stopped" : "")];
  }
  // The runs were stopped at many points, not all before or after the work.
  EXPECT_GE(seen["index of this run, stopped"], kSignalRuns / 4) << ::testing::PrintToString(seen);
}

// A kill -9 of the atlas leaves its scratch and maybe a hidden file; the
// next atlas removes them once it starts, whether it then ends or is
// stopped, and the folder never shows a small picture of another sheet.
// What a kill -9 left: pictures that cannot be read, the scratch folder,
// hidden files of the atlas and those of AtomicFile that this run left,
// and the index found.
struct Leftovers {
  int corrupt = 0, scratch = 0, staged = 0, atomic = 0;
  std::map<std::string, int> indexes;
};

void Survey(const fs::path& out, const fs::path& tmp, fs::file_time_type start, Leftovers& found) {
  found.scratch += fs::is_empty(tmp) ? 0 : 1;
  for (const fs::path& folder : {out, out / "thumbs"}) {
    if (!fs::exists(folder)) continue;
    for (const auto& e : fs::directory_iterator(folder)) {
      const std::string name = e.path().filename().string();
      if (OfTheAtlas(name)) {
        ++found.staged;
      } else if (name[0] == '.') {
        found.atomic += ChangedSince(e.path(), start) ? 1 : 0;
      } else if (e.path().extension() == ".png") {
        try {
          ReadImage(e.path().string());
        } catch (const std::exception&) {
          ++found.corrupt;
        }
      }
    }
  }
  EXPECT_EQ(found.corrupt, 0) << "a picture that cannot be read";
}

TEST(AtlasStop, TheNextAtlasRemovesWhatAKilledOneLeft) {
  TempDir dir;
  const fs::path tmp = dir.path() / "tmp";
  fs::create_directories(tmp);
  const auto span = TimeOneAtlas(dir, tmp).whole;
  std::mt19937 random(54321);
  int left_scratch = 0;
  // ZELKOV_KILL_RUNS asks for a longer loop, with a count of what was left.
  const char* asked = std::getenv("ZELKOV_KILL_RUNS");
  const int runs = asked ? std::atoi(asked) : kKillRuns;
  Leftovers found;
  for (int run = 1; run <= runs; ++run) {
    dir.Write("t.csv", Table(run));
    auto start = Now(dir);
    const pid_t killed = StartAtlas(dir, tmp);
    // Half the kills come anywhere, the others once the scratch is made.
    if (run % 2) {
      WaitFor([&] { return !fs::is_empty(tmp); }, killed);
      std::this_thread::sleep_for(std::chrono::microseconds(random() % (span.count() / 8)));
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(random() % span.count()));
    }
    ::kill(-killed, SIGKILL);
    Wait(killed);
    left_scratch += fs::is_empty(tmp) ? 0 : 1;
    Survey(dir.path() / "out", tmp, start, found);
    ++found.indexes[CheckFolder(dir.path() / "out", start, true)];

    dir.Write("t.csv", Table(100 + run));
    start = Now(dir);
    const pid_t next = StartAtlas(dir, tmp);
    if (run % 2) {
      // Once it has started drawing, what the killed one left is gone.
      WaitForASheet(dir.path() / "out", start, next);
      ::kill(next, SIGINT);
    }
    const int status = Wait(next);
    EXPECT_TRUE(WIFEXITED(status)) << status;
    ExpectNothingLeft(tmp, next);
    CheckFolder(dir.path() / "out", start, false);
  }
  EXPECT_GT(left_scratch, 0) << "no kill came while the atlas had scratch";
  if (asked) {
    std::cout << runs << " kills: " << found.corrupt << " pictures unreadable, scratch left "
              << found.scratch << " times, hidden atlas files " << found.staged
              << ", hidden AtomicFile files " << found.atomic
              << "; folders: " << ::testing::PrintToString(found.indexes) << "\n";
  }
}

// Out of memory (a limit on the process's address space) while sheets are
// drawn: a message, exit status 1, and the scratch removed, never an abort.
// (Far lower limits reach the system's own libraries, which do not all
// survive it: fontconfig's start-up can crash at 300 MB.)
TEST(AtlasStop, RunningOutOfMemoryIsAMessageAndACleanStop) {
  if (kSanitized) GTEST_SKIP() << "a sanitizer's shadow memory needs more than the limit";
  TempDir dir;
  const fs::path tmp = dir.path() / "tmp";
  fs::create_directories(tmp);
  dir.Write("t.csv", Table(0));
  for (const int megabytes : {900}) {
    const std::string command =
        "ulimit -v " + std::to_string(megabytes * 1000) + "; cd '" + dir.path().string() +
        "' && TMPDIR='" + tmp.string() +
        "' exec " ZELKOV_CLI
        " atlas --threads 16 --jobs 16 --data t.csv --by species --sheet A4 -o 'out/{key}.png' "
        ">/dev/null 2>err.txt";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << megabytes << " MB: " << status;
    EXPECT_NE(ReadFileBytes(dir.path() / "err.txt").find("メモリが足りない"), std::string::npos)
        << megabytes << " MB: " << ReadFileBytes(dir.path() / "err.txt");
    EXPECT_TRUE(fs::is_empty(tmp)) << megabytes << " MB";
  }
}

}  // namespace
}  // namespace zelkov

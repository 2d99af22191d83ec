// A write killed between naming its temporary file and renaming it leaves
// that name behind; the next write to the same folder removes it, once the
// process that made it is gone, and leaves every other name alone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/temp_names.h"
#include "support/temp_dir.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// The temporary name a child process makes for `target` when it writes with
// a named temporary file and ends before the commit. With `stay`, the child
// waits (until killed) instead of ending; its pid is put in `*stay`.
std::string LeftByChild(const TempDir& dir, const std::string& target, pid_t* stay = nullptr) {
  const std::vector<std::string> before = dir.Names();
  int ready[2];
  if (::pipe(ready) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    AtomicFile* file = new AtomicFile(dir.Path(target), AtomicFile::Temp::kNamed);
    file->Write("half", 4);
    std::fflush(file->stream());
    [[maybe_unused]] const auto w = ::write(ready[1], "x", 1);
    if (stay) ::pause();
    ::_exit(0);  // no destructor runs: the name stays, as after a kill
  }
  ::close(ready[1]);
  char byte = 0;
  [[maybe_unused]] const auto r = ::read(ready[0], &byte, 1);
  ::close(ready[0]);
  if (stay) {
    *stay = child;
  } else {
    ::waitpid(child, nullptr, 0);
  }
  for (const std::string& name : dir.Names()) {
    if (std::find(before.begin(), before.end(), name) == before.end()) return name;
  }
  return {};
}

// The fields of a temporary name: "", "zk", pid, namespace, host, random, "tmp".
std::vector<std::string> Fields(const std::string& name) {
  std::vector<std::string> parts;
  std::size_t start = 0, dot;
  while ((dot = name.find('.', start)) != std::string::npos) {
    parts.push_back(name.substr(start, dot - start));
    start = dot + 1;
  }
  parts.push_back(name.substr(start));
  return parts;
}

enum Field { kPid = 2, kNamespace, kHost, kRandom };

std::string WithField(const std::string& name, Field field, const std::string& text) {
  std::vector<std::string> parts = Fields(name);
  parts.at(field) = text;
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "." : "") + parts[i];
  return out;
}

// Ends a waiting child however the test ends.
struct Waiting {
  pid_t pid = 0;
  void End() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = 0;
  }
  ~Waiting() { End(); }
};

TEST(LeftTemporaries, TheNameTellsTheProcessAndIsRemovedOnceItIsGone) {
  TempDir dir;
  Waiting waiting;
  const std::string live = LeftByChild(dir, "other.svg", &waiting.pid);
  ASSERT_FALSE(live.empty());
  EXPECT_EQ(Fields(live).size(), 7u) << live;
  EXPECT_EQ(Fields(live)[kPid], std::to_string(waiting.pid)) << live;
  EXPECT_EQ(Fields(live)[kHost], Fields(TemporaryPath("x").substr(2))[kHost]);
  const std::string left = LeftByChild(dir, "sheet.svg");
  ASSERT_FALSE(left.empty());
  ASSERT_EQ(Sorted(dir.Names()), Sorted({live, left}));

  WriteFileAtomically(dir.Path("sheet.svg"), "new");
  EXPECT_EQ(Sorted(dir.Names()), Sorted({live, "sheet.svg"}))
      << "the name of the ended process goes, that of the waiting one stays";

  waiting.End();
  WriteFileAtomically(dir.Path("sheet.svg"), "newer");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"sheet.svg"});
}

TEST(LeftTemporaries, NamesNotQuiteOursOrOfALiveProcessStay) {
  TempDir dir;
  const std::string gone = LeftByChild(dir, "a.png");
  ASSERT_FALSE(gone.empty());
  fs::remove(dir.Path(gone));
  const struct {
    std::string name;
    const char* why;
  } kept[] = {
      {WithField(gone, kPid, std::to_string(::getpid())), "this process"},
      {WithField(gone, kPid, std::to_string(::getppid())), "a live process"},
      {WithField(gone, kNamespace, "4026530000"), "another pid namespace"},
      {WithField(gone, kHost, "elsewhere"), "another host"},
      {WithField(gone, kHost, Fields(gone)[kHost] + "_2Elocal"), "this host's longer name"},
      {WithField(gone, kRandom, "ABCDEFGH"), "upper-case random letters"},
      {WithField(gone, kRandom, "abcdefg"), "seven random letters"},
      {WithField(gone, kPid, "0" + Fields(gone)[kPid]), "a pid with a leading zero"},
      {WithField(gone, kPid, "12x"), "a pid that is no number"},
      {gone + ".bak", "something after the name"},
      {gone.substr(1), "not hidden"},
      {".zkabcd1234.tmp", "the form of earlier versions, which tells no process"},
  };
  for (const auto& k : kept) dir.Write(k.name, "someone's");
  const std::string folder_named = gone;  // a folder is never a file of ours
  fs::create_directory(dir.Path(folder_named));
  const std::vector<std::string> before = Sorted(dir.Names());

  WriteFileAtomically(dir.Path("a.png"), "new");
  std::vector<std::string> expected = before;
  expected.push_back("a.png");
  EXPECT_EQ(Sorted(dir.Names()), Sorted(expected));
  for (const auto& k : kept) {
    EXPECT_TRUE(fs::exists(dir.Path(k.name))) << k.why << ": " << k.name;
  }

  // The gone process's name as a file goes; the same with the other fields
  // changed stays.
  fs::remove(dir.Path(folder_named));
  dir.Write(gone, "left");
  WriteFileAtomically(dir.Path("a.png"), "newer");
  EXPECT_FALSE(fs::exists(dir.Path(gone)));
  EXPECT_EQ(dir.Names().size(), before.size());
}

TEST(LeftTemporaries, TemporaryNamesAreShortHiddenAndDistinct) {
  const std::string a = fs::path(TemporaryPath("x")).filename().string();
  const std::string b = fs::path(TemporaryPath("x")).filename().string();
  EXPECT_NE(a, b);
  EXPECT_EQ(a.rfind(".zk." + std::to_string(::getpid()) + ".", 0), 0u) << a;
  EXPECT_TRUE(a.ends_with(".tmp")) << a;
  EXPECT_EQ(fs::path(TemporaryPath("some/folder")).parent_path(), "some/folder");
}

}  // namespace
}  // namespace zelkov

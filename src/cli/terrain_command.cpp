/*
 * Runs the terrain converter as a child process, waits for it and passes on its exit status,
 * preferring a copy in this executable's own folder to one on PATH.
 */
#include "cli/terrain_command.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <vector>

namespace zelkov {
namespace {

constexpr const char* kTool = "zelkov-terrain";

std::string ToolBesideProgram() {
  std::error_code ec;
  // The link names the running executable itself, so neither the current folder nor the way the
  // program was called matters.
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const auto beside = self.parent_path() / kTool;
  return std::filesystem::is_regular_file(beside, ec) ? beside.string() : std::string();
}

}  // namespace

int RunTerrain(std::span<const std::string> args) {
  const std::string beside = ToolBesideProgram();
  std::vector<std::string> argv_text{beside.empty() ? kTool : beside};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of `argv_text`, which must not change from here on.
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  // Arguments go to the converter as they are; no shell sees them.
  const pid_t pid = ::fork();
  if (pid < 0) {
    std::cerr << "zelkov terrain: cannot start " << kTool << ": " << std::strerror(errno) << '\n';
    return 1;
  }
  if (pid == 0) {
    if (beside.empty()) {
      ::execvp(kTool, argv.data());
    } else {
      ::execv(argv[0], argv.data());
    }
    std::cerr << "zelkov terrain: cannot start " << argv_text[0] << ": " << std::strerror(errno)
              << " (is it installed?)\n";
    ::_exit(1);
  }
  int status = 0;
  // A signal can interrupt the wait before the child ends; then it is repeated.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A converter killed by a signal has no exit status and counts as 1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace zelkov

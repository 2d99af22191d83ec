/*
 * Checks which tags are judged to name an ended process, by putting other endings after the host
 * part of this process's own tag.
 */
#include "platform/process_tag.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace zelkov {
namespace {

// The pid of a process that has ended and been reaped.
pid_t EndedProcess() {
  const pid_t pid = ::fork();
  // _exit skips the exit handlers and stdio flushing that the child inherited from the test
  // program.
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

TEST(ProcessTag, TellsAnEndedProcessOfThisHostFromEveryOtherTag) {
  const std::string own = ProcessTag();
  // Cutting at the last dash keeps dashes within the host part: "my-pc-42" gives "my-pc".
  const std::string host = own.substr(0, own.rfind('-'));
  const struct {
    std::string tag;
    bool ended;
    const char* why;
  } cases[] = {
      {own, false, "this process"},
      {host + "-" + std::to_string(EndedProcess()), true, "a process of this host that ended"},
      {"other-host-" + std::to_string(EndedProcess()), false, "another host's: not ours to judge"},
      {host + "-1", false, "a process that runs (init), whoever owns it"},
      {host + "-", false, "no pid"},
      {host + "-12x", false, "not a number"},
      {host + "-0", false, "no process is 0"},
      {"", false, "empty"},
  };
  for (const auto& c : cases) EXPECT_EQ(IsTagOfEndedProcess(c.tag), c.ended) << c.why;
  // The tag may hold only ASCII letters, digits and dashes.
  EXPECT_EQ(
      own.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-"),
      std::string::npos)
      << own;
}

}  // namespace
}  // namespace zelkov

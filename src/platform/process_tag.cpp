/*
 * Builds a tag from the host name and process id, and parses one back to ask the kernel whether
 * that process is gone.
 */
#include "platform/process_tag.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

namespace zelkov {
namespace {

std::string HostPart() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || !name[0]) return "host";
  std::string host;
  for (const char* c = name; *c && host.size() < 64; ++c) {
    const bool plain =
        (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
    host += plain ? *c : '-';
  }
  return host;
}

}  // namespace

std::string ProcessTag() { return HostPart() + "-" + std::to_string(::getpid()); }

bool IsTagOfEndedProcess(std::string_view tag) {
  // The host may hold dashes itself, so the last one separates: "a-b-12" gives "a-b" and 12.
  const std::size_t dash = tag.rfind('-');
  if (dash == std::string_view::npos || tag.substr(0, dash) != HostPart()) return false;
  const std::string_view digits = tag.substr(dash + 1);
  long long pid = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  // Zero or a negative number would make kill address process groups.
  if (error != std::errc() || end != digits.data() + digits.size() || pid <= 0 ||
      pid > 0x7fffffff) {
    return false;
  }
  // Signal 0 only checks; EPERM means the process exists.
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace zelkov

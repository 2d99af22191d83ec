#include "platform/temp_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string_view>

namespace zelkov {
namespace {

constexpr std::string_view kPrefix = ".zk.";
constexpr std::string_view kSuffix = ".tmp";
constexpr std::size_t kRandomChars = 8;

// The digits of the pid namespace, or "0" when they cannot be read.
std::string PidNamespace() {
  char link[64];
  const ssize_t n = ::readlink("/proc/self/ns/pid", link, sizeof link);
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof link) return "0";
  const std::string_view text(link, static_cast<std::size_t>(n));  // "pid:[4026531836]"
  const std::size_t open = text.find('['), close = text.find(']');
  if (open == std::string_view::npos || close == std::string_view::npos || close <= open + 1)
    return "0";
  const std::string_view digits = text.substr(open + 1, close - open - 1);
  if (digits.find_first_not_of("0123456789") != std::string_view::npos) return "0";
  return std::string(digits);
}

bool IsPlainHostByte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// The node name as a part of a file name; empty when there is none.
std::string HostPart() {
  utsname names{};
  if (::uname(&names) != 0) return {};
  std::string part;
  for (const char* p = names.nodename; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (IsPlainHostByte(c)) {
      part += static_cast<char>(c);
    } else {
      constexpr char kHex[] = "0123456789ABCDEF";
      part += '_';
      part += kHex[c >> 4];
      part += kHex[c & 15];
    }
  }
  return part;
}

// The parts of a name of ours; false for any other name.
struct NameParts {
  std::string_view pid, pid_namespace, host, random;
};

bool SplitName(std::string_view name, NameParts& parts) {
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return false;
  name = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  std::string_view fields[4];
  for (std::size_t i = 0; i < 4; ++i) {
    const std::size_t dot = name.find('.');
    if ((dot == std::string_view::npos) != (i == 3)) return false;
    fields[i] = name.substr(0, dot);
    name = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  }
  parts = {fields[0], fields[1], fields[2], fields[3]};
  if (parts.random.size() != kRandomChars) return false;
  for (const char c : parts.random) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// The pid a name gives, or 0 when it is no pid written as this program
// writes one.
pid_t PidOf(std::string_view digits) {
  if (digits.empty() || digits.size() > 10 || digits[0] == '0') return 0;
  long long value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value <= INT_MAX ? static_cast<pid_t>(value) : 0;
}

bool ProcessIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

std::string TemporaryPath(const std::string& folder) {
  // Seeded per thread; a forked child draws what its parent draws, but its
  // pid sets its names apart.
  static thread_local std::mt19937_64 random(std::random_device{}() ^
                                             (static_cast<std::uint64_t>(::getpid()) << 32));
  constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name(kPrefix);
  name += std::to_string(::getpid()) + "." + PidNamespace() + "." + HostPart() + ".";
  for (std::size_t i = 0; i < kRandomChars; ++i) name += kChars[random() % 36];
  name += kSuffix;
  return (std::filesystem::path(folder) / name).string();
}

void RemoveLeftTemporaries(const std::string& folder) {
  const std::string own_namespace = PidNamespace();
  const std::string own_host = HostPart();
  if (own_namespace == "0" || own_host.empty()) return;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return;
  }
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(dir)) {
    NameParts parts;
    if (!SplitName(entry->d_name, parts)) continue;
    if (parts.pid_namespace != own_namespace || parts.host != own_host) continue;
    const pid_t pid = PidOf(parts.pid);
    if (pid == 0 || pid == self || !ProcessIsGone(pid)) continue;
    // A name of a gone process is never made again: a new process that
    // happens to get its pid draws a name of its own, and makes it only
    // where no file has it.
    ::unlinkat(fd, entry->d_name, 0);
  }
  ::closedir(dir);
}

}  // namespace zelkov

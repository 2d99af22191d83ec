#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/error.h"

namespace zelkov {

std::optional<std::string> NonRegularKind(mode_t mode) {
  switch (mode & S_IFMT) {
    case S_IFREG:
      return std::nullopt;
    case S_IFDIR:
      return std::string(std::strerror(EISDIR));
    case S_IFIFO:
      return PlatformText("通常のファイルではありません（名前付きパイプ）", {});
    case S_IFCHR:
      return PlatformText("通常のファイルではありません（キャラクタデバイス）", {});
    case S_IFBLK:
      return PlatformText("通常のファイルではありません（ブロックデバイス）", {});
    case S_IFSOCK:
      return PlatformText("通常のファイルではありません（ソケット）", {});
    default:
      return PlatformText("通常のファイルではありません", {});
  }
}

std::string ReadRegularFile(const std::string& path, std::size_t max_bytes) {
  const auto fail = [&](const std::string& reason) -> void {
    throw UserError(path + ": " + reason);
  };
  struct stat st {};
  // Looked at before the open, which fails for a socket and would wait for a
  // writer of a FIFO; and again after it, as the name may change between.
  if (::stat(path.c_str(), &st) == 0) {
    if (const auto kind = NonRegularKind(st.st_mode)) fail(*kind);
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) fail(std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (::fstat(fd, &st) != 0) fail(std::strerror(errno));
  if (const auto kind = NonRegularKind(st.st_mode)) fail(*kind);
  const auto too_large = [&](unsigned long long size) {
    fail(PlatformText("ファイルが大きすぎます（{} バイト、読めるのは {} バイトまで）",
                      {std::to_string(size), std::to_string(max_bytes)}));
  };
  const auto size = static_cast<unsigned long long>(st.st_size);
  if (size > max_bytes) too_large(size);
  // One byte more than the size, so that a file that grew is seen to.
  std::string data(static_cast<std::size_t>(size) + 1, '\0');
  std::size_t length = 0;
  for (;;) {
    if (length == data.size()) {
      if (data.size() > max_bytes) too_large(data.size());
      data.resize(std::min(data.size() * 2, max_bytes + 1));
    }
    const ssize_t got = ::read(fd, data.data() + length, data.size() - length);
    if (got < 0) {
      if (errno == EINTR) continue;
      fail(std::strerror(errno));
    }
    if (got == 0) break;
    length += static_cast<std::size_t>(got);
  }
  data.resize(length);
  return data;
}

}  // namespace zelkov

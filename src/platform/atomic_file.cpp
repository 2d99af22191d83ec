#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/error.h"

namespace zelkov {
namespace fs = std::filesystem;

namespace {

fs::path FolderOf(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// Makes the rename itself durable; the data is safe whether this works or not.
void SyncFolder(const fs::path& target) {
  const int fd = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

std::string CannotWriteMessage(const std::string& path) { return path + " に書き込めません"; }

AtomicFile::AtomicFile(const std::string& path) : shown_path_(path) {
  if (path.empty()) Fail(ENOENT);
  fs::path target(path);
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    fs::path resolved = fs::weakly_canonical(target, ec);
    if (!ec) target = resolved;
  }
  target_ = target.string();

  struct stat old_stat {};
  const bool exists = ::stat(target_.c_str(), &old_stat) == 0;
  if (exists && ::access(target_.c_str(), W_OK) != 0) Fail(errno);

  static std::atomic<unsigned> counter{0};
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temp_path_ =
        (FolderOf(target) / ("." + target.filename().string() + "." + std::to_string(::getpid()) +
                             "." + std::to_string(counter++) + ".tmp"))
            .string();
    // open() rather than mkstemp() so that the umask sets a new file's
    // permissions as it would for any other.
    fd = ::open(temp_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && (errno != EEXIST || attempt >= 100)) Fail(errno);
  }
  if (exists) ::fchmod(fd, old_stat.st_mode & 07777);
  file_ = ::fdopen(fd, "wb");
  if (!file_) {
    const int error = errno;
    ::close(fd);
    ::unlink(temp_path_.c_str());
    Fail(error);
  }
}

AtomicFile::~AtomicFile() {
  if (file_) std::fclose(file_);
  if (!committed_ && !temp_path_.empty()) ::unlink(temp_path_.c_str());
}

void AtomicFile::Write(const void* data, std::size_t size) {
  if (size != 0 && std::fwrite(data, 1, size, file_) != size) Fail(errno);
}

void AtomicFile::Commit() {
  std::FILE* file = file_;
  file_ = nullptr;
  errno = 0;
  const bool flushed = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
  const int flush_error = errno;
  // fclose may report a write error late, so its result counts too.
  if (std::fclose(file) != 0 || !flushed) Fail(flushed ? errno : flush_error);
  if (::rename(temp_path_.c_str(), target_.c_str()) != 0) Fail(errno);
  committed_ = true;
  SyncFolder(target_);
}

void AtomicFile::Fail(int error) const { Fail(error ? std::strerror(error) : "I/O error"); }

void AtomicFile::Fail(const std::string& reason) const {
  throw UserError(CannotWriteMessage(shown_path_) + ": " + reason);
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
  AtomicFile file(path);
  file.Write(bytes.data(), bytes.size());
  file.Commit();
}

}  // namespace zelkov

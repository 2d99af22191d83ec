#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/error.h"
#include "platform/regular_file.h"
#include "platform/standard_output.h"
#include "platform/temp_names.h"

namespace zelkov {
namespace fs = std::filesystem;

namespace {

std::string FolderOf(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path().string() : std::string(".");
}

// The file a write replaces: for a symbolic link the file it points to, so
// that the link itself stays.
std::string ResolveTarget(const std::string& path) {
  fs::path target(path);
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    fs::path resolved = fs::weakly_canonical(target, ec);
    if (!ec) target = resolved;
  }
  return target.string();
}

// Makes the rename itself durable; the data is safe whether this works or not.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

void RequireReplaceable(const std::string& path) {
  struct stat st {};
  if (::stat(ResolveTarget(path).c_str(), &st) != 0) return;
  if (const auto kind = NonRegularKind(st.st_mode)) {
    throw UserError(CannotWriteMessage(path) + ": " + *kind);
  }
}

AtomicFile::AtomicFile(const std::string& path, Temp temp) : shown_path_(path) {
  if (path.empty()) Fail(ENOENT);
  if (path == kStandardOutputName) {
    shown_path_ = StandardOutputShown();
    if (::isatty(STDOUT_FILENO)) {
      Fail(PlatformText("端末には書き出しません（パイプかファイルに向けてください）", {}));
    }
    file_ = stdout;
    to_stdout_ = true;
    return;
  }
  target_ = ResolveTarget(path);
  folder_ = FolderOf(target_);

  struct stat old_stat {};
  const bool exists = ::stat(target_.c_str(), &old_stat) == 0;
  if (exists) {
    if (const auto kind = NonRegularKind(old_stat.st_mode)) Fail(*kind);
    if (::access(target_.c_str(), W_OK) != 0) Fail(errno);
  }
  // What a killed write left here goes now, before this one adds a name.
  RemoveLeftTemporaries(folder_);
  int fd = temp == Temp::kUnnamed ? OpenUnnamed() : -1;
  if (fd < 0) fd = OpenNamed();
  if (exists) {
    // Only root may give a file away; for anyone else this fails and the new
    // file is theirs, as any file they make.
    if (old_stat.st_uid != ::geteuid() || old_stat.st_gid != ::getegid()) {
      [[maybe_unused]] const int ignored = ::fchown(fd, old_stat.st_uid, old_stat.st_gid);
    }
    // After the owner: a change of owner clears the set-user-ID bit.
    ::fchmod(fd, old_stat.st_mode & 07777);
  }
  file_ = ::fdopen(fd, "wb");
  if (!file_) {
    const int error = errno;
    ::close(fd);
    if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
    Fail(error);
  }
}

int AtomicFile::OpenUnnamed() {
  const int fd = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd >= 0) return fd;
  // How a kernel or file system without unnamed files answers.
  if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return -1;
  Fail(errno);
}

int AtomicFile::OpenNamed() {
  for (int attempt = 0;; ++attempt) {
    temp_path_ = TemporaryPath(folder_);
    // open() rather than mkstemp() so that the umask sets a new file's
    // permissions as it would for any other.
    const int fd = ::open(temp_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    const int error = errno;
    if (error != EEXIST || attempt >= 100) {
      temp_path_.clear();
      Fail(error);
    }
  }
}

void AtomicFile::NameUnnamed(int fd) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0;; ++attempt) {
    const std::string name = TemporaryPath(folder_);
    int result = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
    // Without /proc, root can still link the descriptor itself.
    if (result != 0 && errno == ENOENT) {
      result = ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
    }
    if (result == 0) {
      temp_path_ = name;
      return;
    }
    if (errno != EEXIST || attempt >= 100) Fail(errno);
  }
}

AtomicFile::~AtomicFile() {
  if (to_stdout_) return;
  if (file_) std::fclose(file_);
  if (!committed_ && !temp_path_.empty()) ::unlink(temp_path_.c_str());
}

namespace {

// Written bytes are handed to the disk in pieces of this size while the rest
// is still being made, so that Commit's sync waits only for the last piece.
constexpr std::size_t kWritebackBytes = std::size_t{8} << 20;

}  // namespace

void AtomicFile::Write(const void* data, std::size_t size) {
  if (size != 0 && std::fwrite(data, 1, size, file_) != size) Fail(errno);
  written_ += size;
  if (to_stdout_ || written_ - handed_to_disk_ < kWritebackBytes) return;
  if (std::fflush(file_) != 0) Fail(errno);
  // Only a start: the data is on disk once Commit has synced it. A file
  // system that cannot start it early syncs it all then.
  ::sync_file_range(::fileno(file_), static_cast<off_t>(handed_to_disk_),
                    static_cast<off_t>(written_ - handed_to_disk_), SYNC_FILE_RANGE_WRITE);
  handed_to_disk_ = written_;
}

void AtomicFile::Commit() {
  if (to_stdout_) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) Fail(errno);
    committed_ = true;
    return;
  }
  std::FILE* file = file_;
  file_ = nullptr;
  errno = 0;
  const bool flushed = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
  const int flush_error = errno;
  // An unnamed file keeps a descriptor of its own past fclose, so that its
  // name exists only from the link to the rename, two system calls apart.
  int unnamed = -1;
  if (flushed && temp_path_.empty()) {
    unnamed = ::dup(::fileno(file));
    if (unnamed < 0) {
      const int error = errno;
      std::fclose(file);
      Fail(error);
    }
  }
  struct Closer {
    int fd;
    ~Closer() {
      if (fd >= 0) ::close(fd);
    }
  } closer{unnamed};
  // fclose may report a write error late, so its result counts too.
  if (std::fclose(file) != 0 || !flushed) Fail(flushed ? errno : flush_error);
  if (unnamed >= 0) NameUnnamed(unnamed);
  if (::rename(temp_path_.c_str(), target_.c_str()) != 0) Fail(errno);
  committed_ = true;
  SyncFolder(folder_);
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

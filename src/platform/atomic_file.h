#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace zelkov {

// The name a writer takes for standard output.
inline constexpr const char* kStandardOutputName = "-";

// Throws the UserError "<path> に書き込めません: <reason>" when `path` (after
// following links) exists and is no regular file: a device, FIFO, socket or
// folder is never replaced.
void RequireReplaceable(const std::string& path);

// A new version of a file, written to a temporary file in the same folder
// and put in place of the old one only by Commit(): flushed, synced to disk
// and renamed over it. The temporary file has no name until Commit() gives it
// one just before the rename (O_TMPFILE), so a process killed at any other
// moment leaves no file behind; where the file system cannot make unnamed
// files, it is a short hidden name from the start. The name tells the
// process and host (platform/temp_names.h), and every write removes from its
// folder the names left by processes that are gone. Until the rename, or when
// anything fails, the old file is untouched and the temporary file goes
// again. A read-only file, or one that is no regular file, is refused rather
// than replaced; a symbolic link is written through and stays; a replaced
// file keeps its permissions, and its owner and group where the process may
// give them (as root). The name "-" stands for standard output, written
// straight (there is nothing to replace; a terminal is refused). Every
// failure throws UserError "<path> に書き込めません: <reason>".
class AtomicFile {
 public:
  enum class Temp { kUnnamed, kNamed };

  // kNamed skips the unnamed file, as on a file system without one.
  explicit AtomicFile(const std::string& path, Temp temp = Temp::kUnnamed);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // The temporary file, for writers that stream through stdio.
  std::FILE* stream() { return file_; }
  void Write(const void* data, std::size_t size);
  void Commit();

  [[noreturn]] void Fail(int error) const;
  [[noreturn]] void Fail(const std::string& reason) const;

 private:
  int OpenUnnamed();
  int OpenNamed();
  void NameUnnamed(int fd);

  std::string shown_path_;  // the path as the caller named it
  std::string target_;      // the file the rename replaces
  std::string folder_;
  std::string temp_path_;  // empty while the temporary file has no name
  std::FILE* file_ = nullptr;
  bool to_stdout_ = false;
  bool committed_ = false;
  std::size_t written_ = 0;         // bytes written through Write
  std::size_t handed_to_disk_ = 0;  // of them, those whose writeback has begun
};

// Writes a whole file through an AtomicFile.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace zelkov

#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace zelkov {

// "<path> に書き込めません", the start of every write error's message.
std::string CannotWriteMessage(const std::string& path);

// A new version of a file, written to a temporary file in the same folder
// and put in place of the old one only by Commit(): flushed, synced to disk
// and renamed over it. Until then, or when anything fails, the old file is
// untouched and the temporary file is removed again. A read-only file is
// refused rather than replaced; a symbolic link is written through and
// stays; a replaced file keeps its permissions. Every failure throws
// UserError "<path> に書き込めません: <reason>".
class AtomicFile {
 public:
  explicit AtomicFile(const std::string& path);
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
  std::string shown_path_;  // the path as the caller named it
  std::string target_;      // the file the rename replaces
  std::string temp_path_;
  std::FILE* file_ = nullptr;
  bool committed_ = false;
};

// Writes a whole file through an AtomicFile.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace zelkov

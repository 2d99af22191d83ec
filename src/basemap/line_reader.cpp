#include "basemap/line_reader.h"

#include <cerrno>
#include <cstring>

#include "platform/error.h"

namespace zelkov {

LineReader::LineReader(const std::string& path)
    : path_(path), file_(std::fopen(path.c_str(), "rb")) {
  if (!file_) throw UserError(path + ": " + std::strerror(errno));
  // Only the bytes read are ever looked at, so the buffer is not cleared first.
  buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
}

// Moves the unread rest to the front of the buffer and reads more behind it.
// Returns false when nothing more could be read.
bool LineReader::Fill() {
  if (at_eof_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  const std::size_t got = std::fread(buffer_.get() + end_, 1, kBufferSize - end_, file_.get());
  if (got == 0) {
    if (std::ferror(file_.get())) throw UserError(path_ + ": " + std::strerror(errno));
    at_eof_ = true;
    return false;
  }
  end_ += got;
  return true;
}

bool LineReader::Next(std::string_view& line) {
  std::size_t searched = begin_;
  for (;;) {
    const char* data = buffer_.get();
    if (const void* nl = std::memchr(data + searched, '\n', end_ - searched)) {
      const std::size_t stop = static_cast<const char*>(nl) - data;
      std::size_t length = stop - begin_;
      if (length > 0 && data[stop - 1] == '\r') --length;
      if (length > kMaxLineLength) break;
      line = std::string_view(data + begin_, length);
      begin_ = stop + 1;
      ++line_number_;
      return true;
    }
    // Without an end in sight, more than a longest line and its CR cannot
    // become an acceptable line.
    if (end_ - begin_ > kMaxLineLength + 1) break;
    const std::size_t pending = end_ - begin_;
    if (!Fill()) {
      if (pending == 0) return false;
      std::size_t length = pending;
      if (buffer_[begin_ + length - 1] == '\r') --length;
      if (length > kMaxLineLength) break;
      line = std::string_view(buffer_.get() + begin_, length);
      begin_ = end_;
      ++line_number_;
      return true;
    }
    searched = begin_ + pending;
  }
  throw UserError(path_ + ", line " + std::to_string(line_number_ + 1) +
                  ": the line is longer than " + std::to_string(kMaxLineLength) + " bytes");
}

}  // namespace zelkov

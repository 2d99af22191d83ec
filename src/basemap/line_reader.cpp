#include "basemap/line_reader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/error.h"
#include "platform/message_text.h"

namespace zelkov {

LineReader::LineReader(const std::string& path)
    : path_(path), file_(std::fopen(path.c_str(), "rb")) {
  if (!file_) throw UserError(path + ": " + std::strerror(errno));
  // A regular file smaller than the buffer gets room for its bytes and one
  // more (to see its end), so that a small file costs no megabyte; the
  // buffer grows if the file does. Only the bytes read are ever looked at, so
  // the buffer is not cleared first.
  struct stat st {};
  if (::fstat(::fileno(file_.get()), &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
      static_cast<std::uintmax_t>(st.st_size) < kBufferSize) {
    capacity_ = static_cast<std::size_t>(st.st_size) + 1;
  }
  buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
  Fill();
  const std::string_view head(buffer_.get(), end_);
  if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) {
    throw UserError(path +
                    " は UTF-16 で書かれています: UTF-8 か Shift_JIS で保存し直してください");
  }
  if (head.starts_with("\xEF\xBB\xBF")) begin_ = 3;
}

// Moves the unread rest to the front of the buffer and reads more behind it.
// Returns false when nothing more could be read.
bool LineReader::Fill() {
  if (at_eof_) return false;
  // "No LF up to the end" stops being true once more is read.
  if (lf_known_ && lf_at_ >= end_) lf_known_ = false;
  if (lf_known_) lf_at_ -= begin_;
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == capacity_ && capacity_ < kBufferSize) {
    auto larger = std::make_unique_for_overwrite<char[]>(kBufferSize);
    std::memcpy(larger.get(), buffer_.get(), end_);
    buffer_ = std::move(larger);
    capacity_ = kBufferSize;
  }
  const std::size_t got = std::fread(buffer_.get() + end_, 1, capacity_ - end_, file_.get());
  if (got == 0) {
    if (std::ferror(file_.get())) throw UserError(path_ + ": " + std::strerror(errno));
    at_eof_ = true;
    return false;
  }
  end_ += got;
  return true;
}

// The length of the line end that starts with the CR or LF at `at`, or 0 when
// the bytes read so far cannot tell.
std::size_t LineReader::EndLength(std::size_t at) const {
  const char* data = buffer_.get();
  if (data[at] == '\n') return 1;
  const std::size_t after = end_ - at - 1;
  if (after == 0) return at_eof_ ? 1 : 0;
  if (data[at + 1] == '\n') return 2;
  if (data[at + 1] != '\r') return 1;
  if (after == 1) return at_eof_ ? 1 : 0;
  return data[at + 2] == '\n' ? 3 : 1;
}

bool LineReader::Next(std::string_view& line) {
  std::size_t searched = 0;  // from begin_: bytes known to hold no line end
  for (;;) {
    const char* data = buffer_.get();
    const std::size_t from = begin_ + searched;
    // The next LF is looked for once and kept, so that a file whose lines
    // end in CR alone is not searched to the end of the buffer per line.
    if (!lf_known_ || lf_at_ < from) {
      const void* lf = std::memchr(data + from, '\n', end_ - from);
      lf_at_ = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) : end_;
      lf_known_ = true;
    }
    const void* cr = std::memchr(data + from, '\r', lf_at_ - from);
    const std::size_t stop =
        cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - data) : lf_at_;
    if (stop - begin_ > kMaxLineLength) break;
    if (stop < end_) {
      if (const std::size_t end_length = EndLength(stop)) {
        line = std::string_view(data + begin_, stop - begin_);
        begin_ = stop + end_length;
        ++line_number_;
        return true;
      }
    }
    searched = stop - begin_;
    const std::size_t pending = end_ - begin_;
    if (!Fill()) {
      if (pending == 0) return false;
      if (searched < pending) continue;  // a CR at the very end: now it can tell
      line = std::string_view(buffer_.get() + begin_, pending);
      begin_ = end_;
      ++line_number_;
      return true;
    }
  }
  throw UserError(LinePlace(path_, line_number_ + 1) + ": 行が " + std::to_string(kMaxLineLength) +
                  " バイトを超えています");
}

}  // namespace zelkov

#include "data/data_lines.h"

#include <cerrno>
#include <cstring>

#include "platform/error.h"

namespace zelkov {
namespace {

// Where a block of UTF-8 may be cut without splitting a character: before a
// trailing lead byte whose sequence the block does not complete.
std::size_t CompleteUtf8Prefix(std::string_view bytes) {
  const std::size_t n = bytes.size();
  for (std::size_t back = 1; back <= 4 && back <= n; ++back) {
    const auto c = static_cast<unsigned char>(bytes[n - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
    return length > back ? n - back : n;
  }
  return n;
}

bool IsUtf16(TextEncoding e) { return e == TextEncoding::kUtf16Le || e == TextEncoding::kUtf16Be; }

}  // namespace

DataFileLines::DataFileLines(const std::string& path, std::size_t block_bytes)
    : path_(path), block_bytes_(block_bytes < 16 ? 16 : block_bytes) {
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) Fail(std::strerror(errno));
  char head[4] = {};
  const std::size_t got = std::fread(head, 1, sizeof head, file_);
  const std::string_view start(head, got);
  encoding_ = DetectEncoding(start);
  if (encoding_ == TextEncoding::kCp932 || encoding_ == TextEncoding::kUtf8) {
    // Four bytes cannot tell: the whole file decides between UTF-8 and CP932.
    encoding_ = WholeFileIsUtf8() ? TextEncoding::kUtf8 : TextEncoding::kCp932;
  }
  body_start_ = static_cast<long>(ByteOrderMark(encoding_).size());
  if (std::fseek(file_, body_start_, SEEK_SET) != 0) Fail(std::strerror(errno));
}

DataFileLines::~DataFileLines() {
  if (file_) std::fclose(file_);
}

void DataFileLines::Fail(const std::string& reason) const {
  throw UserError(path_ + ": " + reason);
}

bool DataFileLines::WholeFileIsUtf8() {
  if (std::fseek(file_, 0, SEEK_SET) != 0) Fail(std::strerror(errno));
  std::string carry;
  std::string block(block_bytes_, '\0');
  bool valid = true;
  while (valid) {
    const std::size_t got = std::fread(block.data(), 1, block.size(), file_);
    if (std::ferror(file_)) Fail(std::strerror(errno));
    if (got == 0) break;
    carry.append(block.data(), got);
    const std::size_t cut = CompleteUtf8Prefix(carry);
    valid = IsValidUtf8(std::string_view(carry).substr(0, cut));
    carry.erase(0, cut);
  }
  return valid && IsValidUtf8(carry);
}

bool DataFileLines::ReadBlock() {
  if (eof_) return false;
  const std::size_t old = pending_.size();
  pending_.resize(old + block_bytes_);
  const std::size_t got = std::fread(pending_.data() + old, 1, block_bytes_, file_);
  if (std::ferror(file_)) Fail(std::strerror(errno));
  pending_.resize(old + got);
  if (got == 0) eof_ = true;
  return true;
}

// One past the last line end in the pending bytes; 0 when there is none. A
// CR at the very end waits for the next block, which may start with its LF.
std::size_t DataFileLines::LastLineEnd() const {
  const std::string_view p = pending_;
  if (IsUtf16(encoding_)) {
    const bool le = encoding_ == TextEncoding::kUtf16Le;
    for (std::size_t i = p.size() & ~std::size_t{1}; i >= 2; i -= 2) {
      const auto lo = static_cast<unsigned char>(p[i - 2 + (le ? 0 : 1)]);
      const auto hi = static_cast<unsigned char>(p[i - 2 + (le ? 1 : 0)]);
      if (hi == 0 && lo == '\n') return i;
      if (hi == 0 && lo == '\r' && i < (p.size() & ~std::size_t{1})) return i;
    }
    return 0;
  }
  // In CP932 the bytes of LF and CR never occur inside a two-byte character.
  for (std::size_t i = p.size(); i >= 1; --i) {
    if (p[i - 1] == '\n') return i;
    if (p[i - 1] == '\r' && i < p.size()) return i;
  }
  return 0;
}

bool DataFileLines::Next(std::string_view& line) {
  while (next_ >= lines_.size()) {
    lines_before_ += lines_.size();
    lines_.clear();
    next_ = 0;
    if (!ReadBlock() && pending_.empty()) return false;
    const std::size_t cut = eof_ ? pending_.size() : LastLineEnd();
    if (cut == 0) {
      if (pending_.size() > kMaxLineBytes) {
        Fail("line " + std::to_string(lines_before_ + 1) + " is longer than " +
             std::to_string(kMaxLineBytes) + " bytes");
      }
      continue;  // no whole line yet: read on
    }
    lines_ = SplitLines(DecodeAs(std::string_view(pending_).substr(0, cut), encoding_));
    pending_.erase(0, cut);
  }
  line = lines_[next_++];
  return true;
}

}  // namespace zelkov

#include "data/data_lines.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/error.h"
#include "platform/message_text.h"
#include "platform/utf8_text.h"

namespace zelkov {
namespace {

bool IsUtf16(TextEncoding e) { return e == TextEncoding::kUtf16Le || e == TextEncoding::kUtf16Be; }

// A data file on the disk.
class FileBytes : public ByteSource {
 public:
  explicit FileBytes(const std::string& path) : path_(path), file_(std::fopen(path.c_str(), "rb")) {
    if (!file_) Fail();
  }
  std::size_t Read(char* out, std::size_t size) override {
    const std::size_t got = std::fread(out, 1, size, file_.get());
    if (std::ferror(file_.get())) Fail();
    return got;
  }
  std::uint64_t Size() const override {
    struct stat st {};
    if (fstat(fileno(file_.get()), &st) != 0 || st.st_size <= 0) return 0;
    return static_cast<std::uint64_t>(st.st_size);
  }

 private:
  [[noreturn]] void Fail() const { throw UserError(path_ + ": " + std::strerror(errno)); }

  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::string path_;
  std::unique_ptr<std::FILE, Closer> file_;
};

}  // namespace

DataFileLines::DataFileLines(const std::string& path, std::size_t block_bytes)
    : DataFileLines(std::make_unique<FileBytes>(path), path, block_bytes) {}

DataFileLines::DataFileLines(std::unique_ptr<ByteSource> source, const std::string& name,
                             std::size_t block_bytes)
    : path_(name), source_(std::move(source)), block_bytes_(block_bytes < 16 ? 16 : block_bytes) {
  char head[4] = {};
  const std::size_t got = ReadFull(head, sizeof head);
  const std::string_view start(head, got);
  encoding_ = DetectEncoding(start);
  // Without a mark each line decides its own encoding.
  if (encoding_ == TextEncoding::kCp932) encoding_ = TextEncoding::kUtf8;
  pending_.assign(start.substr(ByteOrderMark(encoding_).size()));
  total_bytes_ = source_->Size();
  bytes_read_ = got;
}

// Reads until `size` bytes are in or the source ends.
std::size_t DataFileLines::ReadFull(char* out, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const std::size_t more = source_->Read(out + got, size - got);
    if (more == 0) break;
    got += more;
  }
  return got;
}

void DataFileLines::Fail(const std::string& reason) const {
  throw UserError(path_ + ": " + reason);
}

bool DataFileLines::ReadBlock() {
  if (eof_) return false;
  const std::size_t old = pending_.size();
  pending_.resize(old + block_bytes_);
  const std::size_t got = source_->Read(pending_.data() + old, block_bytes_);
  pending_.resize(old + got);
  bytes_read_ += got;
  if (got == 0) eof_ = true;
  return true;
}

// One past the last line end in the pending bytes; 0 when there is none. A
// CR at the very end waits for the next block, which may start with its LF.
// The first `known` bytes hold no line end but perhaps a CR as their last
// character, so only that one and the bytes after them are looked at: a long
// line costs one pass, not one per block.
std::size_t DataFileLines::LastLineEnd(std::size_t known) const {
  const std::string_view p = pending_;
  if (IsUtf16(encoding_)) {
    const bool le = encoding_ == TextEncoding::kUtf16Le;
    const std::size_t stop = known & ~std::size_t{1};
    for (std::size_t i = p.size() & ~std::size_t{1}; i >= 2 && i >= stop; i -= 2) {
      const auto lo = static_cast<unsigned char>(p[i - 2 + (le ? 0 : 1)]);
      const auto hi = static_cast<unsigned char>(p[i - 2 + (le ? 1 : 0)]);
      if (hi == 0 && lo == '\n') return i;
      if (hi == 0 && lo == '\r' && i < (p.size() & ~std::size_t{1})) return i;
    }
    return 0;
  }
  // In CP932 the bytes of LF and CR never occur inside a two-byte character.
  for (std::size_t i = p.size(); i >= 1 && i >= known; --i) {
    if (p[i - 1] == '\n') return i;
    if (p[i - 1] == '\r' && i < p.size()) return i;
  }
  return 0;
}

double DataFileLines::Fraction() const {
  if (total_bytes_ == 0) return eof_ ? 1.0 : 0.0;
  return std::min(1.0, static_cast<double>(bytes_read_) / static_cast<double>(total_bytes_));
}

bool DataFileLines::Next(std::string_view& line) {
  while (next_ >= lines_.size()) {
    lines_before_ += lines_.size();
    lines_.clear();
    next_ = 0;
    const std::size_t known = pending_.size();
    if (!ReadBlock() && pending_.empty()) return false;
    const std::size_t cut = eof_ ? pending_.size() : LastLineEnd(known);
    if (cut == 0) {
      if (pending_.size() > kMaxLineBytes) {
        throw UserError(LinePlace(path_, static_cast<long long>(lines_before_ + 1)) + ": 行が " +
                        std::to_string(kMaxLineBytes) + " バイトを超えています");
      }
      continue;  // no whole line yet: read on
    }
    const std::string_view chunk = std::string_view(pending_).substr(0, cut);
    lines_ = SplitLines(encoding_ == TextEncoding::kUtf8 ? DecodeByLines(chunk)
                                                         : DecodeAs(chunk, encoding_));
    pending_.erase(0, cut);
  }
  line = lines_[next_++];
  return true;
}

}  // namespace zelkov

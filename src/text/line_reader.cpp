#include "text/line_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/error.h"
#include "text/catalogue.h"
#include "text/message_text.h"
#include "text/utf8_text.h"

namespace zelkov {
namespace {

class FileBytes : public ByteSource {
 public:
  explicit FileBytes(const std::string& path)
      : path_(path), file_(std::fopen(path.c_str(), "rbe")) {
    if (!file_) Fail();
  }
  std::size_t Read(char* out, std::size_t size) override {
    const std::size_t got = std::fread(out, 1, size, file_.get());
    if (std::ferror(file_.get())) Fail();
    return got;
  }
  std::uint64_t Size() const override {
    struct stat st {};
    if (::fstat(::fileno(file_.get()), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0)
      return 0;
    return static_cast<std::uint64_t>(st.st_size);
  }
  bool Seek(std::uint64_t offset) override {
    return ::fseeko(file_.get(), static_cast<off_t>(offset), SEEK_SET) == 0;
  }

 private:
  [[noreturn]] void Fail() const { throw UserError(path_ + ": " + std::strerror(errno)); }

  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::string path_;
  std::unique_ptr<std::FILE, Closer> file_;
};

// Any block smaller than this is taken as this: room for a byte-order mark
// and a line end's look-ahead.
constexpr std::size_t kSmallestBlock = 16;

}  // namespace

std::unique_ptr<ByteSource> OpenFileBytes(const std::string& path) {
  return std::make_unique<FileBytes>(path);
}

// UTF-16 bytes read and not yet decoded, and UTF-8 decoded and not yet
// handed to the buffer. Blocks are decoded whole up to a cut that splits no
// unit and no surrogate pair, so the text decodes as it would in one piece.
struct LineReader::Utf16Stage {
  bool big_endian;
  std::string wide;
  std::string narrow;
  std::size_t narrow_at = 0;
  bool source_done = false;
};

LineReader::LineReader(const std::string& path, const LineRules& rules)
    : LineReader(OpenFileBytes(path), path, rules) {}

LineReader::LineReader(std::unique_ptr<ByteSource> source, std::string name, const LineRules& rules)
    : name_(std::move(name)), source_(std::move(source)), rules_(rules) {
  rules_.block_bytes = std::max(rules_.block_bytes, kSmallestBlock);
  total_bytes_ = source_->Size();
  // A text smaller than a block gets room for its bytes and one more (to see
  // its end), so that a small file costs no megabyte. Only the bytes read are
  // ever looked at, so the buffer is not cleared first.
  capacity_ = total_bytes_ > 0 && total_bytes_ < rules_.block_bytes
                  ? std::max(static_cast<std::size_t>(total_bytes_) + 1, kSmallestBlock)
                  : rules_.block_bytes;
  buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
  ReadMark();
}

LineReader::~LineReader() = default;

// Reads the first bytes, which may be a byte-order mark, short reads and all.
void LineReader::ReadMark() {
  constexpr std::size_t kLongestMark = 3;
  while (end_ < kLongestMark) {
    const std::size_t more = ReadSource(buffer_.get() + end_, kLongestMark - end_);
    if (more == 0) break;
    end_ += more;
  }
  encoding_ = DetectEncoding(std::string_view(buffer_.get(), end_));
  // Without a mark each line is whatever it holds.
  if (encoding_ == TextEncoding::kCp932) encoding_ = TextEncoding::kUtf8;
  begin_ = ByteOrderMark(encoding_).size();
  if (encoding_ == TextEncoding::kUtf16Le || encoding_ == TextEncoding::kUtf16Be) {
    utf16_ = std::make_unique<Utf16Stage>();
    utf16_->big_endian = encoding_ == TextEncoding::kUtf16Be;
    utf16_->wide.assign(buffer_.get() + begin_, end_ - begin_);
    begin_ = end_ = 0;
  }
}

std::size_t LineReader::ReadSource(char* out, std::size_t size) {
  const std::size_t got = source_->Read(out, size);
  bytes_read_ += got;
  return got;
}

// Up to `size` bytes of the text as the lines are cut from it; 0 at its end.
std::size_t LineReader::ReadSome(char* out, std::size_t size) {
  if (!utf16_) return ReadSource(out, size);
  Utf16Stage& w = *utf16_;
  while (w.narrow_at == w.narrow.size() && !w.source_done) {
    const std::size_t old = w.wide.size();
    w.wide.resize(old + rules_.block_bytes);
    const std::size_t got = ReadSource(w.wide.data() + old, rules_.block_bytes);
    w.wide.resize(old + got);
    w.source_done = got == 0;
    const std::size_t cut =
        w.source_done ? w.wide.size() : CompleteUtf16Prefix(w.wide, w.big_endian);
    w.narrow = DecodeUtf16(std::string_view(w.wide).substr(0, cut), w.big_endian);
    w.narrow_at = 0;
    w.wide.erase(0, cut);
  }
  const std::size_t n = std::min(size, w.narrow.size() - w.narrow_at);
  std::memcpy(out, w.narrow.data() + w.narrow_at, n);
  w.narrow_at += n;
  return n;
}

// Room for a line longer than the buffer: twice the room, up to the longest
// line with its longest end, CR CR LF. Next refuses a line before the buffer
// would have to grow past that.
void LineReader::Grow() {
  const std::size_t most = rules_.max_line_bytes + 3;
  const std::size_t larger_capacity = std::min(std::max(capacity_ * 2, rules_.block_bytes), most);
  auto larger = std::make_unique_for_overwrite<char[]>(larger_capacity);
  std::memcpy(larger.get(), buffer_.get(), end_);
  buffer_ = std::move(larger);
  capacity_ = larger_capacity;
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
  if (end_ == capacity_) Grow();
  const std::size_t got = ReadSome(buffer_.get() + end_, capacity_ - end_);
  if (got == 0) {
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
  if (rules_.cr_cr_lf != CrCrLf::kOneLineEnd || data[at + 1] != '\r') return 1;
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
    if (stop - begin_ > rules_.max_line_bytes) break;
    if (stop < end_) {
      if (const std::size_t end_length = EndLength(stop)) {
        line = std::string_view(data + begin_, stop - begin_);
        static constexpr std::string_view kEnds[] = {"\n", "\r", "\r\n", "\r\r\n"};
        last_end_ = data[stop] == '\n' ? kEnds[0] : kEnds[end_length];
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
      last_end_ = {};
      begin_ = end_;
      ++line_number_;
      return true;
    }
  }
  throw UserError(Tr("{}: 行が {} バイトを超えています", LinePlace(name_, line_number_ + 1),
                     rules_.max_line_bytes));
}

std::string_view LineReader::Ahead() const {
  const char* data = buffer_.get();
  const void* lf = end_ > begin_ ? memrchr(data + begin_, '\n', end_ - begin_) : nullptr;
  if (!lf) return {};
  return {data + begin_,
          static_cast<std::size_t>(static_cast<const char*>(lf) - data) + 1 - begin_};
}

void LineReader::Skip(std::size_t bytes, std::size_t count) {
  begin_ += bytes;
  line_number_ += static_cast<long long>(count);
  lf_known_ = false;
}

bool LineReader::JumpTo(std::uint64_t offset, long long line_number) {
  if (utf16_) return false;
  const std::uint64_t next_line = bytes_read_ - (end_ - begin_);
  if (offset < next_line) return false;
  if (offset <= bytes_read_) {
    begin_ += static_cast<std::size_t>(offset - next_line);
  } else {
    if (!source_->Seek(offset)) return false;
    begin_ = end_ = 0;
    bytes_read_ = offset;
    at_eof_ = false;
  }
  line_number_ = line_number - 1;
  lf_known_ = false;
  return true;
}

double LineReader::Fraction() const {
  if (total_bytes_ == 0) return at_eof_ ? 1.0 : 0.0;
  return std::min(1.0, static_cast<double>(bytes_read_) / static_cast<double>(total_bytes_));
}

}  // namespace zelkov

#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "text/text_codec.h"

namespace zelkov {

// Where a LineReader gets its bytes: a file, or any source that hands them
// out in pieces. It is read once, from the start to the end, so a pipe
// serves as well as a file.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `size` bytes into `out` and returns how many it read; fewer
  // than asked for is fine, 0 means the end. Throws UserError on a read error.
  virtual std::size_t Read(char* out, std::size_t size) = 0;
  // How many bytes the source holds in all, or 0 when it cannot tell.
  virtual std::uint64_t Size() const { return 0; }
  // Moves to byte `offset` from the start, where the next Read begins.
  // Returns false when the source cannot move (a pipe).
  virtual bool Seek(std::uint64_t /*offset*/) { return false; }
};

// A file opened for reading, closed when the source goes away. Throws
// UserError "<path>: <reason>" when it cannot be opened.
std::unique_ptr<ByteSource> OpenFileBytes(const std::string& path);

// What CR CR LF means. The data editor splits a text at every CR LF, LF or
// CR, so there it is a line ended by CR and then an empty line. A terrain
// file takes it as one line end: it is what a CR LF file holds after one more
// text-mode copy, and its lines must keep their numbers.
enum class CrCrLf { kCrThenCrLf, kOneLineEnd };

struct LineRules {
  // The longest line accepted, without its end; a longer one is refused.
  std::size_t max_line_bytes;
  CrCrLf cr_cr_lf;
  // The size of the first buffer and of the reads that fill it; the buffer
  // grows for a longer line, up to the longest line and its end.
  std::size_t block_bytes = std::size_t{1} << 20;
};

// Reads a text line by line through one buffer that does not grow with the
// file. A line ends at LF, CR LF or a CR alone, and at CR CR LF as the rules
// say; a final line without an end counts, and an end at the very end does
// not start another, empty line. A byte-order mark selects the encoding: a
// UTF-8 one is skipped, and UTF-16 is decoded to UTF-8 as it is read, so the
// lines are UTF-8 or, without a mark, the bytes as the file holds them.
class LineReader {
 public:
  // Throw UserError "<path>: <reason>" when the file cannot be opened or
  // read; `name` stands for the source in messages.
  LineReader(const std::string& path, const LineRules& rules);
  LineReader(std::unique_ptr<ByteSource> source, std::string name, const LineRules& rules);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line without its end. The view stays valid until the next
  // call. Returns false at the end of the text. Throws UserError on a read
  // error and "<name> の <n> 行目: 行が <max> バイトを超えています" on a line
  // longer than the rules allow.
  bool Next(std::string_view& line);

  // The lines ahead as they lie in the buffer: from the next line up to and
  // with the last LF read, or empty when no LF has been read beyond the next
  // line's start. Reads nothing. A line in it that holds no CR is the line
  // Next would return, but may be up to two bytes longer than the rules
  // allow: the caller keeps to them.
  std::string_view Ahead() const;
  // Takes `count` lines of `bytes` bytes from the start of Ahead(), each
  // ended by its LF, as `count` calls of Next would.
  void Skip(std::size_t bytes, std::size_t count);

  // Goes on at the line that starts at byte `offset` of the source (its
  // byte-order mark counted), which the caller knows to be line
  // `line_number`: the lines before it are passed over unread. Only forward,
  // and not in a UTF-16 text. Returns false, and moves nothing, when it cannot
  // go there; reading on then gives every line.
  bool JumpTo(std::uint64_t offset, long long line_number);

  // The end of the line Next returned last: "\n", "\r\n", "\r" or "\r\r\n",
  // or empty for a last line without one.
  std::string_view LastLineEnd() const { return last_end_; }

  // Number of the line last returned, counting from 1.
  long long LineNumber() const { return line_number_; }
  const std::string& Path() const { return name_; }
  const LineRules& Rules() const { return rules_; }
  // The byte-order mark's encoding; kUtf8 for a text without one.
  TextEncoding Encoding() const { return encoding_; }
  // By the bytes read from the source, a block ahead of the lines handed
  // out, from 0 to 1; a source that cannot tell its size gives 0 until its
  // end.
  double Fraction() const;

 private:
  struct Utf16Stage;

  void ReadMark();
  bool Fill();
  void Grow();
  std::size_t ReadSome(char* out, std::size_t size);
  std::size_t ReadSource(char* out, std::size_t size);
  std::size_t EndLength(std::size_t at) const;

  std::string name_;
  std::unique_ptr<ByteSource> source_;
  LineRules rules_;
  TextEncoding encoding_ = TextEncoding::kUtf8;
  std::unique_ptr<Utf16Stage> utf16_;  // only for a UTF-16 text
  std::uint64_t total_bytes_ = 0;      // 0 when the source cannot tell
  std::uint64_t bytes_read_ = 0;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;  // of buffer_
  std::size_t begin_ = 0;     // first unread byte
  std::size_t end_ = 0;       // one past the last byte read into the buffer
  bool at_eof_ = false;
  long long line_number_ = 0;
  std::string_view last_end_;
  std::size_t lf_at_ = 0;  // the next LF at or after the last search, or end_ for none
  bool lf_known_ = false;
};

}  // namespace zelkov

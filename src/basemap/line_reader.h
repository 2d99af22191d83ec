#pragma once
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace zelkov {

// Reads a text file line by line through one fixed block buffer, so memory
// stays constant whatever the file's size. A line ends at LF, CR LF, CR CR LF
// (what a second conversion of CR LF leaves) or a CR alone; a final line
// without an end counts, and an end at the very end of the file does not
// start another, empty line. A UTF-8 byte-order mark is skipped; a file that
// starts with a UTF-16 one is refused. The file is closed when the reader
// goes away.
class LineReader {
 public:
  // The longest line accepted, without its end; a longer one is refused.
  static constexpr std::size_t kMaxLineLength = std::size_t{1} << 20;
  // Room for the longest line with its longest end, CR CR LF; files are read
  // in blocks of up to this size.
  static constexpr std::size_t kBufferSize = kMaxLineLength + 3;

  // Throws UserError "<path>: <reason>" when the file cannot be opened or
  // holds UTF-16.
  explicit LineReader(const std::string& path);
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line without its end. The view stays valid until the next call
  // that returns true. Returns false at the end of the file. Throws UserError on a read error and
  // on a line longer than kMaxLineLength.
  bool Next(std::string_view& line);

  // Number of the line last returned, counting from 1.
  long long LineNumber() const { return line_number_; }
  const std::string& Path() const { return path_; }

 private:
  bool Fill();
  std::size_t EndLength(std::size_t at) const;

  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::string path_;
  std::unique_ptr<std::FILE, Closer> file_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = kBufferSize;  // of buffer_
  std::size_t begin_ = 0;               // first unread byte
  std::size_t end_ = 0;                 // one past the last byte read from the file
  bool at_eof_ = false;
  long long line_number_ = 0;
  std::size_t lf_at_ = 0;  // the next LF at or after the last search, or end_ for none
  bool lf_known_ = false;
};

}  // namespace zelkov

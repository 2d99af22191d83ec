#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_codec.h"

namespace zelkov {

// The lines of a data text, handed to a plotting run one at a time.
class LineSource {
 public:
  virtual ~LineSource() = default;
  // The next line (without its end), or false at the end of the text. The
  // view is valid until the next call.
  virtual bool Next(std::string_view& line) = 0;
};

// The lines the data editor holds.
class EditorLines : public LineSource {
 public:
  explicit EditorLines(const std::vector<std::string>& lines) : lines_(lines) {}
  bool Next(std::string_view& line) override {
    if (next_ >= lines_.size()) return false;
    line = lines_[next_++];
    return true;
  }

 private:
  const std::vector<std::string>& lines_;
  std::size_t next_ = 0;
};

// The lines of a data file read straight from the disk in blocks, decoded
// with the loading rules of the editor (a byte-order mark, else valid UTF-8,
// else CP932), in memory that does not grow with the file. Without a mark
// the file is read twice: once to see whether it is valid UTF-8 as a whole.
// A line longer than kMaxLineBytes is refused naming the file and line.
class DataFileLines : public LineSource {
 public:
  static constexpr std::size_t kMaxLineBytes = std::size_t{64} << 20;

  explicit DataFileLines(const std::string& path, std::size_t block_bytes = std::size_t{1} << 20);
  ~DataFileLines() override;
  DataFileLines(const DataFileLines&) = delete;
  DataFileLines& operator=(const DataFileLines&) = delete;

  bool Next(std::string_view& line) override;
  TextEncoding Encoding() const { return encoding_; }

 private:
  bool ReadBlock();
  bool WholeFileIsUtf8();
  std::size_t LastLineEnd() const;
  [[noreturn]] void Fail(const std::string& reason) const;

  std::string path_;
  std::FILE* file_ = nullptr;
  std::size_t block_bytes_;
  long body_start_ = 0;  // just after the byte-order mark
  TextEncoding encoding_ = TextEncoding::kUtf8;
  std::string pending_;             // bytes read and not yet decoded
  std::vector<std::string> lines_;  // the decoded lines of the last chunk
  std::size_t next_ = 0;
  std::size_t lines_before_ = 0;  // lines handed out from earlier chunks
  bool eof_ = false;
};

}  // namespace zelkov

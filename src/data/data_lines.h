#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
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
  // The index in the whole text of the line last handed out, `read` being
  // how many lines were handed out before it; a source that hands out part
  // of a text names the lines' own places.
  virtual std::size_t SourceIndex(std::size_t read) const { return read; }
  // Roughly how much of the text has been handed out, from 0 to 1; 0 from a
  // source that cannot tell.
  virtual double Fraction() const { return 0.0; }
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
  double Fraction() const override {
    return lines_.empty() ? 1.0 : static_cast<double>(next_) / static_cast<double>(lines_.size());
  }

 private:
  const std::vector<std::string>& lines_;
  std::size_t next_ = 0;
};

// Where a DataFileLines gets its bytes from: a file, or any source that hands
// them out in pieces. It is read once, from the start to the end, so a pipe
// serves as well as a file.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `size` bytes into `out` and returns how many it read; fewer
  // than asked for is fine, 0 means the end. Throws UserError on a read error.
  virtual std::size_t Read(char* out, std::size_t size) = 0;
  // How many bytes the source holds in all, or 0 when it cannot tell.
  virtual std::uint64_t Size() const { return 0; }
};

// The lines of a data file read straight from the disk in blocks, decoded
// with the loading rules of the editor (a byte-order mark, else each line
// valid UTF-8 or CP932), in one pass and in memory that does not grow with
// the file. A line longer than kMaxLineBytes is refused naming the file and
// line.
class DataFileLines : public LineSource {
 public:
  static constexpr std::size_t kMaxLineBytes = std::size_t{64} << 20;

  explicit DataFileLines(const std::string& path, std::size_t block_bytes = std::size_t{1} << 20);
  // The same over any source of bytes; `name` stands for the file in messages.
  DataFileLines(std::unique_ptr<ByteSource> source, const std::string& name,
                std::size_t block_bytes);
  DataFileLines(const DataFileLines&) = delete;
  DataFileLines& operator=(const DataFileLines&) = delete;

  bool Next(std::string_view& line) override;
  // By the bytes read from the file, a block ahead of the lines handed out.
  double Fraction() const override;
  // The byte-order mark's encoding; kUtf8 for a file without one, whose
  // lines are decoded one by one.
  TextEncoding Encoding() const { return encoding_; }

 private:
  bool ReadBlock();
  std::size_t LastLineEnd(std::size_t known) const;
  std::size_t ReadFull(char* out, std::size_t size);
  [[noreturn]] void Fail(const std::string& reason) const;

  std::string path_;
  std::unique_ptr<ByteSource> source_;
  std::size_t block_bytes_;
  std::uint64_t total_bytes_ = 0;  // 0 when the source cannot tell
  std::uint64_t bytes_read_ = 0;
  TextEncoding encoding_ = TextEncoding::kUtf8;
  std::string pending_;             // bytes read and not yet decoded
  std::vector<std::string> lines_;  // the decoded lines of the last chunk
  std::size_t next_ = 0;
  std::size_t lines_before_ = 0;  // lines handed out from earlier chunks
  bool eof_ = false;
};

}  // namespace zelkov

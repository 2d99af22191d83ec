#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/line_reader.h"
#include "text/text_codec.h"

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

  // Lines in bulk, from a source that can hand them out so: the text ahead
  // from the next line on, up to and with an LF, as it was read. A line in
  // it that holds only ASCII bytes other than CR, and is at most
  // kMaxAheadLine bytes long, is the line Next would hand out; such lines
  // are numbered on from the last line handed out. Empty from a source that
  // cannot, and now and then from one that can. Valid until the next call.
  static constexpr std::size_t kMaxAheadLine = std::size_t{1} << 16;
  virtual std::string_view Ahead() { return {}; }
  // Takes the first `count` lines, `bytes` bytes with their LFs, of what
  // Ahead showed, as `count` calls of Next would.
  virtual void Skip(std::size_t /*bytes*/, std::size_t /*count*/) {}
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

  bool Next(std::string_view& line) override;
  double Fraction() const override { return lines_.Fraction(); }
  // ASCII lines are valid UTF-8 and need no decoding, whatever the encoding.
  std::string_view Ahead() override { return lines_.Ahead(); }
  void Skip(std::size_t bytes, std::size_t count) override { lines_.Skip(bytes, count); }
  // The byte-order mark's encoding; kUtf8 for a file without one, whose
  // lines are decoded one by one.
  TextEncoding Encoding() const { return lines_.Encoding(); }

 private:
  LineReader lines_;
  std::string decoded_;  // the last line, when it had to be decoded
};

}  // namespace zelkov

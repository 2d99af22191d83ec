#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/dwc_archive.h"
#include "data/table_text.h"
#include "model/text_lines.h"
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
  // The dialect of the table the lines are, where the source knows it (the
  // core file of an archive, whose meta.xml tells); null when the lines tell.
  virtual const TableDialect* Dialect() const { return nullptr; }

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

// The lines the data editor holds, handed out in bulk a block at a time.
class EditorLines : public LineSource {
 public:
  explicit EditorLines(const TextLines& lines) : lines_(lines) {}
  // Lines of the caller's own, copied.
  explicit EditorLines(const std::vector<std::string>& lines) : owned_(lines), lines_(owned_) {}
  EditorLines(TextLines&&) = delete;
  bool Next(std::string_view& line) override;
  double Fraction() const override {
    return lines_.empty() ? 1.0 : static_cast<double>(next_) / static_cast<double>(lines_.size());
  }
  std::string_view Ahead() override;
  void Skip(std::size_t bytes, std::size_t count) override;

 private:
  TextLines owned_;
  const TextLines& lines_;
  std::size_t next_ = 0;   // the next line
  std::size_t block_ = 0;  // the block that holds it
};

// The lines of a data file read straight from the disk in blocks, decoded
// with the loading rules of the editor (a byte-order mark, else each line
// valid UTF-8 or CP932), in one pass and in memory that does not grow with
// the file. A line longer than kMaxLineBytes is refused naming the file and
// line.
//
// A Darwin Core Archive (a zip file, whatever its name) is read as its core
// file: first a header row of the headings its meta.xml gives the columns,
// then the file's records, the lines meta.xml says are no records skipped;
// the lines keep their numbers in the core file.
class DataFileLines : public LineSource {
 public:
  static constexpr std::size_t kMaxLineBytes = std::size_t{64} << 20;

  explicit DataFileLines(const std::string& path, std::size_t block_bytes = std::size_t{1} << 20);
  // The same over any source of bytes; `name` stands for the file in messages.
  DataFileLines(std::unique_ptr<ByteSource> source, const std::string& name,
                std::size_t block_bytes);

  bool Next(std::string_view& line) override;
  std::size_t SourceIndex(std::size_t read) const override;
  double Fraction() const override { return lines_.Fraction(); }
  const TableDialect* Dialect() const override { return archive_ ? &archive_->dialect : nullptr; }
  // ASCII lines are valid UTF-8 and need no decoding, whatever the encoding.
  std::string_view Ahead() override { return archive_ ? std::string_view() : lines_.Ahead(); }
  void Skip(std::size_t bytes, std::size_t count) override { lines_.Skip(bytes, count); }
  // The byte-order mark's encoding; kUtf8 for a file without one, whose
  // lines are decoded one by one.
  TextEncoding Encoding() const { return lines_.Encoding(); }

 private:
  struct Opened {
    std::unique_ptr<ByteSource> bytes;
    std::string name;
    std::optional<ArchiveCore> archive;
  };
  static Opened Open(const std::string& path);
  DataFileLines(Opened opened, std::size_t block_bytes);

  std::optional<ArchiveCore> archive_;  // before lines_, which reads its core file
  LineReader lines_;
  std::string decoded_;  // the last line, when it had to be decoded
  std::string header_;   // an archive's header row, until it is handed out
  bool header_pending_ = false;
};

}  // namespace zelkov

/*
 * Hands out the lines of a data text one at a time, from lines held in memory or from a byte
 * source read in blocks. EditorLines walks its blocks by a running line index. DataFileLines
 * passes on what its LineReader yields and decodes a line only when its bytes need it. For an
 * archive, the constructor builds a header row, which the first Next call hands out while dropping
 * the core file's own header lines.
 */
#include "data/data_lines.h"

#include <utility>

#include "text/catalogue.h"
#include "text/utf8_text.h"

namespace zelkov {
namespace {

LineRules DataFileRules(std::size_t block_bytes) {
  return {DataFileLines::kMaxLineBytes, CrCrLf::kCrThenCrLf, block_bytes};
}

}  // namespace

DataFileLines::Opened DataFileLines::Open(const std::string& path) {
  if (!IsZipArchive(path)) return {OpenFileBytes(path), path, std::nullopt};
  ArchiveCore core;
  std::unique_ptr<ByteSource> bytes = OpenArchiveCore(path, core);
  return {std::move(bytes), Tr("{} の {}", path, core.location), std::move(core)};
}

bool EditorLines::Next(std::string_view& line) {
  if (next_ >= lines_.size()) return false;
  while (next_ >= lines_.BlockFirstLine(block_) + lines_.BlockLineCount(block_)) ++block_;
  const std::size_t i = next_ - lines_.BlockFirstLine(block_);
  const std::string_view text = lines_.BlockText(block_);
  const std::size_t start = lines_.LineStart(block_, i);
  const std::size_t end =
      i + 1 < lines_.BlockLineCount(block_) ? lines_.LineStart(block_, i + 1) : text.size();
  line = text.substr(start, end - 1 - start);
  ++next_;
  return true;
}

std::string_view EditorLines::Ahead() {
  if (next_ >= lines_.size()) return {};
  while (next_ >= lines_.BlockFirstLine(block_) + lines_.BlockLineCount(block_)) ++block_;
  const std::size_t start = lines_.LineStart(block_, next_ - lines_.BlockFirstLine(block_));
  return lines_.BlockText(block_).substr(start);
}

// block_ stays behind here; the loops in Next and Ahead only move it forward, so next_ must never
// go back.
void EditorLines::Skip(std::size_t /*bytes*/, std::size_t count) { next_ += count; }

DataFileLines::DataFileLines(const std::string& path, std::size_t block_bytes)
    : DataFileLines(Open(path), block_bytes) {}

DataFileLines::DataFileLines(Opened opened, std::size_t block_bytes)
    : archive_(std::move(opened.archive)),
      lines_(std::move(opened.bytes), opened.name, DataFileRules(block_bytes)) {
  if (!archive_) return;
  const char separator[] = {archive_->dialect.delimiter, '\0'};
  for (std::size_t i = 0; i < archive_->headings.size(); ++i) {
    if (i > 0) header_ += separator;
    header_ += archive_->headings[i];
  }
  header_pending_ = true;
}

DataFileLines::DataFileLines(std::unique_ptr<ByteSource> source, const std::string& name,
                             std::size_t block_bytes)
    : lines_(std::move(source), name, DataFileRules(block_bytes)) {}

std::size_t DataFileLines::SourceIndex(std::size_t read) const {
  // An archive's header row stands in for the lines that are no records.
  if (!archive_ || read == 0) return read;
  // With 2 header lines, the first record has read 1 and gives 1 - 1 + 2 = 2, its zero-based place
  // in the core file.
  return read - 1 + archive_->header_lines;
}

bool DataFileLines::Next(std::string_view& line) {
  if (header_pending_) {
    header_pending_ = false;
    line = header_;
    for (std::size_t i = 0; i < archive_->header_lines; ++i) {
      std::string_view skipped;
      if (!lines_.Next(skipped)) break;
    }
    return true;
  }
  if (!lines_.Next(line)) return false;
  // Most lines are valid UTF-8 and go out as read. UTF-16 arrives decoded.
  if (lines_.Encoding() == TextEncoding::kUtf16Le || lines_.Encoding() == TextEncoding::kUtf16Be ||
      IsValidUtf8(line)) {
    return true;
  }
  // After a UTF-8 mark, invalid bytes are sanitized; without one, this line alone is taken as
  // CP932. decoded_ keeps the bytes alive for the view.
  decoded_ = lines_.Encoding() == TextEncoding::kUtf8Bom ? SanitizeUtf8(line)
                                                         : DecodeAs(line, TextEncoding::kCp932);
  line = decoded_;
  return true;
}

}  // namespace zelkov

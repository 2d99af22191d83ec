#include "data/data_lines.h"

#include <utility>

#include "text/utf8_text.h"

namespace zelkov {
namespace {

LineRules DataFileRules(std::size_t block_bytes) {
  return {DataFileLines::kMaxLineBytes, CrCrLf::kCrThenCrLf, block_bytes};
}

}  // namespace

DataFileLines::DataFileLines(const std::string& path, std::size_t block_bytes)
    : lines_(path, DataFileRules(block_bytes)) {}

DataFileLines::DataFileLines(std::unique_ptr<ByteSource> source, const std::string& name,
                             std::size_t block_bytes)
    : lines_(std::move(source), name, DataFileRules(block_bytes)) {}

bool DataFileLines::Next(std::string_view& line) {
  if (!lines_.Next(line)) return false;
  // Most lines are valid UTF-8 and go out as read. UTF-16 arrives decoded.
  if (lines_.Encoding() == TextEncoding::kUtf16Le || lines_.Encoding() == TextEncoding::kUtf16Be ||
      IsValidUtf8(line)) {
    return true;
  }
  decoded_ = lines_.Encoding() == TextEncoding::kUtf8Bom ? SanitizeUtf8(line)
                                                         : DecodeAs(line, TextEncoding::kCp932);
  line = decoded_;
  return true;
}

}  // namespace zelkov

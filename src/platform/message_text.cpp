/*
 * Builds pieces of error messages: a file-and-line place, and a bounded excerpt of a text. The
 * excerpt walks the text one UTF-8 sequence at a time, escaping ASCII control characters and
 * malformed bytes.
 */
#include "platform/message_text.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/text_codec.h"

namespace zelkov {
namespace {

// Length of the UTF-8 sequence a lead byte announces; 0 for a byte that
// cannot start one.
std::size_t SequenceLength(unsigned char c) {
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 0;
}

std::string Escape(unsigned char c) {
  switch (c) {
    case '\0':
      return "\\0";
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    default:
      return fmt::format("\\x{:02X}", c);
  }
}

}  // namespace

std::string LinePlace(std::string_view file, long long line) {
  return fmt::format("{} の {} 行目", file, line);
}

std::string MessageExcerpt(std::string_view text) {
  std::string out;
  out.reserve(std::min(text.size(), kMessageExcerptBytes) + 3);
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t length = SequenceLength(c);
    // A sequence cut short by the end of the text fails here too. Just its lead byte is escaped,
    // and the scan resumes at the next byte: E3 followed by "A" gives "\xE3A".
    if (length > 1 && !IsValidUtf8(text.substr(i, length))) length = 0;
    const std::string piece = length == 0 || (length == 1 && (c < 0x20 || c == 0x7F))
                                  ? Escape(c)
                                  : std::string(text.substr(i, length));
    // Tested before appending, so no character or escape is split; the ellipsis comes on top of
    // the limit.
    if (out.size() + piece.size() > kMessageExcerptBytes) return out + "…";
    out += piece;
    i += length == 0 ? 1 : length;
  }
  return out;
}

}  // namespace zelkov

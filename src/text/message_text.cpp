#include "text/message_text.h"

#include <fmt/format.h>

#include <algorithm>

#include "text/catalogue.h"
#include "text/text_codec.h"
#include "text/utf8_text.h"

namespace zelkov {
namespace {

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
  return Tr("{} の {} 行目", file, line);
}

std::string CannotReadTextMessage(std::string_view where, std::string_view text,
                                  std::string_view reason) {
  return Tr("{}「{}」を読めません: {}", where, MessageExcerpt(text), reason);
}

std::string MessageExcerpt(std::string_view text) {
  std::string out;
  out.reserve(std::min(text.size(), kMessageExcerptBytes) + 3);
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const Utf8Char ch = NextUtf8(text, i);
    // A byte that starts no valid character is shown alone, as are controls.
    const std::size_t length = ch.valid ? ch.next - i : 1;
    const std::string piece = !ch.valid || (length == 1 && (c < 0x20 || c == 0x7F))
                                  ? Escape(c)
                                  : std::string(text.substr(i, length));
    if (out.size() + piece.size() > kMessageExcerptBytes) return out + "…";
    out += piece;
    i += length;
  }
  return out;
}

std::string LineExcerpt(std::string_view bytes) {
  // Twice the excerpt's bytes decode to more than it shows, so a long line
  // is neither decoded whole nor left without its "…".
  return MessageExcerpt(DecodeLine(bytes.substr(0, 2 * kMessageExcerptBytes)));
}

}  // namespace zelkov

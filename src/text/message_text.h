#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace zelkov {

// The one form in which messages name a place in a file: "FILE の N 行目".
std::string LinePlace(std::string_view file, long long line);

// A user's text as a message quotes it. Control characters are shown as
// escapes ("\0", "\t", "\x1F") and bytes that are not UTF-8 as "\xNN", so a
// NUL or a stray byte can neither cut the message short nor hide. The result
// is whole up to kMessageExcerptBytes, otherwise cut there at a character
// boundary and ended with "…", so that a 10 MB line does not make a 10 MB
// message.
inline constexpr std::size_t kMessageExcerptBytes = 200;
std::string MessageExcerpt(std::string_view text);

// A line of a user's file as a message quotes it: decoded as the file's
// lines are (UTF-8 when valid, else CP932), then as MessageExcerpt.
std::string LineExcerpt(std::string_view bytes);

// "<where>「<text>」を読めません: <reason>", the one form of a message
// about a text of a file that cannot be read: `where` is a LinePlace (and
// maybe the column), the text is quoted as MessageExcerpt quotes it.
std::string CannotReadTextMessage(std::string_view where, std::string_view text,
                                  std::string_view reason);

}  // namespace zelkov

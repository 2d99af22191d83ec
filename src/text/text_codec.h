#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_file.h"
#include "text/utf8_text.h"

namespace zelkov {

// Text is UTF-8 inside the program; these convert at the file boundary.
enum class TextEncoding { kUtf8, kUtf8Bom, kUtf16Le, kUtf16Be, kCp932 };

struct DecodedText {
  std::string utf8;
  TextEncoding encoding;
  // A text without a mark whose lines are some UTF-8 and some CP932 is
  // kUtf8; these are then the decoded lines that were CP932, sorted, so that
  // a save can write them back as they came.
  std::vector<std::string> cp932_lines;
};

// A byte-order mark selects UTF-16 LE/BE or UTF-8. Without one the text is
// decoded line by line (DecodeLine); it is kCp932 when it has lines in CP932
// and none that are UTF-8 beyond ASCII, else kUtf8.
TextEncoding DetectEncoding(std::string_view bytes);

// One line without a mark: valid UTF-8 is UTF-8, anything else is CP932 (the
// Japanese Windows code page).
std::string DecodeLine(std::string_view bytes);
bool IsCp932Line(std::string_view bytes);

// The mark written at the start of a file in `encoding` (empty for kUtf8 and
// kCp932).
std::string_view ByteOrderMark(TextEncoding encoding);

// Decodes `bytes` as DetectEncoding finds them, without the mark; without a
// mark line by line. Never fails: whatever cannot be decoded becomes U+FFFD.
DecodedText DecodeText(std::string_view bytes);

// Decodes `body` (no mark) in the given encoding; kUtf8 and kUtf8Bom both
// mean plain UTF-8 here. Invalid sequences become U+FFFD.
std::string DecodeAs(std::string_view body, TextEncoding encoding);

// Decodes a text without a mark line by line (DecodeLine), line ends kept.
std::string DecodeByLines(std::string_view body);

// Encodes UTF-8 text into `encoding` including its byte-order mark, or
// nothing when the text holds a character the encoding cannot hold (only
// CP932 can lack one). What saves a file uses.
std::optional<std::string> EncodeExactly(std::string_view utf8, TextEncoding encoding);

// As EncodeExactly for text known to fit: a character CP932 cannot hold is
// written as "?".
std::string EncodeText(std::string_view utf8, TextEncoding encoding);

// Lines end at CR LF, LF or CR. A final line without an end counts; an end
// at the very end of the text does not start another, empty line.
std::vector<std::string> SplitLines(std::string_view utf8);

// Reads a whole file; throws UserError "<path>: <reason>" when it cannot.
std::string ReadFileBytes(const std::string& path);

}  // namespace zelkov

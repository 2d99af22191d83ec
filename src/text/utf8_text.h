#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace zelkov {

// UTF-8, the program's inner text form, and UTF-16 at the file boundary.
// Validation is strict: no overlong forms, no surrogates, nothing above
// U+10FFFF. Where invalid text is decoded anyway, each maximal invalid
// prefix of a sequence (at least one byte) becomes one U+FFFD, as the
// Unicode standard recommends, so that decoding always moves on.

inline constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";  // U+FFFD

inline bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool IsValidUtf8(std::string_view bytes);

// Length of the run of ASCII bytes starting at s[i].
std::size_t AsciiRun(std::string_view s, std::size_t i);

// The character starting at s[i] (i < s.size()) and the index after it; an
// invalid sequence is U+FFFD up to the end of its maximal invalid prefix.
struct Utf8Char {
  char32_t cp;
  std::size_t next;
  bool valid;
};
Utf8Char NextUtf8(std::string_view s, std::size_t i);

// `s` with every invalid sequence replaced by U+FFFD as NextUtf8 steps.
std::string SanitizeUtf8(std::string_view s);

// Appends the UTF-8 bytes of the code point `cp`.
void AppendUtf8(std::string& out, char32_t cp);

// The longest prefix of `utf8` that is at most `max_bytes` long and does not
// end inside a multi-byte character.
std::string_view CutAtCharBoundary(std::string_view utf8, std::size_t max_bytes);

// The length of the longest prefix of a block of UTF-8 that does not end in
// a character the block has not completed: where a stream may cut a block.
std::size_t CompleteUtf8Prefix(std::string_view bytes);

// The length of the longest prefix of a block of UTF-16 that splits neither
// a unit nor a surrogate pair: where a stream may cut a block.
std::size_t CompleteUtf16Prefix(std::string_view bytes, bool big_endian);

// UTF-16 in either byte order, without a mark. Encoding replaces invalid
// UTF-8 as SanitizeUtf8 does; decoding gives U+FFFD for an unpaired
// surrogate and for half a unit at the end.
std::string EncodeUtf16(std::string_view utf8, bool big_endian);
std::string DecodeUtf16(std::string_view bytes, bool big_endian);

}  // namespace zelkov

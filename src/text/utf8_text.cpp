#include "text/utf8_text.h"

#include <utf8.h>

#include <cstdint>
#include <cstring>
#include <iterator>

namespace zelkov {
namespace {

// Length of the valid sequence at s[i], or 0 when it is invalid; then `bad`
// is the length of its maximal invalid prefix.
std::size_t SequenceAt(std::string_view s, std::size_t i, std::size_t& bad) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return 1;
  std::size_t length;
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) lo = 0xA0;  // overlong
    if (b0 == 0xED) hi = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) lo = 0x90;  // overlong
    if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    bad = 1;
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (i + k >= s.size()) {
      bad = k;
      return 0;
    }
    const auto c = static_cast<unsigned char>(s[i + k]);
    if (k == 1 ? (c < lo || c > hi) : !IsUtf8Continuation(s[i + k])) {
      bad = k;
      return 0;
    }
  }
  return length;
}

}  // namespace

std::size_t AsciiRun(std::string_view s, std::size_t i) {
  // Eight bytes at a time while no byte has its high bit set.
  const std::size_t start = i;
  while (i + 8 <= s.size()) {
    std::uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    if (word & 0x8080808080808080ULL) break;
    i += 8;
  }
  // Fewer than eight left: the last eight bytes as one word, overlapping
  // some already seen, so that a short line takes two words.
  if (i + 8 > s.size() && i < s.size() && s.size() >= 8) {
    std::uint64_t word;
    std::memcpy(&word, s.data() + s.size() - 8, 8);
    if (!(word & 0x8080808080808080ULL)) return s.size() - start;
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i - start;
}

bool IsValidUtf8(std::string_view bytes) {
  // The same check as utfcpp's, in one pass with ASCII runs skipped a word at
  // a time: data files are validated whole before they are read.
  std::size_t i = 0;
  while (i < bytes.size()) {
    i += AsciiRun(bytes, i);
    if (i >= bytes.size()) break;
    std::size_t bad = 0;
    const std::size_t length = SequenceAt(bytes, i, bad);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

Utf8Char NextUtf8(std::string_view s, std::size_t i) {
  std::size_t bad = 0;
  const std::size_t length = SequenceAt(s, i, bad);
  if (length == 0) return {U'\uFFFD', i + bad, false};
  auto at = s.begin() + static_cast<std::ptrdiff_t>(i);
  return {utf8::unchecked::next(at), i + length, true};
}

std::string SanitizeUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0, run_start = 0;
  while (i < s.size()) {
    i += AsciiRun(s, i);
    if (i >= s.size()) break;
    std::size_t bad = 0;
    const std::size_t length = SequenceAt(s, i, bad);
    if (length != 0) {
      i += length;
      continue;
    }
    out.append(s.substr(run_start, i - run_start));
    out += kReplacementUtf8;
    i += bad;
    run_start = i;
  }
  out.append(s.substr(run_start));
  return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
  // Through a small buffer: one append, not a push_back per byte.
  char bytes[4];
  const char* const end = utf8::unchecked::append(cp, bytes);
  out.append(bytes, static_cast<std::size_t>(end - bytes));
}

std::string_view CutAtCharBoundary(std::string_view utf8, std::size_t max_bytes) {
  if (utf8.size() <= max_bytes) return utf8;
  std::size_t end = max_bytes;
  while (end > 0 && IsUtf8Continuation(utf8[end])) --end;
  return utf8.substr(0, end);
}

std::size_t CompleteUtf8Prefix(std::string_view bytes) {
  const std::size_t n = bytes.size();
  for (std::size_t back = 1; back <= 4 && back <= n; ++back) {
    const auto c = static_cast<unsigned char>(bytes[n - back]);
    if (IsUtf8Continuation(bytes[n - back])) continue;  // look further back
    const std::size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
    return length > back ? n - back : n;
  }
  return n;
}

std::size_t CompleteUtf16Prefix(std::string_view bytes, bool big_endian) {
  const std::size_t whole = bytes.size() & ~std::size_t{1};
  if (whole == 0) return 0;
  const auto high_byte = static_cast<unsigned char>(bytes[whole - (big_endian ? 2 : 1)]);
  const bool high_surrogate = high_byte >= 0xD8 && high_byte <= 0xDB;
  return high_surrogate ? whole - 2 : whole;
}

std::string EncodeUtf16(std::string_view utf8, bool big_endian) {
  const std::u16string units =
      IsValidUtf8(utf8) ? utf8::utf8to16(utf8) : utf8::utf8to16(SanitizeUtf8(utf8));
  std::string out;
  out.reserve(units.size() * 2);
  for (const char16_t u : units) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += big_endian ? hi : lo;
    out += big_endian ? lo : hi;
  }
  return out;
}

std::string DecodeUtf16(std::string_view bytes, bool big_endian) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  const std::size_t units = bytes.size() / 2;
  const auto unit = [&](std::size_t k) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[2 * k]);
    const auto b = static_cast<unsigned char>(bytes[2 * k + 1]);
    return big_endian ? (a << 8) | b : (b << 8) | a;
  };
  for (std::size_t k = 0; k < units; ++k) {
    const char32_t u = unit(k);
    if (u < 0xD800 || u > 0xDFFF) {
      AppendUtf8(out, u);
    } else if (u <= 0xDBFF && k + 1 < units && unit(k + 1) >= 0xDC00 && unit(k + 1) <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (unit(k + 1) - 0xDC00));
      ++k;
    } else {
      out += kReplacementUtf8;  // unpaired surrogate
    }
  }
  if (bytes.size() % 2 != 0) out += kReplacementUtf8;  // half a unit at the end
  return out;
}

}  // namespace zelkov

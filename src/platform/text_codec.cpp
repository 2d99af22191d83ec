/*
 * Turns bytes in UTF-8, UTF-16 or CP932 into UTF-8 and back. DecodeText picks the encoding from a
 * byte order mark or, without one, from a look at each line, and then decodes line by line, so one
 * file may mix UTF-8 and CP932. SequenceAt is the judge of UTF-8 validity on which the checks, the
 * repair and the encoders rest. UTF-16 is converted by hand and CP932 through iconv. Bytes that
 * cannot be decoded become U+FFFD, and characters CP932 cannot hold become "?".
 */
#include "platform/text_codec.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <utility>

#include "platform/error.h"

namespace zelkov {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is
// invalid; then `bad` is the length of its maximal invalid prefix (>= 1), the
// unit that becomes one U+FFFD.
std::size_t SequenceAt(std::string_view s, std::size_t i, std::size_t* bad) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return 1;
  std::size_t length;
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
  // C0 and C1 could only start overlong forms, and F5 and above would pass U+10FFFF, so these and
  // stray continuation bytes fall to the last branch as one bad byte.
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
    *bad = 1;
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    // The text ends inside a character: E3 81 at the end gives a bad length of 2, so both bytes
    // share one U+FFFD.
    if (i + k >= s.size()) {
      *bad = k;
      return 0;
    }
    const auto c = static_cast<unsigned char>(s[i + k]);
    // Only the second byte has a narrowed range. In ED A0 80 the A0 is above 0x9F, so the bad
    // length is 1, and A0 and 80 are then judged, and replaced, one by one.
    const bool ok = k == 1 ? (c >= lo && c <= hi) : IsContinuation(c);
    if (!ok) {
      *bad = k;
      return 0;
    }
  }
  return length;
}

// Joins the payload bits of a sequence SequenceAt has accepted. It checks nothing itself, so
// `length` must be the value returned there. E3 81 82 gives 0x3000 + 0x40 + 0x02 = U+3042.
char32_t CodePointAt(std::string_view s, std::size_t i, std::size_t length) {
  const auto b = [&](std::size_t k) {
    return static_cast<char32_t>(static_cast<unsigned char>(s[i + k]));
  };
  switch (length) {
    case 1:
      return b(0);
    case 2:
      return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3:
      return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    default:
      return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
  }
}

// Length of the run of ASCII bytes starting at s[i], eight bytes at a time.
std::size_t AsciiRun(std::string_view s, std::size_t i) {
  const std::size_t start = i;
  while (i + 8 <= s.size()) {
    std::uint64_t word;
    // Copied because s.data() + i may not be aligned for a 64-bit read. Byte order does not
    // matter, as the mask tests the top bit of each byte alike.
    std::memcpy(&word, s.data() + i, 8);
    // A non-ASCII byte is somewhere in this word; the byte loop below finds where.
    if (word & 0x8080808080808080ULL) break;
    i += 8;
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i - start;
}

// Copies valid stretches in one piece: `run_start` marks the first byte not yet copied, and an
// invalid sequence flushes the run before it. The bytes 61 FF 62 give 61, then EF BF BD, then 62.
std::string SanitizeUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0, run_start = 0;
  while (i < s.size()) {
    i += AsciiRun(s, i);
    if (i >= s.size()) break;
    std::size_t bad = 0;
    const std::size_t length = SequenceAt(s, i, &bad);
    if (length != 0) {
      i += length;
      continue;
    }
    out.append(s.substr(run_start, i - run_start));
    out += kReplacement;
    i += bad;
    run_start = i;
  }
  out.append(s.substr(run_start));
  return out;
}

// Calls `emit(code_point)` for each character of UTF-8 text; invalid
// sequences give U+FFFD.
template <typename Emit>
void ForEachCodePoint(std::string_view s, Emit emit) {
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t bad = 0;
    const std::size_t length = SequenceAt(s, i, &bad);
    if (length == 0) {
      emit(U'\uFFFD');
      i += bad;
    } else {
      emit(CodePointAt(s, i, length));
      i += length;
    }
  }
}

std::string DecodeUtf16(std::string_view bytes, bool big_endian) {
  std::string out;
  // A two-byte unit grows to at most three bytes in UTF-8, hence half as much again; a surrogate
  // pair stays at four.
  out.reserve(bytes.size() + bytes.size() / 2);
  const std::size_t units = bytes.size() / 2;
  const auto unit = [&](std::size_t k) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[2 * k]);
    const auto b = static_cast<unsigned char>(bytes[2 * k + 1]);
    return big_endian ? (a << 8) | b : (b << 8) | a;
  };
  for (std::size_t k = 0; k < units; ++k) {
    const char32_t u = unit(k);
    // A high surrogate counts only with a low one right after it. A lone one costs a single
    // U+FFFD, and the next unit is looked at afresh.
    if (u < 0xD800 || u > 0xDFFF) {
      AppendUtf8(out, u);
    } else if (u <= 0xDBFF && k + 1 < units && unit(k + 1) >= 0xDC00 && unit(k + 1) <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600; the low unit is then skipped, or
      // it would be taken for an unpaired one.
      AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (unit(k + 1) - 0xDC00));
      ++k;
    } else {
      out += kReplacement;  // unpaired surrogate
    }
  }
  if (bytes.size() % 2 != 0) out += kReplacement;  // half a unit at the end
  return out;
}

// Writes no byte order mark, which EncodeText puts in front. No unpaired surrogate can come out,
// as SequenceAt rejects surrogates written in UTF-8.
std::string EncodeUtf16(std::string_view utf8, bool big_endian) {
  std::string out;
  out.reserve(utf8.size() * 2 + 2);
  const auto put = [&](char32_t u) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    if (big_endian) {
      out += hi;
      out += lo;
    } else {
      out += lo;
      out += hi;
    }
  };
  ForEachCodePoint(utf8, [&](char32_t cp) {
    if (cp < 0x10000) {
      put(cp);
    } else {
      // For U+1F600 the remainder is 0xF600; its upper bits 0x3D and low ten bits 0x200 give D83D
      // DE00.
      put(0xD800 + ((cp - 0x10000) >> 10));
      put(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
  });
  return out;
}

// Owns one iconv descriptor and closes it once, which is why copying is deleted.
class IconvHandle {
 public:
  IconvHandle(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    // iconv_open reports failure as -1, not null. The destructor does not run when the constructor
    // throws, so iconv_close never gets that value.
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw UserError(std::string("文字コード変換 ") + from + " → " + to + " を使えません");
  }
  ~IconvHandle() { iconv_close(cd_); }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// Runs iconv over the whole input, appending to `out`. At a sequence it
// cannot convert it asks `on_error(rest)` how many input bytes to skip and
// what to write in their place, then goes on from there.
template <typename OnError>
void ConvertWithIconv(const IconvHandle& cd, std::string_view in, std::string& out,
                      OnError on_error) {
  char buffer[1 << 16];
  char* in_ptr = const_cast<char*>(in.data());
  std::size_t in_left = in.size();
  while (in_left > 0) {
    char* out_ptr = buffer;
    std::size_t out_left = sizeof buffer;
    const std::size_t result = iconv(cd.get(), &in_ptr, &in_left, &out_ptr, &out_left);
    // iconv moves the pointers and counts even when it stops early, so what it did convert is kept
    // before the error is looked at.
    out.append(buffer, static_cast<std::size_t>(out_ptr - buffer));
    // A full buffer is no error: the input pointer already stands after the converted part, and
    // the next round goes on from there with the buffer empty.
    if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    // EILSEQ, or EINVAL for a sequence cut off at the end of the input.
    const auto [skip, replacement] = on_error(std::string_view(in_ptr, in_left));
    // `skip` must be at least 1 and at most the bytes left: zero would loop without end, and too
    // many would wrap `in_left` around.
    out += replacement;
    in_ptr += skip;
    in_left -= skip;
  }
}

// The gap from 0xA0 to 0xDF holds the half-width katakana, which are single bytes.
bool IsCp932Lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
// The range takes in ASCII letters, so a byte below 0x80 may be half of a character.
bool IsCp932Trail(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

std::string DecodeCp932(std::string_view bytes) {
  const IconvHandle cd("UTF-8", "CP932");
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  ConvertWithIconv(cd, bytes, out, [](std::string_view rest) {
    // A lead byte with a byte of the trail range is one (unmapped)
    // character; anything else drops a single byte, so a broken lead byte
    // cannot swallow the line end after it.
    const auto lead = static_cast<unsigned char>(rest[0]);
    const bool pair =
        IsCp932Lead(lead) && rest.size() >= 2 && IsCp932Trail(static_cast<unsigned char>(rest[1]));
    return std::pair<std::size_t, std::string_view>(pair ? 2 : 1, kReplacement);
  });
  return out;
}

// The text goes to iconv as wchar_t (UCS-4 in glibc) in blocks: from that form
// CP932 is a single conversion step, so a character it cannot hold costs one
// restart. From UTF-8 glibc would convert in two steps and re-read the input
// up to every failing character, which is quadratic.
std::string EncodeCp932(std::string_view utf8, bool* lossless = nullptr) {
  static_assert(sizeof(wchar_t) == 4, "wchar_t must hold UCS-4");
  const IconvHandle cd("CP932", "WCHAR_T");
  std::string out;
  out.reserve(utf8.size());
  constexpr std::size_t kBlock = 1 << 14;
  std::vector<wchar_t> block;
  block.reserve(kBlock);
  std::size_t i = 0;
  while (i < utf8.size()) {
    // Only whole characters enter a block, so the border between two blocks never cuts one.
    block.clear();
    for (; i < utf8.size() && block.size() < kBlock;) {
      std::size_t bad = 0;
      const std::size_t length = SequenceAt(utf8, i, &bad);
      // Invalid UTF-8 goes in as U+FFFD, which CP932 lacks, so it comes out as "?" and clears
      // `lossless` like any other character without a place there.
      block.push_back(length ? static_cast<wchar_t>(CodePointAt(utf8, i, length)) : L'\uFFFD');
      i += length ? length : bad;
    }
    const std::string_view units(reinterpret_cast<const char*>(block.data()),
                                 block.size() * sizeof(wchar_t));
    ConvertWithIconv(cd, units, out, [lossless](std::string_view) {
      // The flag is only ever cleared, so the caller must set it to true first.
      if (lossless) *lossless = false;
      return std::pair<std::size_t, std::string_view>(sizeof(wchar_t), "?");
    });
  }
  return out;
}

std::string ErrnoText(int error) { return std::strerror(error); }

// Calls fn with each line of a byte text without its end (CR LF, LF or CR).
// Neither UTF-8 nor CP932 uses these bytes inside a character.
template <typename Fn>
void ForEachLine(std::string_view text, Fn fn) {
  // Empty text gives no line, and a line end at the very end adds no empty one: "a\r\nb\n" gives
  // "a" and "b".
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      fn(text.substr(start));
      return;
    }
    fn(text.substr(start, end - start));
    start = end + 1;
    // Without this, CR LF would give an extra empty line.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
}

}  // namespace

// Does not check `cp`: a surrogate or a value above U+10FFFF would give invalid UTF-8. U+3042
// takes the third branch and gives E3 81 82.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// A mark settles the matter at once. Without one, the answer is CP932 only when some line is not
// valid UTF-8 and no line is valid UTF-8 with non-ASCII characters. ASCII lines count for neither
// side, so empty or pure ASCII input is kUtf8. A mix is kUtf8 too, and DecodeText then sorts it
// out by line.
TextEncoding DetectEncoding(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return TextEncoding::kUtf8Bom;
  if (bytes.starts_with("\xFF\xFE")) return TextEncoding::kUtf16Le;
  if (bytes.starts_with("\xFE\xFF")) return TextEncoding::kUtf16Be;
  bool cp932 = false;
  bool utf8 = false;
  ForEachLine(bytes, [&](std::string_view line) {
    if (IsCp932Line(line)) {
      cp932 = true;
    } else if (AsciiRun(line, 0) < line.size()) {
      utf8 = true;
    }
  });
  return cp932 && !utf8 ? TextEncoding::kCp932 : TextEncoding::kUtf8;
}

// Judged by exclusion, with no test that the bytes mean anything in CP932. Bytes valid in both
// count as UTF-8: C2 A9 is two half-width katakana in CP932, but is read as U+00A9.
bool IsCp932Line(std::string_view bytes) { return !IsValidUtf8(bytes); }

std::string DecodeLine(std::string_view bytes) {
  return IsCp932Line(bytes) ? DecodeCp932(bytes) : std::string(bytes);
}

std::string DecodeByLines(std::string_view body) {
  if (IsValidUtf8(body)) return std::string(body);
  std::string out;
  out.reserve(body.size() + body.size() / 2);
  std::size_t start = 0;
  ForEachLine(body, [&](std::string_view line) {
    // Lines arrive without their ends, so the place of each is found from its address; this needs
    // `line` to be a view into `body`. The bytes from `start` to `at` are then the untouched end
    // of the line before.
    const std::size_t at = static_cast<std::size_t>(line.data() - body.data());
    out.append(body.substr(start, at - start));  // the line end before it
    out += DecodeLine(line);
    start = at + line.size();
  });
  // The last line end, which no further line has brought along.
  out.append(body.substr(start));
  return out;
}

// Encodings without a mark give an empty view, so callers can strip or prepend the result without
// asking which encoding they have.
std::string_view ByteOrderMark(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf8Bom:
      return "\xEF\xBB\xBF";
    case TextEncoding::kUtf16Le:
      return "\xFF\xFE";
    case TextEncoding::kUtf16Be:
      return "\xFE\xFF";
    case TextEncoding::kUtf8:
    case TextEncoding::kCp932:
      break;
  }
  return {};
}

// `body` comes without its mark, which would otherwise be decoded as a character. One encoding
// holds for the whole body: unlike in DecodeByLines, invalid UTF-8 becomes U+FFFD and is not tried
// as CP932.
std::string DecodeAs(std::string_view body, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf8:
    case TextEncoding::kUtf8Bom:
      return IsValidUtf8(body) ? std::string(body) : SanitizeUtf8(body);
    case TextEncoding::kUtf16Le:
      return DecodeUtf16(body, false);
    case TextEncoding::kUtf16Be:
      return DecodeUtf16(body, true);
    case TextEncoding::kCp932:
      return DecodeCp932(body);
  }
  return std::string(body);
}

DecodedText DecodeText(std::string_view bytes) {
  const TextEncoding encoding = DetectEncoding(bytes);
  if (encoding != TextEncoding::kUtf8 && encoding != TextEncoding::kCp932) {
    return {DecodeAs(bytes.substr(ByteOrderMark(encoding).size()), encoding), encoding, {}};
  }
  DecodedText decoded{DecodeByLines(bytes), encoding, {}};
  // Only a mixed file fills this list; for one that is CP932 throughout, `encoding` already says
  // so.
  if (encoding == TextEncoding::kUtf8) {
    ForEachLine(bytes, [&](std::string_view line) {
      if (IsCp932Line(line)) decoded.cp932_lines.push_back(DecodeCp932(line));
    });
    // Sorted, so the order in the file is lost, but repeats stay: a line found twice is listed
    // twice.
    std::sort(decoded.cp932_lines.begin(), decoded.cp932_lines.end());
  }
  return decoded;
}

// Only CP932 is tested for loss. The other encodings go straight to EncodeText and never give
// nullopt.
std::optional<std::string> EncodeExactly(std::string_view utf8, TextEncoding encoding) {
  if (encoding != TextEncoding::kCp932) return EncodeText(utf8, encoding);
  bool lossless = true;
  std::string bytes = EncodeCp932(utf8, &lossless);
  if (!lossless) return std::nullopt;
  return bytes;
}

std::string EncodeText(std::string_view utf8, TextEncoding encoding) {
  std::string out(ByteOrderMark(encoding));
  switch (encoding) {
    case TextEncoding::kUtf8:
    case TextEncoding::kUtf8Bom:
      // Copied unchecked: invalid UTF-8 passes through here, while the UTF-16 and CP932 encoders
      // replace it.
      out.append(utf8);
      break;
    case TextEncoding::kUtf16Le:
      out += EncodeUtf16(utf8, false);
      break;
    case TextEncoding::kUtf16Be:
      out += EncodeUtf16(utf8, true);
      break;
    case TextEncoding::kCp932:
      out += EncodeCp932(utf8);
      break;
  }
  return out;
}

// Breaks lines as ForEachLine does, but returns copies that outlive the input. "a\n\nb" gives "a",
// "" and "b".
std::vector<std::string> SplitLines(std::string_view utf8) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < utf8.size()) {
    const std::size_t end = utf8.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(utf8.substr(start));
      break;
    }
    lines.emplace_back(utf8.substr(start, end - start));
    start = end + 1;
    if (utf8[end] == '\r' && start < utf8.size() && utf8[start] == '\n') ++start;
  }
  return lines;
}

bool IsValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    i += AsciiRun(bytes, i);
    if (i >= bytes.size()) break;
    std::size_t bad = 0;
    const std::size_t length = SequenceAt(bytes, i, &bad);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string_view CutAtCharBoundary(std::string_view utf8, std::size_t max_bytes) {
  // Also keeps `utf8[end]` below within the text.
  if (utf8.size() <= max_bytes) return utf8;
  // Looks at the first byte left out: a continuation byte means the cut is inside a character, so
  // it moves back to that character's start. For E3 81 82 E3 81 82 and a limit of 4 it steps from
  // 81 to E3 and keeps 3 bytes. The result is empty when the first character does not fit.
  std::size_t end = max_bytes;
  while (end > 0 && IsContinuation(static_cast<unsigned char>(utf8[end]))) --end;
  return utf8.substr(0, end);
}

std::string ReadFileBytes(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw UserError(path + ": " + ErrnoText(errno));
  struct stat st {};
  std::string data;
  // The size is only a first guess, as reading goes on until read returns 0. The extra byte leaves
  // room for that last read, so a file of the stated size needs no growth. Where no size is known,
  // 64 KiB is the start, never zero, which doubling could not enlarge.
  data.resize(::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1
                                                      : std::size_t{1} << 16);
  std::size_t length = 0;
  for (;;) {
    if (length == data.size()) data.resize(data.size() * 2);
    const ssize_t got = ::read(fd, data.data() + length, data.size() - length);
    if (got < 0) {
      if (errno == EINTR) continue;
      // Saved first, since close may change errno.
      const int error = errno;
      ::close(fd);
      throw UserError(path + ": " + ErrnoText(error));
    }
    if (got == 0) break;
    length += static_cast<std::size_t>(got);
  }
  ::close(fd);
  data.resize(length);
  return data;
}

}  // namespace zelkov

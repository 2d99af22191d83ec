#include "text/text_codec.h"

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
#include "text/catalogue.h"
#include "text/utf8_text.h"

namespace zelkov {
namespace {

class IconvHandle {
 public:
  IconvHandle(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw UserError(Tr("文字コード変換 {} → {} を使えません", from, to));
  }
  ~IconvHandle() { iconv_close(cd_); }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// Opening a conversion costs far more than converting a line, and callers
// convert line by line: each thread opens each direction once and keeps it.
const IconvHandle& Cp932ToUtf8() {
  thread_local const IconvHandle cd("UTF-8", "CP932");
  return cd;
}
const IconvHandle& WcharToCp932() {
  thread_local const IconvHandle cd("CP932", "WCHAR_T");
  return cd;
}

// Runs iconv over the whole input, appending to `out`. At a sequence it
// cannot convert it asks `on_error(rest)` how many input bytes to skip and
// what to write in their place, then goes on from there. The output goes
// straight into `out`, which keeps room for the rest of the input at up to
// four bytes a byte (at most 64 KiB at a time) and grows only when that room
// is used up: a text of many bad sequences costs one pass, not a clear of the
// room at each of them.
template <typename OnError>
void ConvertWithIconv(const IconvHandle& cd, std::string_view in, std::string& out,
                      OnError on_error) {
  // A kept descriptor starts each input in the initial state.
  iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
  char* in_ptr = const_cast<char*>(in.data());
  std::size_t in_left = in.size();
  std::size_t used = out.size();  // converted bytes; the rest of `out` is room
  const auto make_room = [&](std::size_t at_least) {
    if (out.size() - used >= at_least) return;
    const std::size_t room = std::min<std::size_t>(in_left * 4 + 16, std::size_t{1} << 16);
    out.resize(used + std::max(at_least, room));
  };
  while (in_left > 0) {
    make_room(16);
    char* out_ptr = out.data() + used;
    std::size_t out_left = out.size() - used;
    const std::size_t result = iconv(cd.get(), &in_ptr, &in_left, &out_ptr, &out_left);
    used = out.size() - out_left;
    if (result != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) {
      make_room(out_left + 16);
      continue;
    }
    // EILSEQ, or EINVAL for a sequence cut off at the end of the input.
    const auto [skip, replacement] = on_error(std::string_view(in_ptr, in_left));
    make_room(replacement.size());
    out.replace(used, replacement.size(), replacement);
    used += replacement.size();
    in_ptr += skip;
    in_left -= skip;
  }
  out.resize(used);
}

bool IsCp932Lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool IsCp932Trail(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

std::string DecodeCp932(std::string_view bytes) {
  const IconvHandle& cd = Cp932ToUtf8();
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  ConvertWithIconv(cd, bytes, out, [](std::string_view rest) {
    // A lead byte with a byte of the trail range is one (unmapped)
    // character; anything else drops a single byte, so a broken lead byte
    // cannot swallow the line end after it.
    const auto lead = static_cast<unsigned char>(rest[0]);
    const bool pair =
        IsCp932Lead(lead) && rest.size() >= 2 && IsCp932Trail(static_cast<unsigned char>(rest[1]));
    return std::pair<std::size_t, std::string_view>(pair ? 2 : 1, kReplacementUtf8);
  });
  return out;
}

// The text goes to iconv as wchar_t (UCS-4 in glibc) in blocks: from that form
// CP932 is a single conversion step, so a character it cannot hold costs one
// restart. From UTF-8 glibc would convert in two steps and re-read the input
// up to every failing character, which is quadratic.
std::string EncodeCp932(std::string_view utf8, bool* lossless = nullptr) {
  static_assert(sizeof(wchar_t) == 4, "wchar_t must hold UCS-4");
  const IconvHandle& cd = WcharToCp932();
  std::string out;
  out.reserve(utf8.size());
  constexpr std::size_t kBlock = 1 << 14;
  std::vector<wchar_t> block;
  block.reserve(std::min(kBlock, utf8.size()));
  std::size_t i = 0;
  while (i < utf8.size()) {
    block.clear();
    for (; i < utf8.size() && block.size() < kBlock;) {
      const Utf8Char ch = NextUtf8(utf8, i);
      block.push_back(static_cast<wchar_t>(ch.cp));
      i = ch.next;
    }
    const std::string_view units(reinterpret_cast<const char*>(block.data()),
                                 block.size() * sizeof(wchar_t));
    ConvertWithIconv(cd, units, out, [lossless](std::string_view) {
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
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      fn(text.substr(start));
      return;
    }
    fn(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
}

}  // namespace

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
    const std::size_t at = static_cast<std::size_t>(line.data() - body.data());
    out.append(body.substr(start, at - start));  // the line end before it
    out += DecodeLine(line);
    start = at + line.size();
  });
  out.append(body.substr(start));
  return out;
}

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
  if (encoding == TextEncoding::kUtf8) {
    ForEachLine(bytes, [&](std::string_view line) {
      if (IsCp932Line(line)) decoded.cp932_lines.push_back(DecodeCp932(line));
    });
    std::sort(decoded.cp932_lines.begin(), decoded.cp932_lines.end());
  }
  return decoded;
}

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

std::string ReadFileBytes(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw UserError(path + ": " + ErrnoText(errno));
  struct stat st {};
  std::string data;
  data.resize(::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1
                                                      : std::size_t{1} << 16);
  std::size_t length = 0;
  for (;;) {
    if (length == data.size()) data.resize(data.size() * 2);
    const ssize_t got = ::read(fd, data.data() + length, data.size() - length);
    if (got < 0) {
      if (errno == EINTR) continue;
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

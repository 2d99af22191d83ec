#include "text/ini_file.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/regular_file.h"
#include "text/ascii_text.h"
#include "text/number_conv.h"

namespace zelkov {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsQuoted(std::string_view v) { return v.size() >= 2 && v.front() == '"' && v.back() == '"'; }

// The text to put after "key=" so that reading it gives `value` back.
std::string StoredValue(std::string_view value) {
  std::string v(value);
  for (char& c : v)
    if (c == '\r' || c == '\n') c = ' ';
  const bool needs_quotes = !v.empty() && (IsBlank(v.front()) || IsBlank(v.back()) || IsQuoted(v));
  return needs_quotes ? '"' + v + '"' : v;
}

bool IsUtf16(TextEncoding encoding) {
  return encoding == TextEncoding::kUtf16Le || encoding == TextEncoding::kUtf16Be;
}

}  // namespace

IniFile::Line IniFile::MakeLine(std::string text, std::string end) {
  Line line;
  line.text = std::move(text);
  line.end = std::move(end);
  std::string_view t = Trim(line.text);
  if (t.starts_with('[')) {
    line.kind = Kind::kSection;
    t.remove_prefix(1);
    line.name = std::string(Trim(t.substr(0, t.find(']'))));
  } else if (!t.starts_with(';')) {
    const std::size_t eq = line.text.find('=');
    if (eq != std::string::npos) {
      std::string_view key = Trim(std::string_view(line.text).substr(0, eq));
      if (!key.empty()) {
        line.kind = Kind::kKey;
        line.name = std::string(key);
      }
    }
  }
  return line;
}

IniFile::IniFile(std::string path) : path_(std::move(path)) {
  std::error_code ec;
  if (path_.empty()) return;
  if (std::filesystem::status(path_, ec).type() == std::filesystem::file_type::not_found) return;
  Parse(ReadRegularFile(path_, kMaxFileBytes));
}

IniFile::IniFile(std::string path, std::string_view bytes) : path_(std::move(path)) {
  Parse(bytes);
}

void IniFile::Parse(std::string_view bytes) {
  encoding_ = DetectEncoding(bytes);
  std::string_view body = std::string_view(bytes).substr(ByteOrderMark(encoding_).size());
  // Byte-oriented encodings are split before decoding (neither UTF-8 nor
  // CP932 uses CR or LF inside a character), so that every line keeps its
  // exact bytes until it is written.
  const bool by_bytes = !IsUtf16(encoding_);
  std::string decoded;
  if (!by_bytes) {
    decoded = DecodeAs(body, encoding_);
    body = decoded;
  }
  bool end_style_known = false;
  std::size_t start = 0;
  while (start < body.size()) {
    std::size_t lf = body.find('\n', start);
    std::size_t next = lf == std::string_view::npos ? body.size() : lf + 1;
    std::size_t stop = lf == std::string_view::npos ? body.size() : lf;
    std::string end;
    if (lf != std::string_view::npos) {
      end = stop > start && body[stop - 1] == '\r' ? "\r\n" : "\n";
      stop -= end.size() - 1;
      if (!end_style_known) line_end_ = end;
      end_style_known = true;
    }
    std::string_view piece = body.substr(start, stop - start);
    if (by_bytes) {
      // Without a mark each line is UTF-8 or CP932 on its own.
      const bool marked = encoding_ == TextEncoding::kUtf8Bom;
      lines_.push_back(
          MakeLine(marked ? DecodeAs(piece, encoding_) : DecodeLine(piece), std::move(end)));
      lines_.back().raw = std::string(piece);
    } else {
      lines_.push_back(MakeLine(std::string(piece), std::move(end)));
    }
    if (lines_.back().kind == Kind::kSection) sections_.push_back(lines_.size() - 1);
    start = next;
  }
}

std::optional<IniFile::Range> IniFile::FindSection(std::string_view section) const {
  for (std::size_t s = 0; s < sections_.size(); ++s) {
    if (!EqualsIgnoringCase(lines_[sections_[s]].name, section)) continue;
    return Range{sections_[s], s + 1 < sections_.size() ? sections_[s + 1] : lines_.size()};
  }
  return std::nullopt;
}

std::optional<std::size_t> IniFile::FindKey(const Range& range, std::string_view key) const {
  for (std::size_t i = range.header + 1; i < range.end; ++i)
    if (lines_[i].kind == Kind::kKey && EqualsIgnoringCase(lines_[i].name, key)) return i;
  return std::nullopt;
}

std::optional<std::string_view> IniFile::FindValue(std::string_view section,
                                                   std::string_view key) const {
  const auto range = FindSection(section);
  if (!range) return std::nullopt;
  const auto index = FindKey(*range, key);
  if (!index) return std::nullopt;
  const std::string& text = lines_[*index].text;
  std::string_view value = Trim(std::string_view(text).substr(text.find('=') + 1));
  if (IsQuoted(value)) value = value.substr(1, value.size() - 2);
  return CutAtCharBoundary(value, kMaxValueBytes);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view default_value) const {
  return std::string(FindValue(section, key).value_or(default_value));
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int default_value) const {
  const auto value = FindValue(section, key);
  return value ? ParseInt(*value).value_or(default_value) : default_value;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool default_value) const {
  return ReadInteger(section, key, default_value ? 1 : 0) != 0;
}

double IniFile::ReadFloat(std::string_view section, std::string_view key,
                          double default_value) const {
  const auto value = FindValue(section, key);
  return value ? ParseFloat(*value).value_or(default_value) : default_value;
}

bool IniFile::KeyExists(std::string_view section, std::string_view key) const {
  return FindValue(section, key).has_value();
}

bool IniFile::SectionExists(std::string_view section) const {
  return FindSection(section).has_value();
}

void IniFile::Insert(std::size_t index, std::string text) {
  // A last line without an end gets one before anything follows it.
  if (index > 0 && lines_[index - 1].end.empty()) lines_[index - 1].end = line_end_;
  const auto at = lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index),
                                MakeLine(std::move(text), line_end_));
  auto later = std::lower_bound(sections_.begin(), sections_.end(), index);
  for (auto s = later; s != sections_.end(); ++s) ++*s;
  if (at->kind == Kind::kSection) sections_.insert(later, index);
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const std::string stored = StoredValue(value);
  const auto range = FindSection(section);
  if (!range) {
    if (!lines_.empty() && !Trim(lines_.back().text).empty()) Insert(lines_.size(), "");
    Insert(lines_.size(), "[" + std::string(section) + "]");
    Insert(lines_.size(), std::string(key) + "=" + stored);
    return;
  }
  if (const auto index = FindKey(*range, key)) {
    // Keep everything up to the value as it was: the key's spelling and the
    // blanks around "=".
    Line& line = lines_[*index];
    std::size_t value_start = line.text.find('=') + 1;
    while (value_start < line.text.size() && IsBlank(line.text[value_start])) ++value_start;
    std::string text = line.text.substr(0, value_start) + stored;
    // The same value keeps the line's bytes, whatever encoding they are in.
    if (text != line.text) line = MakeLine(std::move(text), std::move(line.end));
    return;
  }
  std::size_t at = range->header + 1;
  for (std::size_t i = at; i < range->end; ++i)
    if (lines_[i].kind == Kind::kKey) at = i + 1;
  Insert(at, std::string(key) + "=" + stored);
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void IniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
  WriteString(section, key, FloatToStr(value));
}

void IniFile::Save() const { WriteFileAtomically(path_, Bytes()); }

std::string IniFile::Bytes() const {
  std::string bytes;
  if (IsUtf16(encoding_)) {
    std::string text;
    for (const Line& line : lines_) text += line.text + line.end;
    bytes = EncodeText(text, encoding_);
  } else {
    const TextEncoding body_encoding =
        encoding_ == TextEncoding::kUtf8Bom ? TextEncoding::kUtf8 : encoding_;
    bytes = ByteOrderMark(encoding_);
    for (const Line& line : lines_) {
      // A changed line goes in the encoding of the file's other lines; one
      // that CP932 cannot hold is written in UTF-8, which reads back too.
      bytes += line.raw ? *line.raw : EncodeExactly(line.text, body_encoding).value_or(line.text);
      bytes += line.end;
    }
  }
  return bytes;
}

}  // namespace zelkov

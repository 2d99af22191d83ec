#include "data/data_text.h"

#include <algorithm>
#include <cstring>

#include "data/data_lines.h"
#include "platform/error.h"
#include "text/catalogue.h"
#include "text/line_reader.h"
#include "text/utf8_text.h"

namespace zelkov {
namespace {

// Lines between two looks at the clock of the progress meter.
constexpr std::size_t kLinesPerProgress = 16384;

class StringBytes : public ByteSource {
 public:
  explicit StringBytes(std::string_view bytes) : bytes_(bytes) {}
  std::size_t Read(char* out, std::size_t size) override {
    const std::size_t n = std::min(size, bytes_.size());
    if (n == 0) return 0;  // an empty view may have no data to copy from
    std::memcpy(out, bytes_.data(), n);
    bytes_.remove_prefix(n);
    return n;
  }

 private:
  std::string_view bytes_;
};

// ASCII without a CR: the line needs no decoding and ends where its LF or
// CR LF says.
bool IsPlainAscii(std::string_view line) {
  unsigned char any = 0;
  bool cr = false;
  for (const char c : line) {
    any |= static_cast<unsigned char>(c);
    cr |= c == '\r';
  }
  return any < 0x80 && !cr;
}

// A text read line by line into `loaded`: the lines decoded as LoadDataText
// says, the encoding, the first line end and whether the text ends with one.
// False when the meter was told to stop.
bool ReadText(LineReader& reader, DataEditor& loaded, ProgressMeter* meter) {
  TextLines lines;
  const TextEncoding mark = reader.Encoding();
  bool any_cp932 = false;
  bool any_utf8 = false;
  std::vector<std::size_t> cp932_at;
  std::string_view first_end;
  bool first_seen = false;
  bool final_end = false;
  // After lines that could not go in as they lie (not ASCII, or ended by a
  // CR alone), the buffer is looked at again only after twice as many lines
  // each time: looking costs a search of the whole buffer.
  std::size_t slow_lines = 0;
  std::size_t slow_run = 1;
  for (std::size_t next_report = 0;;) {
    if (meter && lines.size() >= next_report) {
      next_report = lines.size() + kLinesPerProgress;
      if (!meter->Update(reader.Fraction())) return false;
    }
    // Most lines are ASCII ended by LF or CR LF: they go in as they lie in
    // the reader's buffer.
    const std::string_view ahead = slow_lines == 0 ? reader.Ahead() : std::string_view();
    std::size_t taken = 0;
    std::size_t count = 0;
    while (taken < ahead.size() && count < kLinesPerProgress) {
      const std::size_t lf = ahead.find('\n', taken);
      const std::size_t end = lf > taken && ahead[lf - 1] == '\r' ? lf - 1 : lf;
      const std::string_view line = ahead.substr(taken, end - taken);
      if (!IsPlainAscii(line)) break;
      if (!first_seen) first_end = end < lf ? "\r\n" : "\n";
      first_seen = true;
      lines.push_back(line);
      taken = lf + 1;
      ++count;
    }
    if (count > 0) {
      reader.Skip(taken, count);
      final_end = true;
      slow_run = 1;
      continue;
    }
    if (slow_lines == 0) {
      slow_lines = slow_run;
      slow_run = std::min<std::size_t>(slow_run * 2, 1 << 16);
    }
    --slow_lines;
    std::string_view line;
    if (!reader.Next(line)) break;
    if (!first_seen) first_end = reader.LastLineEnd();
    first_seen = true;
    final_end = !reader.LastLineEnd().empty();
    if (mark == TextEncoding::kUtf16Le || mark == TextEncoding::kUtf16Be) {
      lines.push_back(line);  // decoded as it was read
    } else if (IsValidUtf8(line)) {
      any_utf8 = any_utf8 || AsciiRun(line, 0) < line.size();
      lines.push_back(line);
    } else if (mark == TextEncoding::kUtf8Bom) {
      lines.push_back(SanitizeUtf8(line));
    } else {
      any_cp932 = true;
      cp932_at.push_back(lines.size());
      lines.push_back(DecodeAs(line, TextEncoding::kCp932));
    }
  }
  loaded.Encoding = mark != TextEncoding::kUtf8 ? mark
                    : any_cp932 && !any_utf8    ? TextEncoding::kCp932
                                                : TextEncoding::kUtf8;
  loaded.Cp932Lines.clear();
  if (loaded.Encoding == TextEncoding::kUtf8) {
    for (const std::size_t i : cp932_at) loaded.Cp932Lines.emplace_back(lines[i]);
    std::sort(loaded.Cp932Lines.begin(), loaded.Cp932Lines.end());
  }
  // A text without any line end gets CR LF, which every reader of the
  // format accepts.
  loaded.LineEnd = first_end.empty() ? "\r\n" : std::string(first_end);
  loaded.FinalLineEnd = final_end || lines.empty();
  loaded.Lines = std::move(lines);
  loaded.Modified = false;
  return true;
}

LineRules EditorRules() { return {DataFileLines::kMaxLineBytes, CrCrLf::kCrThenCrLf}; }

// The loaded text takes the place of the editor's; the window's own state
// (shown, holding text) stays.
void TakeText(DataEditor& editor, DataEditor&& loaded) {
  editor.Lines = std::move(loaded.Lines);
  editor.Encoding = loaded.Encoding;
  editor.Cp932Lines = std::move(loaded.Cp932Lines);
  editor.LineEnd = std::move(loaded.LineEnd);
  editor.FinalLineEnd = loaded.FinalLineEnd;
  editor.Modified = false;
}

}  // namespace

void LoadDataText(DataEditor& editor, std::string_view bytes) {
  LineReader reader(std::make_unique<StringBytes>(bytes), "", EditorRules());
  DataEditor loaded;
  ReadText(reader, loaded, nullptr);
  TakeText(editor, std::move(loaded));
}

bool LoadDataFile(DataEditor& editor, const std::string& path, ProgressMeter* meter) {
  DataEditor loaded;
  try {
    LineReader reader(path, EditorRules());
    if (!ReadText(reader, loaded, meter)) return false;
  } catch (const UserError& e) {
    throw UserError(CannotReadMessage(Translated("分布データファイル")) + ": " + e.what());
  }
  TakeText(editor, std::move(loaded));
  editor.LoadedFrom = path;
  ++editor.Loads;
  return true;
}

std::string DataFileBytes(const DataEditor& editor, bool* as_utf8) {
  if (as_utf8) *as_utf8 = false;
  const TextLines& lines = editor.Lines;
  std::size_t size = 0;
  for (std::size_t k = 0; k < lines.BlockCount(); ++k) {
    size += lines.BlockText(k).size() + lines.BlockLineCount(k) * editor.LineEnd.size();
  }
  const auto& cp932 = editor.Cp932Lines;
  std::string text;
  text.reserve(size);
  if (editor.LineEnd == "\n" && cp932.empty()) {
    // The blocks hold the lines as a file with LF ends does.
    for (std::size_t k = 0; k < lines.BlockCount(); ++k) text += lines.BlockText(k);
    if (!editor.FinalLineEnd && !text.empty()) text.pop_back();
  } else {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) text += editor.LineEnd;
      const std::string_view line = lines[i];
      // A line of a mixed file goes back in CP932 when it came in CP932.
      const bool was_cp932 = !cp932.empty() && std::binary_search(cp932.begin(), cp932.end(), line);
      const std::optional<std::string> bytes =
          was_cp932 ? EncodeExactly(line, TextEncoding::kCp932) : std::nullopt;
      text += bytes ? std::string_view(*bytes) : line;
    }
    if (editor.FinalLineEnd && !lines.empty()) text += editor.LineEnd;
  }
  if (!cp932.empty()) return text;
  const TextEncoding encoding = editor.Encoding.value_or(TextEncoding::kUtf8);
  if (std::optional<std::string> bytes = EncodeExactly(text, encoding)) return *std::move(bytes);
  if (as_utf8) *as_utf8 = true;
  return text;
}

bool SaveDataFile(const DataEditor& editor, const std::string& path) {
  bool as_utf8 = false;
  WriteFileAtomically(path, DataFileBytes(editor, &as_utf8));
  return as_utf8;
}

}  // namespace zelkov

#include "data/data_text.h"

#include <algorithm>

#include "platform/error.h"

namespace zelkov {
namespace {

// The first line end of the text and whether the text ends with one.
struct LineEndStyle {
  std::string_view end;
  bool final_end;
};

// A text without any line end gets CR LF, which every reader of the format
// accepts.
LineEndStyle FindLineEnds(std::string_view text) {
  const std::size_t at = text.find_first_of("\r\n");
  std::string_view end = "\r\n";
  if (at != std::string_view::npos) {
    if (text[at] == '\n') {
      end = "\n";
    } else {
      end = at + 1 < text.size() && text[at + 1] == '\n' ? "\r\n" : "\r";
    }
  }
  const bool final_end = !text.empty() && (text.back() == '\n' || text.back() == '\r');
  return {end, final_end};
}

}  // namespace

void LoadDataText(DataEditor& editor, std::string_view bytes) {
  DecodedText decoded = DecodeText(bytes);
  const LineEndStyle style = FindLineEnds(decoded.utf8);
  editor.LineEnd = std::string(style.end);
  editor.FinalLineEnd = style.final_end || decoded.utf8.empty();
  editor.Lines = SplitLines(decoded.utf8);
  editor.Encoding = decoded.encoding;
  editor.Cp932Lines = std::move(decoded.cp932_lines);
  editor.Modified = false;
}

void LoadDataFile(DataEditor& editor, const std::string& path) {
  std::string bytes;
  try {
    bytes = ReadFileBytes(path);
  } catch (const UserError& e) {
    throw UserError(CannotReadMessage("分布データファイル") + ": " + e.what());
  }
  LoadDataText(editor, bytes);
}

std::string DataFileBytes(const DataEditor& editor, bool* as_utf8) {
  if (as_utf8) *as_utf8 = false;
  std::size_t size = 0;
  for (const std::string& line : editor.Lines) size += line.size() + editor.LineEnd.size();
  const auto& cp932 = editor.Cp932Lines;
  auto was_cp932 = [&cp932](const std::string& line) {
    return !cp932.empty() && std::binary_search(cp932.begin(), cp932.end(), line);
  };
  std::string text;
  text.reserve(size);
  for (std::size_t i = 0; i < editor.Lines.size(); ++i) {
    if (i > 0) text += editor.LineEnd;
    const std::string& line = editor.Lines[i];
    // A line of a mixed file goes back in CP932 when it came in CP932.
    const std::optional<std::string> bytes =
        was_cp932(line) ? EncodeExactly(line, TextEncoding::kCp932) : std::nullopt;
    text += bytes ? *bytes : line;
  }
  if (editor.FinalLineEnd && !editor.Lines.empty()) text += editor.LineEnd;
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

#include "data/data_text.h"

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
}

void LoadDataFile(DataEditor& editor, const std::string& path) {
  std::string bytes;
  try {
    bytes = ReadFileBytes(path);
  } catch (const UserError& e) {
    throw UserError(std::string("分布データファイルを読めません: ") + e.what());
  }
  LoadDataText(editor, bytes);
}

std::string DataFileBytes(const DataEditor& editor) {
  std::size_t size = 0;
  for (const std::string& line : editor.Lines) size += line.size() + editor.LineEnd.size();
  std::string text;
  text.reserve(size);
  for (std::size_t i = 0; i < editor.Lines.size(); ++i) {
    if (i > 0) text += editor.LineEnd;
    text += editor.Lines[i];
  }
  if (editor.FinalLineEnd && !editor.Lines.empty()) text += editor.LineEnd;
  return EncodeText(text, editor.Encoding.value_or(TextEncoding::kUtf8));
}

void SaveDataFile(const DataEditor& editor, const std::string& path) {
  WriteFileAtomically(path, DataFileBytes(editor));
}

}  // namespace zelkov

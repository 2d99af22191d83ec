/*
 * Converts between stored lines and the lines an edit box shows, whose extra empty last line is
 * derived from FinalLineEnd or an empty text.
 */
#include "model/data_editor.h"

namespace zelkov {
namespace {

bool ShowsEmptyLastLine(const DataEditor& editor) {
  return editor.Lines.empty() || editor.FinalLineEnd;
}

}  // namespace

std::size_t ShownLineCount(const DataEditor& editor) {
  return editor.Lines.size() + (ShowsEmptyLastLine(editor) ? 1 : 0);
}

std::string_view ShownLine(const DataEditor& editor, std::size_t i) {
  return i < editor.Lines.size() ? editor.Lines[i] : std::string_view();
}

void ReplaceShownLines(DataEditor& editor, std::size_t first, std::size_t count,
                       std::span<const std::string> with) {
  editor.Modified = true;
  const std::size_t lines = editor.Lines.size();
  if (first + count < ShownLineCount(editor)) {
    editor.Lines.Replace(first, count, with);
    return;
  }
  // The edit reaches the last shown line: that line, when empty, stands for
  // the final line end.
  const bool ends_empty = with.back().empty();
  const std::span<const std::string> kept = ends_empty ? with.first(with.size() - 1) : with;
  editor.Lines.Replace(first, lines - std::min(first, lines), kept);
  // An emptied text has no line end to keep; its one shown line comes from Lines being empty.
  editor.FinalLineEnd = ends_empty && !editor.Lines.empty();
}

}  // namespace zelkov

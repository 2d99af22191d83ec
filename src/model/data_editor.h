#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/text_lines.h"
#include "text/text_codec.h"

namespace zelkov {

// The data editor's text, one entry per line, and the encoding its last
// load found (none before the first load: saving then writes UTF-8).
//
// A save joins the lines with LineEnd and ends the last one with it when
// FinalLineEnd is set. A load sets both from the file (the first line end
// found, and whether the text ended with one), so a file in one line-end
// style is saved back byte for byte; a file mixing styles is saved in the
// style of its first line end.
struct DataEditor {
  TextLines Lines;
  std::optional<TextEncoding> Encoding;
  // A file of UTF-8 and CP932 lines loads as kUtf8; these are the texts of
  // its CP932 lines, sorted: a save writes a line with one of these texts
  // in CP932 again, so an unchanged file is saved byte for byte.
  std::vector<std::string> Cp932Lines;
  std::string LineEnd = "\r\n";
  bool FinalLineEnd = true;
  bool Visible = false;
  // The user has changed the text since it was last loaded or saved.
  bool Modified = false;
  // The file the text was last loaded from, and how many loads of a file
  // there have been (for a window to notice one: its list of recent files).
  std::string LoadedFrom;
  int Loads = 0;
  // False where no editor window shows the text (the command line): a
  // drawing then plots the data file straight from the disk, in memory that
  // does not grow with the file, and the editor stays empty.
  bool HoldsText = true;
};

// The text as an editor box shows it: the lines, and one more, empty line
// after a final line end; an empty text is one empty line.
std::size_t ShownLineCount(const DataEditor& editor);
std::string_view ShownLine(const DataEditor& editor, std::size_t i);

// Shown lines [first, first + count) replaced by `with` (one line at least),
// as an edit in the box changes them; a text whose last shown line is then
// empty ends with a line end. Marks the text as changed.
void ReplaceShownLines(DataEditor& editor, std::size_t first, std::size_t count,
                       std::span<const std::string> with);

}  // namespace zelkov

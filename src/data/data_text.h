#pragma once
#include <string>
#include <string_view>

#include "model/data_editor.h"
#include "platform/progress.h"

namespace zelkov {

// Replaces the editor's text with the decoded bytes of a data file: a
// byte-order mark selects UTF-16 LE, UTF-16 BE or UTF-8; without one valid
// UTF-8 is UTF-8 and anything else CP932. Lines end at CR LF, LF or CR. The
// encoding, the first line end and whether the text ends with a line end are
// kept for the save. An empty file gives no lines.
void LoadDataText(DataEditor& editor, std::string_view bytes);

// As above from a file, read in blocks: memory holds the lines, not the file
// besides them. When it cannot be read, UserError names the file and the
// editor is left as it was. With a meter the load reports how far it has
// got; when the user asks it to stop, the editor is left as it was and the
// result is false.
bool LoadDataFile(DataEditor& editor, const std::string& path, ProgressMeter* meter = nullptr);

// The bytes a save writes: the lines in the encoding the last load found,
// with that encoding's byte-order mark, or UTF-8 without a mark when nothing
// was loaded; the lines of a mixed file each in the encoding it came in.
// Nothing is ever replaced: when the text holds a character the encoding
// cannot hold, the whole text is UTF-8 and *as_utf8 is set.
std::string DataFileBytes(const DataEditor& editor, bool* as_utf8 = nullptr);

// Writes DataFileBytes through a temporary file renamed into place and
// returns whether it had to be UTF-8 instead of the editor's encoding.
// UserError names the file when it cannot be written, and the old file stays.
bool SaveDataFile(const DataEditor& editor, const std::string& path);

}  // namespace zelkov

#pragma once
#include "model/main_form.h"

namespace zelkov {

// Reads the settings file named by state.IniFileName into the board, the
// legend editor, the menus and the map state. A missing file gives every
// default. A marker size that is not an integer stops the reading at its
// group with UserError naming the section and the value; what came before
// keeps its new value and the menus are not brought in line.
void ReadIniFile(MainForm& form);

// Writes every setting to state.IniFileName in one go, keeping the lines of
// the file it does not own. Throws UserError "<path> に書き込めません"; the
// old file is then untouched.
void WriteIniFile(MainForm& form);

}  // namespace zelkov

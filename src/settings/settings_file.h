#pragma once
#include <string>

#include "model/main_form.h"
#include "text/ini_file.h"

namespace zelkov {

// Reads the settings file named by state.IniFileName into the board, the
// legend editor, the menus and the map state. A missing file gives every
// default. A marker size that is not an integer takes the default size, and
// a warning in form.warnings names the file, section, key and text; reading
// goes on.
void ReadIniFile(MainForm& form);

// Writes every setting to state.IniFileName in one go, keeping the lines of
// the file it does not own. Throws UserError "<path> に書き込めません"; the
// old file is then untouched.
void WriteIniFile(MainForm& form);

// The two halves of the above over a file already in memory: reading its
// settings into the model, and putting the model's settings into it (saved
// by the caller).
void ReadSettings(const IniFile& ini, MainForm& form);
void WriteSettings(MainForm& form, IniFile& ini);

// The settings as WriteIniFile writes them into an empty file.
std::string SettingsText(const MainForm& form);

// Notes the settings as the settings file in use now holds them (after it
// was read or written), and tells whether the board, legend, menus or fonts
// have changed since.
void RememberSavedSettings(MainForm& form);
bool SettingsChanged(const MainForm& form);

}  // namespace zelkov

#pragma once
#include <span>
#include <string>

#include "app/program_paths.h"
#include "model/main_form.h"

namespace zelkov {

inline constexpr const char* kMainCaption =
    "　三面分布図作成（Mercator projection）Zelkov_M Version 1.23";

// Start values, then the settings of `ini_path` (every default when the file
// is absent or the path empty), with the board shown and nothing drawn. A
// settings file that fails to read throws after filling the board as far as
// it got.
void StartForm(MainForm& form, const std::string& data_dir, const std::string& ini_path);

// The main window's start: the program's own settings file, or the first
// argument when it names an .ini file.
void FormCreate(MainForm& form, const ProgramPaths& paths, std::span<const std::string> args);

}  // namespace zelkov

#pragma once
#include <optional>
#include <span>
#include <string>

#include "platform/file_lookup.h"
#include "platform/path_parts.h"

namespace zelkov {

// Where the program is and where its bundled data lives.
struct ProgramPaths {
  std::string program;   // the executable's path
  std::string data_dir;  // bundled terrain and sample files; empty when none was found
  std::string doc_dir;   // the user guide's folder; empty when none was found
};

// Paths of the running executable: /proc/self/exe, and for the data the
// installed share folder beside it or, in a build tree, the source's data/;
// for the documentation share/doc/zelkov_m or the build tree's docs/.
ProgramPaths CurrentProgramPaths();

// The program's own settings file: its path with the extension replaced by
// ".ini" where its folder is writable; otherwise
// $XDG_CONFIG_HOME/zelkov_m/zelkov_m.ini (default ~/.config/...).
std::string ProgramIniPath(const std::string& program);

// The settings file named by the first command-line argument when its
// extension, upper-cased, is ".INI"; otherwise nothing. Later arguments are
// never looked at.
std::optional<std::string> IniFileFromArguments(std::span<const std::string> args);

}  // namespace zelkov

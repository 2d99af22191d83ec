#include "app/startup.h"

#include "draw/text_render.h"
#include "settings/settings_file.h"

namespace zelkov {

void StartForm(MainForm& form, const std::string& data_dir, const std::string& ini_path) {
  form.data_dir = data_dir;
  form.state.IniFileName = ini_path;
  InitializeVariables(form);
  form.board.Visible = true;
  ReadIniFile(form);
  RememberSavedSettings(form);
  // The sheet's font is loaded while the layers are made and the base map
  // is read.
  PrepareFont(form.sheet_font);
}

void FormCreate(MainForm& form, const ProgramPaths& paths, std::span<const std::string> args) {
  const auto given = IniFileFromArguments(args);
  form.doc_dir = paths.doc_dir;
  StartForm(form, paths.data_dir, given ? *given : ProgramIniPath(paths.program));
}

}  // namespace zelkov

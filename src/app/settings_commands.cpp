#include "app/settings_commands.h"

#include <filesystem>

#include "settings/board_commands.h"
#include "settings/settings_file.h"

namespace zelkov {
namespace {

// Restores a string however the scope ends.
class RestoreOnExit {
 public:
  explicit RestoreOnExit(std::string& target) : target_(target), kept_(target) {}
  ~RestoreOnExit() { target_ = kept_; }
  RestoreOnExit(const RestoreOnExit&) = delete;
  RestoreOnExit& operator=(const RestoreOnExit&) = delete;

 private:
  std::string& target_;
  std::string kept_;
};

bool IsWebAddress(const std::string& url) {
  return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

}  // namespace

void OpenIniFileItemClick(MainForm& form, UiServices& ui, const std::string& program_folder) {
  const auto chosen = ui.ChooseOpenFile({kFilterIni, program_folder, "*.ini"});
  if (!chosen) return;
  form.state.IniFileName = *chosen;
  form.board.Visible = true;
  form.board.EditIniFile = form.state.IniFileName;
  ReadIniFile(form);
  RememberSavedSettings(form);
  AllReSetItemClick(form);
}

void SaveIniFileItemClick(MainForm& form, UiServices& ui) {
  RestoreOnExit keep(form.state.IniFileName);
  const auto chosen = ui.ChooseSaveFile({kFilterIni, "", "Zelkov_MS.ini"});
  if (!chosen) return;
  form.state.IniFileName = *chosen;
  WriteIniFile(form);
}

void QuitBtnClick(MainForm& form, const std::string& program_ini) {
  form.state.IniFileName = program_ini;
  // The per-user settings folder may not exist yet.
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(program_ini).parent_path(), ec);
  WriteIniFile(form);
  RememberSavedSettings(form);
}

void WebHelpItemClick(const MainForm& form, UiServices& ui) {
  if (!IsWebAddress(form.manual_url) || !ui.OpenUrl(form.manual_url)) {
    ui.ShowMessage("ブラウザの起動に失敗しました", "エラー", MessageKind::kError);
  }
}

}  // namespace zelkov

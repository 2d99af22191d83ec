#include "app/settings_commands.h"

#include <filesystem>
#include <optional>

#include "platform/language.h"
#include "settings/board_commands.h"
#include "settings/settings_file.h"
#include "text/catalogue.h"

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

bool IsHtmlName(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ext == ".html" || ext == ".htm";
}

// The HTML page of the installed guide that an address names: "file://" and
// an absolute path, or a path relative to the documentation folder. Nothing
// when it is no such page, so that a settings file cannot have the help
// command open any other kind of file.
std::optional<std::string> GuidePage(std::string address, const std::string& doc_dir) {
  namespace fs = std::filesystem;
  if (address.rfind("file://", 0) == 0) address.erase(0, 7);
  fs::path page(address);
  if (page.is_relative()) {
    if (doc_dir.empty() || address.empty()) return std::nullopt;
    page = fs::path(doc_dir) / page;
  }
  std::error_code ec;
  if (!IsHtmlName(page) || !fs::is_regular_file(page, ec)) return std::nullopt;
  return fs::weakly_canonical(page, ec).string();
}

// The page of the guide in the program's language: in English the page of
// the same name in the folder "en" beside it, where there is one.
std::optional<std::string> GuidePageInLanguage(const std::string& address,
                                               const std::string& doc_dir) {
  if (MessageLanguage() == Language::kEnglish) {
    const std::string path = address.rfind("file://", 0) == 0 ? address.substr(7) : address;
    const std::filesystem::path page(path);
    if (auto english = GuidePage((page.parent_path() / "en" / page.filename()).string(), doc_dir)) {
      return english;
    }
  }
  return GuidePage(address, doc_dir);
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
  const auto chosen = ui.ChooseSaveFile({kSaveEntryIni, "", "Zelkov_MS.ini"});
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
  std::string url = form.manual_url;
  if (!IsWebAddress(url)) {
    const auto page = GuidePageInLanguage(url, form.doc_dir);
    if (!page) {
      ui.ShowMessage(Tr("説明書が見つかりません: {}", url), "エラー", MessageKind::kError);
      return;
    }
    url = "file://" + *page;
  }
  if (!ui.OpenUrl(url))
    ui.ShowMessage(Tr("ブラウザの起動に失敗しました"), "エラー", MessageKind::kError);
}

}  // namespace zelkov

#pragma once
#include <string>

#include "model/main_form.h"
#include "platform/ui_services.h"

namespace zelkov {

// "設定ファイルを読込": reads a chosen settings file into the board and shows
// it. Cancelling the dialog changes nothing.
void OpenIniFileItemClick(MainForm& form, UiServices& ui, const std::string& program_folder);

// "設定ファイルを保存": writes the settings to a chosen file; the file in use
// stays the same.
void SaveIniFileItemClick(MainForm& form, UiServices& ui);

// "全終了": writes the program's own settings file. Throws when it cannot be
// written, and the window then stays open.
void QuitBtnClick(MainForm& form, const std::string& program_ini);

// "WEB 説明書": opens the manual's address: a web address (http, https) as it
// is, otherwise an HTML page of the installed guide as a file:// address, in
// English its page in the guide's folder "en" where there is one.
void WebHelpItemClick(const MainForm& form, UiServices& ui);

}  // namespace zelkov

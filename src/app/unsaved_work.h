#pragma once
#include "model/main_form.h"
#include "platform/ui_services.h"

namespace zelkov {

inline constexpr const char* kQuestionCaption = "Zelkov_M";
inline constexpr const char* kUnsavedDataQuestion =
    "分布データの編集内容が保存されていません。\n保存しますか？（いいえ：編集内容を破棄します）";
inline constexpr const char* kUnsavedSettingsQuestion =
    "描画設定が設定ファイルと異なります。\n設定ファイルに保存しますか？";

// Before a command replaces the data editor's text: when the user has changed
// it since it was loaded or saved, asks whether to save it. Yes runs the
// editor's save (its dialog cancelled counts as cancel), no discards the
// edits. False when the command is to stop, with nothing changed.
bool ConfirmEditorTextMayGo(MainForm& form, UiServices& ui);

// Before the window closes: when the settings differ from the settings file in
// use, asks whether to write them there. False when the window is to stay.
bool ConfirmSettingsMayGo(MainForm& form, UiServices& ui);

}  // namespace zelkov

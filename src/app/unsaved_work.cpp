/*
 * Guards unsaved editor text and settings: each function returns true at once when nothing would
 * be lost, and otherwise lets the user's answer decide.
 */
#include "app/unsaved_work.h"

#include "app/plot_commands.h"
#include "settings/settings_file.h"

namespace zelkov {

bool ConfirmEditorTextMayGo(MainForm& form, UiServices& ui) {
  if (!form.editor.HoldsText || !form.editor.Modified) return true;
  switch (ui.AskYesNoCancel(kUnsavedDataQuestion, kQuestionCaption)) {
    case Answer::kYes:
      return BtnEdSaveClick(form, ui);
    case Answer::kNo:
      // The lines themselves stay until a load replaces them; clearing the flag keeps a later call
      // from asking again.
      form.editor.Modified = false;
      return true;
    case Answer::kCancel:
      break;
  }
  return false;
}

bool ConfirmSettingsMayGo(MainForm& form, UiServices& ui) {
  if (!SettingsChanged(form)) return true;
  switch (ui.AskYesNoCancel(kUnsavedSettingsQuestion, kQuestionCaption)) {
    case Answer::kYes:
      WriteIniFile(form);
      RememberSavedSettings(form);
      return true;
    case Answer::kNo:
      return true;
    case Answer::kCancel:
      break;
  }
  return false;
}

}  // namespace zelkov

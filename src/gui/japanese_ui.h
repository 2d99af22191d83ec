#pragma once

namespace zelkov {

// The program speaks Japanese whatever locale it was started in: Qt's
// default locale becomes ja_JP (dates, file types in the file dialogs), and
// Qt's own dialog texts are Japanese where Qt's translations are installed.
// Call once, after the QApplication is made.
void UseJapanese();

}  // namespace zelkov

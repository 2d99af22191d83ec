#pragma once
#include <QLocale>

namespace zelkov {

// The languages of the window: Japanese, in which its texts are written, and
// English from its translation file.
enum class UiLanguage { kJapanese, kEnglish };

// English for an English locale (LANG=en_US.UTF-8), Japanese for any other,
// the C locale included.
UiLanguage LanguageFor(const QLocale& locale);

// Sets the default locale (dates and sizes in the file dialogs) and installs
// the translations of `language`: ours for English, Qt's own dialog texts for
// Japanese where they are installed. A later call replaces an earlier one.
void UseLanguage(UiLanguage language, const QLocale& system = QLocale::system());

}  // namespace zelkov

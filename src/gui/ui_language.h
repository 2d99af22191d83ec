#pragma once
#include <QLocale>

#include "platform/language.h"

namespace zelkov {

// The languages of the window are those of the program: Japanese, in which
// its texts are written, and English from its translation file and the
// program's catalogue.
using UiLanguage = Language;

// English for an English locale (LANG=en_US.UTF-8), Japanese for any other,
// the C locale included.
UiLanguage LanguageFor(const QLocale& locale);

// The language of the whole program: the core's texts (SetMessageLanguage),
// the default locale (dates and sizes in the file dialogs) and the
// translations of the window, ours for English, Qt's own dialog texts for
// Japanese where they are installed. A later call replaces an earlier one.
void UseLanguage(UiLanguage language, const QLocale& system = QLocale::system());

}  // namespace zelkov

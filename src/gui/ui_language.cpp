/*
 * Switches the program between Japanese and English in one call: the core's message language, the
 * default locale and at most one installed translator change together.
 */
#include "gui/ui_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "text/catalogue.h"

namespace zelkov {

UiLanguage LanguageFor(const QLocale& locale) {
  return locale.language() == QLocale::English ? UiLanguage::kEnglish : UiLanguage::kJapanese;
}

void UseLanguage(UiLanguage language, const QLocale& system) {
  SetMessageLanguage(language);
  static QTranslator qt_texts;
  static QTranslator own_texts;
  // The translators are static because an installed one must outlive the call. Both come out
  // first, so a second call leaves nothing of the earlier language.
  QCoreApplication::removeTranslator(&qt_texts);
  QCoreApplication::removeTranslator(&own_texts);
  if (language == UiLanguage::kEnglish) {
    // An English system locale keeps its region, so en_GB stays en_GB; under a Japanese system,
    // English means en_US.
    QLocale::setDefault(system.language() == QLocale::English
                            ? system
                            : QLocale(QLocale::English, QLocale::UnitedStates));
    // Built into the program; Qt's own texts are English already.
    if (own_texts.load(QStringLiteral(":/i18n/zelkov_m_en.qm"))) {
      QCoreApplication::installTranslator(&own_texts);
    }
    return;
  }
  const QLocale japanese(QLocale::Japanese, QLocale::Japan);
  QLocale::setDefault(japanese);
  if (qt_texts.load(japanese, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&qt_texts);
  }
}

}  // namespace zelkov

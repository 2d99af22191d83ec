/*
 * Makes Japanese the default locale and loads Qt's own texts into one static translator, which a
 * later call neither loads nor installs again.
 */
#include "gui/japanese_ui.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace zelkov {

void UseJapanese() {
  const QLocale japanese(QLocale::Japanese, QLocale::Japan);
  QLocale::setDefault(japanese);
  static QTranslator qt_texts;
  if (qt_texts.isEmpty() &&
      qt_texts.load(japanese, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&qt_texts);
  }
}

}  // namespace zelkov

/*
 * Looks a text up in the catalogue and converts the result to a QString.
 */
#include "gui/core_texts.h"

#include "gui/qt_convert.h"
#include "text/catalogue.h"

namespace zelkov {

QString CoreText(const char* text) { return CoreText(std::string(text)); }

QString CoreText(const std::string& text) { return ToQString(std::string(Translated(text))); }

}  // namespace zelkov

#pragma once
#include <QString>
#include <string>

namespace zelkov {

// A fixed text of the core that the window shows (the caption, the status
// bar's labels, file type names, questions, message captions, palette names,
// the picture formats' menu captions) in the window's language, from the
// program's catalogue (text/catalogue.h). Any other text, a file name or a
// message the core has made in that language already, comes back as it is.
QString CoreText(const char* text);
QString CoreText(const std::string& text);

}  // namespace zelkov

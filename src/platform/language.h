#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace zelkov {

// The languages the program speaks: Japanese, in which its texts are
// written, and English.
enum class Language { kJapanese, kEnglish };

// English for the name of an English locale ("en", "en_US.UTF-8",
// "en_GB@euro"); Japanese for any other, "C", "POSIX" and none included, so
// that scripts and their outputs stay as they were.
Language LanguageOfLocale(std::string_view name);

// The language of messages as the environment asks for it: the locale named
// by LC_ALL, else LC_MESSAGES, else LANG, the first of them set and not
// empty.
Language LanguageOfEnvironment();

// The language texts are given in, Japanese until a program sets another.
Language MessageLanguage();

// Gives a text written in Japanese its text in the program's language; the
// catalogue of texts (text/catalogue.h) is the one.
using TextTranslator = std::string_view (*)(std::string_view japanese);

// Sets the language and the translator of the texts of this folder, which
// lies below the catalogue. Called once as a program starts, before any
// thread that may ask for a text.
void SetMessageLanguage(Language language, TextTranslator translator);

// A message of this folder's own: the Japanese `format` ("{} を読めません")
// translated, each "{}" of it replaced by the next of `args` and each "{N}"
// by the Nth.
std::string PlatformText(std::string_view format, std::initializer_list<std::string_view> args);

}  // namespace zelkov

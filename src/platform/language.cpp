/*
 * Keeps the process-wide message language and translator, picks a language from a locale name, and
 * fills arguments into message templates. SetMessageLanguage replaces both settings. PlatformText
 * reads just the translator, so the language setting alone does not change its output.
 */
#include "platform/language.h"

#include <atomic>
#include <cstdlib>

namespace zelkov {
namespace {

std::atomic<Language> g_language{Language::kJapanese};
std::atomic<TextTranslator> g_translator{nullptr};

}  // namespace

Language LanguageOfLocale(std::string_view name) {
  // "en", or "en" followed by the territory, the code set or the modifier.
  const bool english =
      name.starts_with("en") &&
      (name.size() == 2 || name[2] == '_' || name[2] == '.' || name[2] == '@' || name[2] == '-');
  return english ? Language::kEnglish : Language::kJapanese;
}

Language LanguageOfEnvironment() {
  // A variable that is set but empty falls through to the next, while a non-empty one decides:
  // LC_ALL=C gives Japanese even when LANG is en_US.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return LanguageOfLocale(value);
  }
  return Language::kJapanese;
}

Language MessageLanguage() { return g_language.load(std::memory_order_relaxed); }

void SetMessageLanguage(Language language, TextTranslator translator) {
  g_translator.store(translator);
  g_language.store(language);
}

std::string PlatformText(std::string_view format, std::initializer_list<std::string_view> args) {
  const TextTranslator translate = g_translator.load();
  const std::string_view text = translate ? translate(format) : format;
  std::string out;
  out.reserve(text.size());
  // "{}" takes the next argument, "{N}" the Nth (an order of another
  // language's own).
  auto next = args.begin();
  for (std::size_t i = 0; i < text.size(); ++i) {
    // N is one digit counted from 0 and does not advance the "{}" sequence: "{1}: {0}" with a and
    // b gives "b: a". An index past the arguments leaves the braces in the text.
    const bool numbered = i + 2 < text.size() && text[i] == '{' && text[i + 1] >= '0' &&
                          text[i + 1] <= '9' && text[i + 2] == '}';
    if (numbered && static_cast<std::size_t>(text[i + 1] - '0') < args.size()) {
      out += *(args.begin() + (text[i + 1] - '0'));
      i += 2;
    } else if (text.compare(i, 2, "{}") == 0 && next != args.end()) {
      out += *next++;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace zelkov

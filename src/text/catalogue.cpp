/*
 * Looks up the English of a Japanese text and gives that lookup to the platform layer, so that
 * both draw on one catalogue.
 */
#include "text/catalogue.h"

#include <unordered_map>

#include "platform/language.h"

namespace zelkov {

std::string_view Translated(std::string_view japanese) {
  if (MessageLanguage() != Language::kEnglish) return japanese;
  // Built at the first lookup in English and kept. If a key occurred twice, emplace would keep the
  // first entry.
  static const std::unordered_map<std::string_view, std::string_view> english = [] {
    std::unordered_map<std::string_view, std::string_view> map;
    for (const CatalogueText& t : CatalogueTexts()) map.emplace(t.japanese, t.english);
    return map;
  }();
  const auto it = english.find(japanese);
  return it == english.end() ? japanese : it->second;
}

namespace catalogue_detail {

void FieldsAndArgumentsDiffer() {}

}  // namespace catalogue_detail

// The two-argument overload also takes the lookup function, through which platform code gets its
// translations.
void SetMessageLanguage(Language language) { SetMessageLanguage(language, &Translated); }

}  // namespace zelkov

#pragma once
#include <fmt/format.h>

#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/language.h"

namespace zelkov {

// One text of the program in its two languages. The Japanese is the key: a
// message is written in Japanese where it is made, as Tr("{} を読めません",
// path), and comes out in English from the catalogue when the program speaks
// English. Both are format texts of the same fields; the English may number
// them ("{1} ... {0}") to take them in its own order.
struct CatalogueText {
  std::string_view japanese, english;
};

// Every text of the catalogue.
std::span<const CatalogueText> CatalogueTexts();

// `japanese` in the program's language: its English when the program speaks
// English and the catalogue holds it, else the text itself (a file name, a
// text that is translated already).
std::string_view Translated(std::string_view japanese);

// The language of every text of the program, those of platform/ included.
// Called once as a program starts.
void SetMessageLanguage(Language language);

namespace catalogue_detail {

// The fields of a format text, or -1 when its braces do not pair.
consteval int FieldCount(std::string_view text) {
  int fields = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool doubled = i + 1 < text.size() && text[i + 1] == text[i];
    if (text[i] == '{') {
      if (doubled) {
        ++i;
        continue;
      }
      const std::size_t end = text.find('}', i);
      if (end == std::string_view::npos) return -1;
      ++fields;
      i = end;
    } else if (text[i] == '}') {
      if (!doubled) return -1;
      ++i;
    }
  }
  return fields;
}

// Not constexpr: reached while a text is checked as the program is
// compiled, it stops the build at the call of Tr whose fields and arguments
// do not agree.
void FieldsAndArgumentsDiffer();

}  // namespace catalogue_detail

// The Japanese format text of a call of Tr, checked as the program is
// compiled against the arguments that call gives it.
template <typename... Args>
class TrText {
 public:
  template <typename S>
  requires std::is_convertible_v<const S&, std::string_view>
  consteval TrText(const S& text) : text_(text) {
    if (catalogue_detail::FieldCount(text_) != static_cast<int>(sizeof...(Args))) {
      catalogue_detail::FieldsAndArgumentsDiffer();
    }
  }
  std::string_view Text() const { return text_; }

 private:
  std::string_view text_;
};

// The text in the program's language with `args` in its fields.
template <typename... Args>
std::string Tr(TrText<std::type_identity_t<Args>...> text, const Args&... args) {
  return fmt::vformat(fmt::string_view(Translated(text.Text())), fmt::make_format_args(args...));
}

}  // namespace zelkov

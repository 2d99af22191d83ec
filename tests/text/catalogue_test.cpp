#include "text/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/in_language.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

// Japanese characters: kana, CJK punctuation and ideographs, full-width forms.
bool HasJapanese(std::string_view utf8) {
  for (std::size_t i = 0; i + 2 < utf8.size(); ++i) {
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    const auto b1 = static_cast<unsigned char>(utf8[i + 1]);
    const auto b2 = static_cast<unsigned char>(utf8[i + 2]);
    // U+3000-U+9FFF are E3 80 80 to E9 BF BF; U+FF00-U+FFEF are EF BC 80 to
    // EF BF AF.
    const bool full_width =
        b0 == 0xEF && ((b1 >= 0xBC && b1 <= 0xBE) || (b1 == 0xBF && b2 <= 0xAF));
    if ((b0 >= 0xE3 && b0 <= 0xE9) || full_width) return true;
  }
  return false;
}

// The fields of a format text: "{}" numbered in turn, "{N}" as N, each with
// its format after the ":".
std::multiset<std::string> Fields(std::string_view text) {
  std::multiset<std::string> fields;
  int next = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '{') continue;
    if (i + 1 < text.size() && text[i + 1] == '{') {
      ++i;
      continue;
    }
    const std::size_t end = text.find('}', i);
    std::string field(text.substr(i + 1, end - i - 1));
    const std::size_t colon = field.find(':');
    const std::string id = field.substr(0, colon);
    const std::string format = colon == std::string::npos ? "" : field.substr(colon);
    fields.insert((id.empty() ? std::to_string(next++) : id) + format);
    i = end;
  }
  return fields;
}

// The string literals of a C++ source, those side by side joined as the
// compiler joins them, their escapes resolved; comments and character
// literals passed over.
std::vector<std::string> StringLiterals(const std::string& code) {
  std::vector<std::string> literals;
  std::size_t i = 0;
  bool joining = false;  // the last token was a string literal
  const auto skip_space_and_comments = [&] {
    for (;;) {
      while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i]))) ++i;
      if (code.compare(i, 2, "//") == 0) {
        i = code.find('\n', i);
        if (i == std::string::npos) i = code.size();
      } else if (code.compare(i, 2, "/*") == 0) {
        i = code.find("*/", i + 2);
        i = i == std::string::npos ? code.size() : i + 2;
      } else {
        return;
      }
    }
  };
  while (true) {
    skip_space_and_comments();
    if (i >= code.size()) break;
    std::string text;
    bool literal = false;
    if (code.compare(i, 2, "R\"") == 0 || code.compare(i, 4, "u8R\"") == 0) {
      i = code.find('"', i) + 1;
      const std::size_t open = code.find('(', i);
      const std::string end = ")" + code.substr(i, open - i) + "\"";
      const std::size_t close = code.find(end, open);
      text = code.substr(open + 1, close - open - 1);
      i = close + end.size();
      literal = true;
    } else if (code[i] == '"' || code.compare(i, 3, "u8\"") == 0) {
      i = code.find('"', i) + 1;
      while (i < code.size() && code[i] != '"') {
        if (code[i] != '\\') {
          text += code[i++];
          continue;
        }
        const char e = code[i + 1];
        i += 2;
        switch (e) {
          case 'n':
            text += '\n';
            break;
          case 't':
            text += '\t';
            break;
          case 'r':
            text += '\r';
            break;
          case '0':
            text += '\0';
            break;
          case 'x': {
            std::size_t used = 0;
            text += static_cast<char>(std::stoi(code.substr(i, 2), &used, 16));
            i += used;
            break;
          }
          default:
            text += e;
        }
      }
      ++i;
      literal = true;
    } else if (code[i] == '\'') {
      // A character literal, or a digit separator (1'000), which a quote
      // after a digit is.
      const bool separator = i > 0 && std::isalnum(static_cast<unsigned char>(code[i - 1]));
      ++i;
      if (!separator) {
        while (i < code.size() && code[i] != '\'') i += code[i] == '\\' ? 2 : 1;
        ++i;
      }
    } else {
      ++i;
    }
    if (literal) {
      if (joining) {
        literals.back() += text;
      } else {
        literals.push_back(text);
      }
    }
    joining = literal;
  }
  return literals;
}

// A text without the Japanese headings a table's reader knows its columns
// by, which an English message names as they are.
std::string WithoutHeadings(std::string_view text) {
  std::string out(text);
  for (const std::string_view heading : {"メッシュコード", "緯度", "経度", "グループ", "標高"}) {
    for (std::size_t at; (at = out.find(heading)) != std::string::npos;)
      out.erase(at, heading.size());
  }
  return out;
}

// Japanese texts of the sources that are data, not words shown to the user,
// and so stay as they are in English.
const std::set<std::string>& DataTexts() {
  static const std::set<std::string> texts = {
      "　",  // the ideographic space, a blank
      "メッシュコード",
      "グループ",  // headings a table's reader knows
      "三面図日本全国.mdt",
      "三面図日本全国詳細.mdt",  // the bundled terrain files
      "ＭＳ Ｐ明朝",
      "ms明朝",
      "msp明朝",
      "msゴシック",
      "mspゴシック",
      "メイリオ",
      "游ゴシック",
      "游明朝",
      "ゴシック",  // names of fonts
      "＋",
      "＊",        // marker glyphs
      "600ｘ800",  // the status bar's sheet size before the first drawing
  };
  return texts;
}

// An English text that names Japanese headings or map types as they are
// (the command line's help): data too.
bool QuotesJapaneseNames(const std::string& text) {
  std::string rest = WithoutHeadings(text);
  for (const std::string_view name : {"水平分布図", "垂直分布図", "三面分布図"}) {
    for (std::size_t at; (at = rest.find(name)) != std::string::npos;) rest.erase(at, name.size());
  }
  int letters = 0, longest = 0;
  for (const char c : rest) {
    letters = std::isalpha(static_cast<unsigned char>(c)) ? letters + 1 : 0;
    longest = std::max(longest, letters);
  }
  return !HasJapanese(rest) && longest >= 3;
}

struct SourceText {
  std::string text;
  std::string file;
};

std::vector<SourceText> JapaneseTextsOf(const fs::path& folder, bool with_window) {
  std::vector<SourceText> texts;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const fs::path& path = entry.path();
    if (path.extension() != ".cpp" && path.extension() != ".h") continue;
    if (path.filename() == "catalogue_texts.cpp") continue;
    const std::string relative = fs::relative(path, folder).generic_string();
    if (!with_window && relative.starts_with("gui/")) continue;
    std::ifstream in(path, std::ios::binary);
    std::stringstream code;
    code << in.rdbuf();
    for (std::string& text : StringLiterals(code.str())) {
      if (HasJapanese(text)) texts.push_back({std::move(text), relative});
    }
  }
  return texts;
}

TEST(SourceLiterals, AreFoundJoinedAndUnescaped) {
  const std::string code =
      "// \"not this\"\n"
      "f(\"一\" /* \"nor this\" */ \"二\\n\", 'x', 1'000, R\"(三\\n)\");\n"
      "g(\"\\\"四\\\"\" \"\\x41\");\n";
  EXPECT_EQ(StringLiterals(code), (std::vector<std::string>{"一二\n", "三\\n", "\"四\"A"}));
}

TEST(Catalogue, EveryTextHasBothLanguagesWithTheSameFields) {
  std::set<std::string_view> seen;
  for (const CatalogueText& t : CatalogueTexts()) {
    EXPECT_FALSE(t.english.empty()) << t.japanese;
    EXPECT_TRUE(HasJapanese(t.japanese)) << "a key is the Japanese text: " << t.japanese;
    EXPECT_FALSE(HasJapanese(WithoutHeadings(t.english))) << t.japanese << " -> " << t.english;
    EXPECT_EQ(Fields(t.japanese), Fields(t.english)) << t.japanese << " -> " << t.english;
    EXPECT_NO_THROW((void)fmt::format(fmt::runtime(t.english), 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5))
        << "fields a format text cannot take, such as {} beside {1}: " << t.english;
    EXPECT_TRUE(seen.insert(t.japanese).second) << "twice: " << t.japanese;
  }
}

// Every Japanese text of the core, the command line and the terrain tool is
// in the catalogue, so that the program speaks English throughout; the
// window's own texts are Qt's (tr()) and tested by tests/gui/translation_test.
TEST(Catalogue, HoldsEveryJapaneseTextOfTheSources) {
  std::set<std::string_view> keys;
  for (const CatalogueText& t : CatalogueTexts()) keys.insert(t.japanese);
  for (const SourceText& s : JapaneseTextsOf(ZELKOV_SOURCE_DIR, false)) {
    if (DataTexts().contains(s.text) || QuotesJapaneseNames(s.text)) continue;
    EXPECT_TRUE(keys.contains(s.text))
        << s.file << ": \"" << s.text
        << "\" has no English: add it to src/text/catalogue_texts.cpp, and make the message "
           "with Tr()";
  }
}

TEST(Catalogue, HoldsNoTextTheSourcesNoLongerHave) {
  std::set<std::string> used;
  for (SourceText& s : JapaneseTextsOf(ZELKOV_SOURCE_DIR, true)) used.insert(std::move(s.text));
  for (const CatalogueText& t : CatalogueTexts()) {
    EXPECT_TRUE(used.contains(std::string(t.japanese))) << "no longer used: " << t.japanese;
  }
}

TEST(Catalogue, TranslatesInEnglishOnly) {
  EXPECT_EQ(Translated("{} を読めません"), "{} を読めません");
  EXPECT_EQ(Tr("{} を読めません", "a.grd"), "a.grd を読めません");
  {
    const InLanguage english(Language::kEnglish);
    EXPECT_EQ(Tr("{} を読めません", "a.grd"), "cannot read a.grd");
    EXPECT_EQ(Translated("a.grd"), "a.grd") << "a text the catalogue has not is itself";
    EXPECT_EQ(PlatformText("{} を読めません", {"b.grd"}), "cannot read b.grd")
        << "the texts of the folder below the catalogue too";
  }
  EXPECT_EQ(PlatformText("{} を読めません", {"b.grd"}), "b.grd を読めません");
}

}  // namespace
}  // namespace zelkov

/*
 * Tests how the message language is chosen from a locale name and from the environment, and how
 * message templates are filled in that language. The environment cases run under a guard object
 * that sets the locale variables and restores them. The message language is state of the whole
 * process, so the last test puts Japanese back however it ends.
 */
#include "platform/language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace zelkov {
namespace {

// The part before "_", "." or "@" has to be exactly "en"; "eng" therefore fails, and whatever is
// not English falls back to Japanese.
TEST(LanguageOfLocale, EnglishForEnglishLocalesOnly) {
  const struct {
    const char* name;
    Language language;
  } cases[] = {
      {"en", Language::kEnglish},
      {"en_US.UTF-8", Language::kEnglish},
      {"en_GB@euro", Language::kEnglish},
      {"en.UTF-8", Language::kEnglish},
      {"ja_JP.UTF-8", Language::kJapanese},
      {"C", Language::kJapanese},
      {"C.UTF-8", Language::kJapanese},
      {"POSIX", Language::kJapanese},
      {"", Language::kJapanese},
      {"de_DE", Language::kJapanese},
      {"eng", Language::kJapanese},  // no locale's name
  };
  for (const auto& c : cases) EXPECT_EQ(LanguageOfLocale(c.name), c.language) << c.name;
}

// Sets the three variables for one case and puts them back afterwards.
class LocaleVariables {
 public:
  LocaleVariables(const char* all, const char* messages, const char* lang) {
    for (int i = 0; i < 3; ++i) {
      const char* old = std::getenv(kNames[i]);
      // Copied into a string, because the pointer from getenv may no longer be valid once setenv
      // or unsetenv has run.
      if (old) saved_[i] = old;
    }
    Set(0, all);
    Set(1, messages);
    Set(2, lang);
  }
  ~LocaleVariables() {
    // A variable that was unset before holds no saved value and is unset again, not left behind as
    // an empty string.
    for (int i = 0; i < 3; ++i) Set(i, saved_[i] ? saved_[i]->c_str() : nullptr);
  }

 private:
  static void Set(int i, const char* value) {
    if (value) {
      ::setenv(kNames[i], value, 1);
    } else {
      ::unsetenv(kNames[i]);
    }
  }
  // The order matches the constructor's parameters, since the index passed to Set links the two.
  static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::optional<std::string> saved_[3];
};

TEST(LanguageOfEnvironment, TheFirstOfLcAllLcMessagesAndLangThatIsSet) {
  const struct {
    const char *all, *messages, *lang;
    Language language;
  } cases[] = {
      {nullptr, nullptr, nullptr, Language::kJapanese},
      {nullptr, nullptr, "en_US.UTF-8", Language::kEnglish},
      {nullptr, "C", "en_US.UTF-8", Language::kJapanese},
      {"en_GB.UTF-8", "ja_JP.UTF-8", "C", Language::kEnglish},
      {"C", nullptr, "en_US.UTF-8", Language::kJapanese},
      {"", "", "en_US.UTF-8", Language::kEnglish},  // empty ones do not count
  };
  for (const auto& c : cases) {
    // Lives for one pass of the loop, so each case starts from the original environment.
    const LocaleVariables set(c.all, c.messages, c.lang);
    EXPECT_EQ(LanguageOfEnvironment(), c.language)
        << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

TEST(PlatformText, FillsItsFieldsInTheTranslatorsOrder) {
  EXPECT_EQ(PlatformText("{} は {} と同じ", {"a", "b"}), "a は b と同じ");
  // Japanese and no translator again however the test ends.
  struct Restore {
    ~Restore() { SetMessageLanguage(Language::kJapanese, nullptr); }
  } restore;
  SetMessageLanguage(Language::kEnglish, [](std::string_view) -> std::string_view {
    return "{1} is the same as {0}, {}";
  });
  EXPECT_EQ(MessageLanguage(), Language::kEnglish);
  // {1} takes "b" and {0} takes "a"; the plain {} after them still takes the first argument, so
  // numbered fields do not use up its count.
  EXPECT_EQ(PlatformText("{} は {} と同じ", {"a", "b"}), "b is the same as a, a");
  SetMessageLanguage(Language::kJapanese, nullptr);
  EXPECT_EQ(PlatformText("{} を読めません", {"x{}"}), "x{} を読めません")
      << "an argument's braces stay as they are";
}

}  // namespace
}  // namespace zelkov

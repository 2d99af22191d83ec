#pragma once
#include "text/catalogue.h"

namespace zelkov {

// The program speaks `language` for the guard's lifetime, Japanese again
// afterwards however the test ends.
class InLanguage {
 public:
  explicit InLanguage(Language language) { SetMessageLanguage(language); }
  ~InLanguage() { SetMessageLanguage(Language::kJapanese); }
  InLanguage(const InLanguage&) = delete;
  InLanguage& operator=(const InLanguage&) = delete;
};

}  // namespace zelkov

#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/text_codec.h"

namespace zelkov {

// The data editor's text, one entry per line, and the encoding its last
// load found (none before the first load: saving then writes UTF-8).
struct DataEditor {
  std::vector<std::string> Lines;
  std::optional<TextEncoding> Encoding;
  bool Visible = false;
};

}  // namespace zelkov

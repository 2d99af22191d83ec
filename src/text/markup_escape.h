#pragma once
#include <string>
#include <string_view>

namespace zelkov {

// Appends `text` to XML or HTML markup: & < > " as character references,
// every other byte as it is.
inline void AppendMarkupEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
}

}  // namespace zelkov

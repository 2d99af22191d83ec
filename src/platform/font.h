#pragma once
#include <string>

#include "platform/color.h"

namespace zelkov {

// A font as the canvas keeps it: face name (as the settings store it, e.g.
// "ＭＳ Ｐ明朝"), size in points at 96 dpi, style and text colour.
struct Font {
  std::string name = "Tahoma";
  int size = 8;
  bool bold = false;
  bool italic = false;
  Color color = kBlack;

  bool operator==(const Font&) const = default;
};

// The font a fresh canvas starts with.
inline Font DefaultFont() { return Font{}; }

}  // namespace zelkov

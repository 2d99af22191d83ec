#pragma once
#include <string_view>

#include "platform/color.h"
#include "platform/font.h"
#include "platform/raster.h"

namespace zelkov {

struct TextExtent {
  int width = 0;   // sum of the glyph advances, px
  int height = 0;  // the face's ascent + descent at this size, px
};

// Text measured and drawn with FreeType; faces found through fontconfig.
// Sizes are points at 96 dpi. The Windows face names the settings hold
// ("ＭＳ 明朝", "ＭＳ Ｐゴシック", ...) map to installed Mincho and Gothic faces;
// a name that matches nothing falls back to a Japanese-capable sans.
TextExtent MeasureText(const Font& font, std::string_view utf8);

// Draws the glyphs in font.color with the top of the text box at (x, y)
// (the baseline sits at y + ascent). Only glyph coverage is painted; the
// caller fills the box. Clipped to the raster.
void DrawText(Raster& raster, const Font& font, int x, int y, std::string_view utf8);

// The file of the face a font name resolves to (for diagnostics and tests).
std::string ResolvedFontFile(const Font& font);

}  // namespace zelkov

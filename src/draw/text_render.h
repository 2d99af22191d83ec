#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "draw/raster.h"
#include "platform/color.h"
#include "platform/font.h"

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

// A face that draws some glyphs of a text, with the styles to synthesise.
struct TextFace {
  std::string file;
  int index = 0;  // the face's index in its file
  std::string family;
  bool embolden = false;
  bool oblique = false;
  bool operator==(const TextFace&) const = default;
};

struct PlacedGlyph {
  int face = -1;                 // index into TextLayout::faces; -1 when no face could load
  unsigned index = 0;            // glyph index in that face
  int x = 0;                     // pen position from the text's left, px
  std::uint32_t text_begin = 0;  // the character's bytes in TextLayout::text
  std::uint32_t text_end = 0;
};

// Where DrawText puts each glyph: the same faces, sizes and advances, for
// writers that keep text as text. `text` is the input as well-formed UTF-8
// (ill-formed bytes become U+FFFD, as drawn).
struct TextLayout {
  int pixel_size = 0;  // the em size, px
  int ascent = 0;      // baseline below the top of the box, px
  std::string text;
  std::vector<TextFace> faces;
  std::vector<PlacedGlyph> glyphs;
};
TextLayout LayOutText(const Font& font, std::string_view utf8);

// Starts resolving the font on a thread of its own, fontconfig's loading
// included, so that the first text drawn does not wait for it. One
// preparation at a time; the calls above wait for it to end.
void PrepareFont(const Font& font);

// The file of the face a font name resolves to (for diagnostics and tests).
std::string ResolvedFontFile(const Font& font);

}  // namespace zelkov

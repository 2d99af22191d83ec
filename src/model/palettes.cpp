#include "model/palettes.h"

#include "text/ascii_text.h"

namespace zelkov {
namespace {

// Colours are written 0xRRGGBB as palettes are published and turned round.
constexpr Color FromRgb(unsigned rgb) {
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

constexpr std::array<Color, 6> Rgb(std::array<unsigned, 6> rgb) {
  std::array<Color, 6> c{};
  for (std::size_t i = 0; i < rgb.size(); ++i) c[i] = FromRgb(rgb[i]);
  return c;
}

}  // namespace

// Okabe-Ito without its black (the rim's colour) and its yellow (too pale on
// white paper).
const std::array<Palette, 4> kPalettes = {{
    {"as-is", "現在の色", std::nullopt},
    {"okabe-ito", "色覚多様性対応 (Okabe-Ito)",
     Rgb({0xE69F00, 0x56B4E9, 0x009E73, 0x0072B2, 0xD55E00, 0xCC79A7})},
    // Group 6 is black, not white: with the rim off a white marker would not
    // show on white paper, and its cross is drawn in the fill colour.
    {"grey", "灰色 (印刷用)", Rgb({0x202020, 0x4D4D4D, 0x7A7A7A, 0xA6A6A6, 0xD0D0D0, 0x000000})},
    {"dark2", "濃色 (Dark2)", Rgb({0x1B9E77, 0xD95F02, 0x7570B3, 0xE7298A, 0x66A61E, 0xE6AB02})},
}};

const Palette* FindPalette(std::string_view name) {
  for (const Palette& p : kPalettes) {
    if (EqualsIgnoringCase(p.name, name)) return &p;
  }
  return nullptr;
}

void ApplyPalette(LegendEditor& legend, const Palette& palette) {
  if (!palette.colors) return;
  for (int group = 1; group <= 6; ++group) {
    legend.Row(group).SwatchColor = (*palette.colors)[static_cast<std::size_t>(group - 1)];
  }
}

void ApplyPaletteToGroups(LegendEditor& legend, MarkStyleTable& styles, const Palette& palette) {
  if (!palette.colors) return;
  ApplyPalette(legend, palette);
  for (int group = 1; group <= 6; ++group) {
    const LegendRow& row = legend.Row(group);
    TMarkStyle& style = styles[static_cast<std::size_t>(group)];
    style.FillColor = row.SwatchColor;
    style.PenColor = row.Rim ? kBlack : row.SwatchColor;
  }
}

}  // namespace zelkov

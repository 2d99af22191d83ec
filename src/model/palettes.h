#pragma once
#include <array>
#include <optional>
#include <string_view>

#include "model/legend_editor.h"
#include "model/mark_style.h"
#include "platform/color.h"

namespace zelkov {

// A set of six fill colours for the legend groups, chosen at once.
struct Palette {
  const char* name;     // for the command line
  const char* caption;  // for the legend panel's list
  // The six colours, 0x00BBGGRR; none for the entry that keeps the swatches.
  std::optional<std::array<Color, 6>> colors;
};

// The list of the legend panel, in its order: the colours as they are, a set
// colour-blind readers tell apart (Okabe and Ito), greys for printing in
// black and white (dark to white, outlined by the rim), and a set of strong
// colours that stay apart on white paper (Dark2 of ColorBrewer).
extern const std::array<Palette, 4> kPalettes;

// The palette of that name ("as-is", "okabe-ito", "grey", "dark2"), in any
// letter case; nothing for another name.
const Palette* FindPalette(std::string_view name);

// Gives rows 1..6 the palette's colours; "as-is" changes nothing.
void ApplyPalette(LegendEditor& legend, const Palette& palette);

// The same, and the six groups' marker styles take the colours at once: the
// fill, and the outline of a row without a rim. A group the data brings
// later has them as well as the groups drawn now.
void ApplyPaletteToGroups(LegendEditor& legend, MarkStyleTable& styles, const Palette& palette);

}  // namespace zelkov

/*
 * Checks that applying a palette recolours the six legend rows, or leaves them alone when the
 * palette has no colours, and that a known name finds its palette while an unknown one gives null.
 * The last test follows a colour from the legend's swatches into the marker styles of the groups.
 */
#include "model/palettes.h"

#include <gtest/gtest.h>

#include <set>

namespace zelkov {
namespace {

TEST(Palettes, EachSetsSixDistinctColoursOrKeepsThem) {
  for (const Palette& p : kPalettes) {
    LegendEditor legend;
    // One colour in all six rows makes an untouched legend collapse to a set of one, while six
    // distinct colours give a set of six.
    for (int g = 1; g <= 6; ++g) legend.Row(g).SwatchColor = 0x123456;
    ApplyPalette(legend, p);
    std::set<Color> colours;
    for (int g = 1; g <= 6; ++g) colours.insert(legend.Row(g).SwatchColor);
    if (!p.colors) {
      EXPECT_EQ(colours, std::set<Color>{0x123456}) << p.name << " keeps the swatches";
    } else {
      EXPECT_EQ(colours.size(), 6u) << p.name;
      // With the rim off a white marker would not show on white paper.
      EXPECT_EQ(colours.count(0xFFFFFF), 0u) << p.name;
    }
  }
}

TEST(Palettes, FoundByNameInAnyCase) {
  const Palette* okabe = FindPalette("Okabe-Ito");
  ASSERT_NE(okabe, nullptr);
  LegendEditor legend;
  ApplyPalette(legend, *okabe);
  // Red is the lowest byte: E6, 9F, 00 taken from the low end up give 0x009FE6.
  EXPECT_EQ(legend.Row(1).SwatchColor, 0x009FE6u) << "orange #E69F00 as 0x00BBGGRR";
  EXPECT_EQ(legend.Row(4).SwatchColor, 0xB27200u) << "blue #0072B2";
  ASSERT_NE(FindPalette("grey"), nullptr);
  EXPECT_EQ(FindPalette("rainbow"), nullptr);
}

TEST(Palettes, ChosenForTheGroupsTheyColourEverySixStylesAtOnce) {
  LegendEditor legend;
  legend.Row(2).Rim = false;
  MarkStyleTable styles{};
  // Entry 0 must still hold this start colour after the call, which shows that only entries 1 to 6
  // are recoloured.
  for (TMarkStyle& s : styles) s = {MarkShape::kCircle, 4, 0x123456, 0x123456};
  ApplyPaletteToGroups(legend, styles, *FindPalette("dark2"));
  for (int g = 1; g <= 6; ++g) {
    EXPECT_EQ(styles[static_cast<std::size_t>(g)].FillColor, legend.Row(g).SwatchColor) << g;
    EXPECT_EQ(styles[static_cast<std::size_t>(g)].Size, 4) << "only the colours";
  }
  EXPECT_EQ(styles[1].PenColor, kBlack) << "a rim stays black";
  EXPECT_EQ(styles[2].PenColor, styles[2].FillColor) << "no rim: outlined in the fill";
  EXPECT_EQ(styles[0].FillColor, 0x123456u) << "the clipboard's marker is no group";
  ApplyPaletteToGroups(legend, styles, *FindPalette("as-is"));
  EXPECT_EQ(styles[1].FillColor, legend.Row(1).SwatchColor);
}

}  // namespace
}  // namespace zelkov

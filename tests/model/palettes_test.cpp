#include "model/palettes.h"

#include <gtest/gtest.h>

#include <set>

namespace zelkov {
namespace {

TEST(Palettes, EachSetsSixDistinctColoursOrKeepsThem) {
  for (const Palette& p : kPalettes) {
    LegendEditor legend;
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
  EXPECT_EQ(legend.Row(1).SwatchColor, 0x009FE6u) << "orange #E69F00 as 0x00BBGGRR";
  EXPECT_EQ(legend.Row(4).SwatchColor, 0xB27200u) << "blue #0072B2";
  ASSERT_NE(FindPalette("grey"), nullptr);
  EXPECT_EQ(FindPalette("rainbow"), nullptr);
}

}  // namespace
}  // namespace zelkov

#pragma once
#include <array>
#include <string>

#include "model/mark_style.h"
#include "platform/color.h"

namespace zelkov {

// Every marker list holds the shapes' glyphs (kMarkShapes), the item index
// being the shape code.
// Items of every size list.
inline constexpr std::array<const char*, 12> kSizeItems = {" 0", " 1", " 2", " 3", " 4", " 5",
                                                           " 6", " 8", "10", "12", "16", "20"};

// The size of a group's marker the settings do not give: a circle of it is
// 8 px across.
inline constexpr int kDefaultMarkerSize = 4;

// One group row of the legend panel.
struct LegendRow {
  int MarkIndex = 0;  // item index of the marker list, -1 for none
  std::string SizeText = std::to_string(kDefaultMarkerSize);
  Color SwatchColor = 0xFF00FF;  // font colour of the "■" swatch
  bool Rim = true;               // "縁": black outline
  std::string LegString;
  bool operator==(const LegendRow&) const = default;
};

// The legend panel: rows 1..6 (stored at 0..5), position edits and switches.
struct LegendEditor {
  std::array<LegendRow, 6> Rows{};
  std::string EditLabelX = "25";
  std::string EditLabelY = "25";
  bool ShowLegend = true;
  bool LegendFrame = true;
  bool Visible = false;
  int Left = 25;
  int Top = 25;

  LegendEditor() {
    for (int i = 0; i < 6; ++i) Rows[i].MarkIndex = i + 1;
  }
  // The row of group i, 1..6.
  LegendRow& Row(int group) { return Rows.at(group - 1); }
  const LegendRow& Row(int group) const { return Rows.at(group - 1); }
};

// The marker style a row stands for: shape = item index, size = the size
// text as an integer (leading blanks allowed; anything else throws
// UserError), fill = swatch colour, outline black with the rim, else the fill.
TMarkStyle RowStyle(const LegendRow& row);

}  // namespace zelkov

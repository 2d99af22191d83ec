/*
 * Copies marker and legend styles from the whole table's group numbers to the group numbers of one
 * sheet.
 */
#include "atlas/sheet_styles.h"

#include <cstddef>

namespace zelkov {

void AssignSheetStyles(MainForm& form, const std::vector<int>& groups) {
  // Copies are read while the form is written: with groups {2, 1}, sheet group 2 must get group
  // 1's original style, not the one just put there.
  const MarkStyleTable styles = form.state.MarkStyles;
  const LegendEditor legend = form.legend;
  for (std::size_t i = 0; i < groups.size() && i < 6; ++i) {
    const int sheet_group = static_cast<int>(i) + 1;
    const int table_group = groups[i];
    if (table_group < 1 || table_group > 6 || table_group == sheet_group) continue;
    form.state.MarkStyles[static_cast<std::size_t>(sheet_group)] =
        styles[static_cast<std::size_t>(table_group)];
    LegendRow& row = form.legend.Row(sheet_group);
    const LegendRow& from = legend.Row(table_group);
    row.MarkIndex = from.MarkIndex;
    row.SizeText = from.SizeText;
    row.SwatchColor = from.SwatchColor;
    row.Rim = from.Rim;
  }
}

}  // namespace zelkov

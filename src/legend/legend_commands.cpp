/*
 * Changes the fields of the panel, menu and map state and draws nothing itself; ToggleLegend ends
 * in the same ApplyLegendRows that the panel uses.
 */
#include "legend/legend_commands.h"

#include <fmt/format.h>

#include <algorithm>

#include "geometry/marker_shapes.h"
#include "platform/error.h"
#include "text/catalogue.h"

namespace zelkov {

int MarkItemIndex(std::string_view text) { return MarkShapeOfGlyph(text); }

void EditMarkItemClick(LegendEditor& legend) {
  legend.Left = 25;
  legend.Top = 25;
  legend.Visible = true;
}

void BtnCancelClick(LegendEditor& legend) { legend.Visible = false; }

void ApplyLegendRows(MapState& s, LegendEditor& legend) {
  // A GroupNo beyond the panel's rows is cut to their number; at zero no style changes, yet the
  // panel is still hidden.
  const int groups = std::min(s.GroupNo, static_cast<int>(legend.Rows.size()));
  for (int i = 1; i <= groups; ++i) {
    try {
      s.MarkStyles[static_cast<std::size_t>(i)] = RowStyle(legend.Row(i));
    } catch (const UserError& e) {
      throw UserError(Tr("凡例 {} 行目の大きさ: {}", i, e.what()));
    }
  }
  legend.Visible = false;
}

void ToggleLegend(Menus& menus, MapState& s, LegendEditor& legend) {
  menus.ShowLegendItem = !menus.ShowLegendItem;
  legend.ShowLegend = menus.ShowLegendItem;
  // Runs last because it can throw; the menu and the legend switch already agree by then.
  ApplyLegendRows(s, legend);
}

}  // namespace zelkov

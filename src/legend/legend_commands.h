#pragma once
#include <string_view>

#include "model/legend_editor.h"
#include "model/map_state.h"
#include "model/menus.h"

namespace zelkov {

// The shape code a marker list shows for its text: the index of the item
// with that text, or -1 when the text matches no item.
int MarkItemIndex(std::string_view text);

// "凡例を編集": the legend panel at left 25, top 25 of its parent, shown.
void EditMarkItemClick(LegendEditor& legend);

// "取消": hides the panel; its rows, the styles and the sheet stay.
void BtnCancelClick(LegendEditor& legend);

// What the panel's "再描画" does before the points are drawn again: rebuilds
// MarkStyles[1..GroupNo] from the legend rows and hides the panel. Rows above
// GroupNo are not applied. A size text that is not an integer throws
// UserError naming the group; the rows before it are applied and the panel
// stays visible.
void ApplyLegendRows(MapState& s, LegendEditor& legend);

// What "凡例の表示" does before the points are drawn again: toggles the
// menu's check mark, copies it to the legend switch and applies the rows as
// ApplyLegendRows does.
void ToggleLegend(Menus& menus, MapState& s, LegendEditor& legend);

}  // namespace zelkov

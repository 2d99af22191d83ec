#pragma once
#include <string_view>

#include "model/main_form.h"

namespace zelkov {

// The shape code a marker list shows for its text: the index of the item
// with that text, or -1 when the text matches no item.
int MarkItemIndex(std::string_view text);

// "凡例を編集": the legend panel at left 25, top 25 of its parent, shown.
void EditMarkItemClick(MainForm& form);

// "取消": hides the panel; its rows, the styles and the sheet stay.
void BtnCancelClick(MainForm& form);

// "再描画": rebuilds MarkStyles[1..GroupNo] from the legend rows, hides the
// panel and returns true: the caller replots without a new layout (reload
// the data, clear the plot layer, plot). Rows above GroupNo are not applied.
// A size text that is not an integer throws UserError naming the group; the
// rows before it are applied and the panel stays visible.
bool BtnReDrawClick(MainForm& form);

// "凡例の表示": toggles the menu's check mark, copies it to the legend switch
// and applies the rows as BtnReDrawClick does (same result).
bool ShowLegendItemClick(MainForm& form);

}  // namespace zelkov

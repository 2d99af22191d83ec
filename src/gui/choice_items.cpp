/*
 * Builds the lists of radio buttons and menu items from the tables of choices, so that both show
 * the same rows in the same order with the same codes. Precisions and division lines get object
 * names numbered by code, while sheet presets bring their names in the table. Captions pass
 * through CoreText, so the lists hold them in the language in use when they are built.
 */
#include "gui/choice_items.h"

#include "gui/core_texts.h"
#include "model/choices.h"

namespace zelkov {
namespace {

// An item per row of `table`, named `prefix` + code + `suffix`, with the
// caption `caption` of the row picks.
template <typename Table, typename Caption>
ChoiceItems NumberedItems(const Table& table, const char* prefix, const char* suffix,
                          Caption caption) {
  ChoiceItems items;
  for (const auto& row : table) {
    // The code is part of the object name: code 2 with GScale gives GScale2, and with PlotSize and
    // Item it gives PlotSize2Item.
    const int code = CodeOf(row.code);
    items.push_back(
        {QString("%1%2%3").arg(prefix).arg(code).arg(suffix), CoreText(caption(row)), code});
  }
  return items;
}

}  // namespace

ChoiceItems PrecisionButtons() {
  return NumberedItems(kPrecisions, "GScale", "",
                       [](const PrecisionInfo& p) { return p.board_caption; });
}

ChoiceItems PrecisionMenuItems() {
  return NumberedItems(kPrecisions, "PlotSize", "Item",
                       [](const PrecisionInfo& p) { return p.menu_caption; });
}

ChoiceItems DivisionLinesButtons() {
  return NumberedItems(kDivisionLines, "MScale", "",
                       [](const DivisionLinesInfo& d) { return d.board_caption; });
}

ChoiceItems DivisionLinesMenuItems() {
  return NumberedItems(kDivisionLines, "MScale", "Item",
                       [](const DivisionLinesInfo& d) { return d.menu_caption; });
}

ChoiceItems SheetPresetButtons() {
  ChoiceItems items;
  for (const SheetPresetInfo& p : kSheetPresets) {
    items.push_back({p.board_button, CoreText(p.board_caption), CodeOf(p.code)});
  }
  return items;
}

ChoiceItems SheetPresetMenuItems() {
  ChoiceItems items;
  for (const SheetPresetInfo& p : kSheetPresets) {
    items.push_back({p.menu_item, CoreText(p.menu_caption), CodeOf(p.code)});
  }
  return items;
}

}  // namespace zelkov

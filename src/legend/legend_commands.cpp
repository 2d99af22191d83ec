#include "legend/legend_commands.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/error.h"

namespace zelkov {

int MarkItemIndex(std::string_view text) {
  for (std::size_t i = 0; i < kMarkerItems.size(); ++i) {
    if (text == kMarkerItems[i]) return static_cast<int>(i);
  }
  return -1;
}

void EditMarkItemClick(MainForm& form) {
  form.legend.Left = 25;
  form.legend.Top = 25;
  form.legend.Visible = true;
}

void BtnCancelClick(MainForm& form) { form.legend.Visible = false; }

bool BtnReDrawClick(MainForm& form) {
  const int groups = std::min(form.state.GroupNo, static_cast<int>(form.legend.Rows.size()));
  for (int i = 1; i <= groups; ++i) {
    try {
      form.state.MarkStyles[static_cast<std::size_t>(i)] = RowStyle(form.legend.Row(i));
    } catch (const UserError& e) {
      throw UserError(fmt::format("凡例 {} 行目の大きさ: {}", i, e.what()));
    }
  }
  form.legend.Visible = false;
  return true;
}

bool ShowLegendItemClick(MainForm& form) {
  form.menus.ShowLegendItem = !form.menus.ShowLegendItem;
  form.legend.ShowLegend = form.menus.ShowLegendItem;
  return BtnReDrawClick(form);
}

}  // namespace zelkov

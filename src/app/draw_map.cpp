#include "app/draw_map.h"

#include <string>

#include "geometry/page_layout.h"
#include "settings/set_parameter.h"

namespace zelkov {

void DrawMap(MainForm& form, UiServices& ui, bool is_new) {
  BusyCursor busy(ui);
  if (is_new) {
    SetParameter(form);
    form.board.Visible = false;
    ReplaceMaps(form.state, form.board.ShowTitle, form.layers);
    form.status.Panels[9] =
        std::to_string(form.state.SheetWidth) + "×" + std::to_string(form.state.SheetHeight);
  }
}

}  // namespace zelkov

#pragma once
#include "model/main_form.h"
#include "platform/ui_services.h"

namespace zelkov {

// Draws the sheet. With is_new the board is applied and the sheet laid out
// anew; without it only the plot layer is redone. The busy cursor shows
// until it ends, however it ends; errors propagate to the command wrapper.
void DrawMap(MainForm& form, UiServices& ui, bool is_new);

}  // namespace zelkov

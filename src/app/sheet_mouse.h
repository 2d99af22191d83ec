#pragma once
#include "model/main_form.h"
#include "settings/board_commands.h"

namespace zelkov {

enum class MouseButton { kLeft, kRight, kMiddle };

// A press on the sheet at pixel (x, y). Shift with the left button moves the
// legend: its top left becomes (x, y) and the sheet is drawn anew (kNew). A
// left press without shift puts the position read-out into status panel 11,
// emptied in a margin. Other buttons do nothing. Keys other than shift do not
// matter.
Redraw CanvasPMouseDown(MainForm& form, MouseButton button, bool shift, int x, int y);

// A release on the sheet: shift with the right button moves the legend as a
// shift-left press does; anything else does nothing.
Redraw CanvasPMouseUp(MainForm& form, MouseButton button, bool shift, int x, int y);

}  // namespace zelkov

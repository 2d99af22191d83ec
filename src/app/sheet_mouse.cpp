/*
 * Turns mouse presses and releases on the sheet into a legend move or a position read-out, and
 * tells the caller through Redraw whether to draw again.
 */
#include "app/sheet_mouse.h"

#include <string>

#include "mesh/position_readout.h"

namespace zelkov {
namespace {

Redraw MoveLegend(LegendEditor& legend, int x, int y) {
  // The position goes into the legend's edit fields as text, so the move shows only once the
  // caller acts on kNew.
  legend.EditLabelX = std::to_string(x);
  legend.EditLabelY = std::to_string(y);
  return Redraw::kNew;
}

}  // namespace

Redraw CanvasPMouseDown(MainForm& form, MouseButton button, bool shift, int x, int y) {
  if (button != MouseButton::kLeft) return Redraw::kNone;
  if (shift) return MoveLegend(form.legend, x, y);
  form.status.Panel(StatusPanel::kPosition) = PositionReadout(form.state, x, y);
  return Redraw::kNone;
}

Redraw CanvasPMouseUp(MainForm& form, MouseButton button, bool shift, int x, int y) {
  if (button == MouseButton::kRight && shift) return MoveLegend(form.legend, x, y);
  return Redraw::kNone;
}

}  // namespace zelkov

/*
 * Fills a form's map state with start values, blanks both layers at one common size and places the
 * legend panel.
 */
#include "model/main_form.h"

namespace zelkov {

void InitializeVariables(MainForm& form) {
  MapState& s = form.state;
  s.MarkStyles[0] = TMarkStyle{MarkShape::kCircle, 4, 0, 0};
  s.SheetWidth = 1000;
  s.SheetHeight = 1000;
  // The sheet size must be set before these resets, which read it.
  form.layers.CanvasM.Reset(s.SheetWidth, s.SheetHeight);
  form.layers.CanvasP.Reset(s.SheetWidth, s.SheetHeight);
  s.PlotCount = 0;
  s.GroupNo = 0;
  s.GX1 = 122.0;
  s.GX2 = 149.0;
  s.GY1 = 24.0;
  s.GY2 = 46.0;
  s.GH1 = 0;
  s.GH2 = 3800.0;
  s.FontSize = 10;
  form.legend.Top = 25;
  form.legend.Left = 25;
  s.MarginLeft = 50;
  s.MarginRight = 25;
  s.MarginTop = 25;
  s.MarginBottom = 25;
  s.LabelBackColor = 0xFFFFFF;
}

}  // namespace zelkov

#pragma once
#include <string>

#include "model/main_form.h"
#include "platform/progress.h"
#include "platform/ui_services.h"

namespace zelkov {

// Draws the sheet. Text changed in the data editor and not saved is asked
// about first (a cancel ends the drawing before anything changed, returning
// false). With is_new the board is applied, a terrain or data file
// found nowhere is asked for (a cancel ends the drawing quietly, returning
// false), the sheet is laid out anew and the base map drawn; in every case
// the data file is loaded into the editor and plotted. The busy cursor shows
// until it ends, however it ends; errors propagate to the command wrapper.
bool DrawMap(MainForm& form, UiServices& ui, bool is_new);

// The new-sheet steps of a drawing: the board applied and hidden, a terrain
// file found nowhere asked for (and with `need_data_file` the data file
// too), the layout, the sheet font, status panel 9 and the base map; status
// panel 5 then names the detailed terrain file when the base map was drawn
// from it. False when a dialog was cancelled.
bool LayOutNewSheet(MainForm& form, UiServices& ui, bool need_data_file);

// Most data lines whose markers a plotting run keeps as shapes when the
// base layer keeps its shapes (the window, for PDF and SVG). Each marker
// costs 8 bytes in each view: a run of millions of lines would hold more
// in shapes than in its text, so beyond this the plot layer keeps none and
// a vector save draws it again first (DrawKeepingShapes).
inline constexpr std::size_t kMostShapeLines = 1'000'000;

// The plot layer's shape switch for a run over the editor's text, set
// before the layer is cleared for it.
void SetPlotShapes(MainForm& form);

// When the plot layer was drawn without its shapes, draws it again from the
// data file keeping them (as DrawMap(false) does). False when that was
// cancelled or stopped.
bool DrawKeepingShapes(MainForm& form, UiServices& ui);

// How the data file's steps share the progress display: the load takes the
// first part, the plotting run the rest.
inline constexpr double kLoadShare = 0.3;

// The data file at `path` loaded into the editor and, unless `skip_empty`
// and it holds no line, plotted under `fname` on a cleared plot layer, both
// on one meter; a Darwin Core archive is plotted from its core file and not
// loaded. False when the user stopped the load: the editor and the
// plot layer are then as they were.
bool LoadAndPlot(MainForm& form, ProgressMeter& meter, const std::string& path,
                 const std::string& fname, bool skip_empty = false);

// The precision text of status panel 7, 4 px inside the plan map's east
// edge and 8 px above its south edge.
void WritePrecisionText(MainForm& form);

// The sheet's texts take the chosen font again after a layout gave both
// layers fresh canvases.
void ApplySheetFont(MainForm& form);

}  // namespace zelkov

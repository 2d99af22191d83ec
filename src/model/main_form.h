#pragma once
#include "model/board.h"
#include "model/layers.h"
#include "model/legend_editor.h"
#include "model/map_state.h"
#include "model/menus.h"
#include "model/status_bar.h"

namespace zelkov {

// The whole main window as plain values: what the window's widgets show and
// what every command reads and writes.
struct MainForm {
  MapState state;
  Board board;
  LegendEditor legend;
  Menus menus;
  StatusBar status;
  Layers layers;
};

// Start values of the map state; the legend rows stand in for the control
// tables (group i is legend.Row(i)).
void InitializeVariables(MainForm& form);

}  // namespace zelkov

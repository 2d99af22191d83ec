#pragma once
#include <string>
#include <vector>

#include "model/board.h"
#include "model/data_editor.h"
#include "model/layers.h"
#include "model/legend_editor.h"
#include "model/map_state.h"
#include "model/menus.h"
#include "model/status_bar.h"
#include "platform/font.h"

namespace zelkov {

// The user guide installed with the program, relative to its folder.
inline constexpr const char* kDefaultManualUrl = "guide/index.html";

// What the last plotting run left out, for the summary of a drawing.
struct PlotSummary {
  int points_left_out = 0;    // points with a marker outside at least one view's frame
  int points_in_no_view = 0;  // of those, points that no view's frame held
  int lines_unfit = 0;        // data lines that do not reach the precision
  // Rows of a table left out, each by its reason, and rows plotted with a
  // reservation.
  int rows_absent = 0;              // occurrenceStatus absent
  int rows_without_position = 0;    // neither a code nor a latitude and longitude
  int rows_beyond_uncertainty = 0;  // less certain than the most asked for
  int rows_beyond_sixth_group = 0;  // of groups 7 and up
  int rows_coarser = 0;             // plotted; less certain than the cell's shorter side
  int elevations_unread = 0;        // plotted without elevation: verbatimElevation no number
};

// The whole main window as plain values: what the window's widgets show and
// what every command reads and writes.
struct MainForm {
  MapState state;
  Board board;
  LegendEditor legend;
  Menus menus;
  StatusBar status;
  DataEditor editor;
  Layers layers;
  // The face and size of the sheet's texts (axis labels, legend, title). It
  // outlives the layers: a fresh layer gets it back after every layout.
  Font sheet_font{"ＭＳ Ｐ明朝", 10};
  // Address of the manual: a web address, or a page of the installed guide
  // (relative to doc_dir unless absolute).
  std::string manual_url = kDefaultManualUrl;
  PlotSummary plot_summary;
  // The next plotting run keeps its shapes whatever the size of the data
  // (see SetPlotShapes).
  bool all_plot_shapes = false;
  // Warnings of the command running now: the drawing went on and they are
  // shown after it. The command's caller shows and clears them.
  std::vector<std::string> warnings;
  // Folder of the installed documentation; empty when none was found.
  std::string doc_dir;
  // The settings as the settings file in use last held them, to tell a
  // changed board from a saved one.
  std::string saved_settings;
  // Folder of the bundled terrain and sample files, searched last for a
  // relative file name.
  std::string data_dir;
};

// Start values of the map state; the legend rows stand in for the control
// tables (group i is legend.Row(i)).
void InitializeVariables(MainForm& form);

}  // namespace zelkov

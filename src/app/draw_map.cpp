#include "app/draw_map.h"

#include <string>

#include "app/program_paths.h"
#include "app/unsaved_work.h"
#include "basemap/base_map.h"
#include "data/data_text.h"
#include "data/dwc_archive.h"
#include "data/plotting_run.h"
#include "geometry/drawing.h"
#include "geometry/page_layout.h"
#include "geometry/print_size.h"
#include "platform/file_lookup.h"
#include "platform/path_parts.h"
#include "settings/board_commands.h"
#include "settings/set_parameter.h"

namespace zelkov {
namespace {

// Finds the file a board field names, or asks for it in its folder, the name
// box keeping what it held at the dialog's last use. False on cancel.
bool LocateOrAsk(MainForm& form, UiServices& ui, std::string& file_name, std::string& edit,
                 int filter) {
  if (ResolveUserFile(file_name, form.state.IniFileName, form.data_dir)) return true;
  const auto chosen = ui.ChooseOpenFile({filter, FolderPart(file_name), ""});
  if (!chosen) return false;
  file_name = *chosen;
  edit = file_name;
  return true;
}

}  // namespace

void ApplySheetFont(MainForm& form) {
  // The face comes from the chosen font but the size from the state; a copy is changed so that
  // sheet_font keeps its own size.
  Font font = form.sheet_font;
  font.size = form.state.FontSize;
  form.layers.CanvasM.font() = font;
  form.layers.CanvasP.font() = font;
}

bool LayOutNewSheet(MainForm& form, UiServices& ui, bool need_data_file) {
  MapState& s = form.state;
  SetParameter(form);
  form.board.Visible = false;
  if (!LocateOrAsk(form, ui, s.MapFileName, form.board.EditMapFile, kFilterMdt)) {
    return false;
  }
  if (need_data_file) {
    const std::string grd_edit = form.board.EditGrdFile;
    if (!LocateOrAsk(form, ui, s.GrdFileName, form.board.EditGrdFile, kFilterGrd)) {
      return false;
    }
    if (form.board.EditGrdFile != grd_edit) EditGrdFileChange(form.board);
  }
  ReplaceMaps(s, form.board.ShowTitle, form.layers);
  ApplySheetFont(form);
  form.status.Panel(StatusPanel::kSheetSize) =
      std::to_string(s.SheetWidth) + "×" + std::to_string(s.SheetHeight);
  // The status bar names the file the coastline came from.
  const TerrainChoice terrain = DrawBaseMap(form);
  if (terrain.detailed) form.status.Panel(StatusPanel::kMapFile) = NamePart(terrain.path);
  return true;
}

void WritePrecisionText(MainForm& form) {
  const MapState& s = form.state;
  SurfaceGroup group(form.layers.CanvasM, "precision-note");
  PutPrecisionNote(form.layers.CanvasM, s, form.status.Panel(StatusPanel::kPrecision));
}

void SetPlotShapes(MainForm& form) {
  Layers& layers = form.layers;
  layers.CanvasP.KeepShapes(layers.CanvasM.KeepsShapes() &&
                            (form.all_plot_shapes || form.editor.Lines.size() <= kMostShapeLines));
}

bool DrawKeepingShapes(MainForm& form, UiServices& ui) {
  if (form.layers.KeepsShapes() || !form.layers.CanvasM.KeepsShapes()) return true;
  form.all_plot_shapes = true;
  bool drawn = false;
  try {
    drawn = DrawMap(form, ui, false) && form.layers.KeepsShapes();
  } catch (...) {
    form.all_plot_shapes = false;
    throw;
  }
  form.all_plot_shapes = false;
  return drawn;
}

bool LoadAndPlot(MainForm& form, ProgressMeter& meter, const std::string& path,
                 const std::string& fname, bool skip_empty) {
  if (IsZipArchive(path)) {
    // An archive's records are read from its core file, not as the editor's text.
    ClearAllPlot(form);
    StreamAndPlot(form, path, fname, &meter);
    return true;
  }
  meter.SetSpan(0.0, kLoadShare);
  if (!LoadDataFile(form.editor, path, &meter)) return false;
  meter.SetSpan(kLoadShare, 1.0);
  SetPlotShapes(form);
  ClearAllPlot(form);
  if (!skip_empty || !form.editor.Lines.empty()) ReadAndPlot(form, fname, &meter);
  return true;
}

bool DrawMap(MainForm& form, UiServices& ui, bool is_new) {
  if (!ConfirmEditorTextMayGo(form, ui)) return false;
  BusyCursor busy(ui);
  MapState& s = form.state;
  if (is_new && !LayOutNewSheet(form, ui, true)) return false;
  const std::string data_path = UserFilePath(s.GrdFileName, s.IniFileName, form.data_dir);
  ProgressMeter meter(ui);
  // An archive's records are read from its core file, not as the editor's text.
  if (form.editor.HoldsText && !IsZipArchive(data_path)) {
    // The file's text replaces what the editor holds; edits were asked about.
    LoadAndPlot(form, meter, data_path, s.GrdFileName);
  } else {
    ClearAllPlot(form);
    StreamAndPlot(form, data_path, s.GrdFileName, &meter);
  }
  WritePrecisionText(form);
  return true;
}

}  // namespace zelkov

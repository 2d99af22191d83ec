/*
 * Carries out the commands that plot data, save or export the editor's text and change the title,
 * legend or font. Commands that draw first call PrepareSheet, which lays out a sheet if there is
 * none, and then hand over to a plotting run or to DrawMap. Those that load another data file
 * first ask about unsaved text, because the load replaces it.
 */
#include "app/plot_commands.h"

#include <optional>
#include <string>

#include "app/column_choice.h"
#include "app/draw_map.h"
#include "app/unsaved_work.h"
#include "data/data_text.h"
#include "data/plotting_run.h"
#include "data/points_out.h"
#include "legend/legend_commands.h"
#include "platform/error.h"
#include "platform/file_lookup.h"
#include "platform/path_parts.h"
#include "settings/set_parameter.h"
#include "text/ascii_text.h"
#include "text/catalogue.h"

namespace zelkov {
namespace {

std::string DataFilePath(const MainForm& form) {
  return UserFilePath(form.state.GrdFileName, form.state.IniFileName, form.data_dir);
}

}  // namespace

// A zero scale or a map without width means that LayOutNewSheet has not yet given the sheet its
// measures.
bool SheetLaidOut(const MapState& s) { return s.ScaleX != 0 && s.MapRight > s.MapLeft; }

bool PrepareSheet(MainForm& form, UiServices& ui) {
  if (SheetLaidOut(form.state)) return true;
  BusyCursor busy(ui);
  // The data file is not asked for, as callers bring their own data or find the file later.
  // LayOutNewSheet does not write the precision text, so it follows here.
  if (!LayOutNewSheet(form, ui, false)) return false;
  WritePrecisionText(form);
  return true;
}

void EdDataItemClick(DataEditor& editor) { editor.Visible = true; }

void ReplotEditorText(MainForm& form, UiServices& ui) {
  if (!PrepareSheet(form, ui)) return;
  BusyCursor busy(ui);
  ProgressMeter meter(ui);
  // Depends on the number of lines in the editor now: 1,000,000 may still keep their shapes,
  // 1,000,001 do not unless all shapes are asked for.
  SetPlotShapes(form);
  ReplotEditorTextAsMemo(form, &meter);
}

bool BtnEdSaveClick(MainForm& form, UiServices& ui) {
  const auto chosen = ui.ChooseSaveFile({kSaveEntryGrd, "", "noname.grd"});
  if (!chosen) return false;
  // True means the text had to be written as UTF-8; the editor takes over that encoding to match
  // the file.
  if (SaveDataFile(form.editor, *chosen)) {
    form.editor.Encoding = TextEncoding::kUtf8;
    form.warnings.push_back(Tr(
        "{} は元の文字コード (Shift_JIS) で書けない文字を含むため、UTF-8 で保存しました", *chosen));
  }
  // An exception from the save skips this line, so the text still counts as changed.
  form.editor.Modified = false;
  return true;
}

void NewPlotItemClick(MainForm& form, UiServices& ui) {
  if (!ConfirmEditorTextMayGo(form, ui)) return;
  // A cancel here does not end the command: the data file set before is loaded and plotted again.
  ChooseDataFile(form, ui);
  if (!PrepareSheet(form, ui)) return;
  BusyCursor busy(ui);
  ProgressMeter meter(ui);
  LoadAndPlot(form, meter, DataFilePath(form), form.state.GrdFileName);
}

bool IsDataFileName(const std::string& path) {
  const std::string ext = ExtensionOf(path);
  return ext == ".grd" || EqualsIgnoringCase(ext, ".csv") || EqualsIgnoringCase(ext, ".tsv") ||
         EqualsIgnoringCase(ext, ".txt");
}

bool DropFiles(MainForm& form, UiServices& ui, const std::vector<std::string>& paths) {
  if (paths.empty() || !IsDataFileName(paths.front())) return false;
  if (!ConfirmEditorTextMayGo(form, ui)) return false;
  const std::string& path = paths.front();
  // A table the column keys do not fit asks for its columns. A file that
  // cannot be read is left to the load, which says so with the editor
  // emptied.
  bool fit = true;
  try {
    fit = TableColumnsFit(form, path);
  } catch (const UserError&) {
  }
  // A cancel returns before SetDataFile, so the earlier data file stays.
  if (!fit && !AskTableColumns(form, ui, path)) return false;
  SetDataFile(form, path);
  // The file has been accepted by now, so the result is true even if the layout is cancelled.
  if (!PrepareSheet(form, ui)) return true;
  BusyCursor busy(ui);
  form.editor.Lines.clear();
  ProgressMeter meter(ui);
  // With skip_empty set, a file without lines still clears the plot layer but starts no plotting
  // run.
  LoadAndPlot(form, meter, path, path, true);
  return true;
}

bool ExportPointsItemClick(MainForm& form, UiServices& ui) {
  const std::string& name = form.state.GrdFileName;
  const std::string proposed = (name.empty() ? "noname" : BaseName(name)) + ".geojson";
  const auto chosen = ui.ChooseSaveFile({kSaveEntryPoints, "", proposed});
  if (!chosen) return false;
  // The points come from the editor's lines, so unsaved edits are exported too; the file name only
  // serves the proposal and the way the lines are read.
  EditorLines lines(form.editor.Lines);
  WritePointsFile(CollectPoints(lines, name, ReadingFor(form, name)), *chosen);
  return true;
}

void PlotClipBoardClick(MainForm& form, UiServices& ui) {
  const std::optional<std::string> text = ui.ClipboardText();
  if (!text || text->empty()) return;
  if (!PrepareSheet(form, ui)) return;
  PlotClipboardText(form, *text);
}

Redraw ShowTitleItemClick(Menus& menus, Board& board) {
  menus.ShowTitleItem = !menus.ShowTitleItem;
  board.ShowTitle = menus.ShowTitleItem;
  // The layout takes the title switch into account, so a plain replot would not do.
  return Redraw::kNew;
}

void MrkColorClick(LegendEditor& legend, UiServices& ui, int group) {
  LegendRow& row = legend.Row(group);
  if (const auto c = ui.ChooseColor(row.SwatchColor)) row.SwatchColor = *c;
}

void ReplotDataFile(MainForm& form, UiServices& ui) {
  if (PrepareSheet(form, ui)) DrawMap(form, ui, false);
}

void ApplyLegendRowsAndReplot(MainForm& form, UiServices& ui) {
  // The rows must reach the state before the replot, which draws from it.
  ApplyLegendRows(form.state, form.legend);
  ReplotDataFile(form, ui);
}

void ToggleLegendAndReplot(MainForm& form, UiServices& ui) {
  ToggleLegend(form.menus, form.state, form.legend);
  ReplotDataFile(form, ui);
}

void SelectLegFontClick(MainForm& form, UiServices& ui) {
  Font current = form.sheet_font;
  current.size = form.state.FontSize;
  if (const auto chosen = ui.ChooseFont(current)) form.sheet_font = *chosen;
  // ApplySheetFont takes the size from the state, not from the font, so the chosen size has to be
  // copied there first.
  form.state.FontSize = form.sheet_font.size;
  if (!PrepareSheet(form, ui)) return;
  // A sheet that was already laid out skips LayOutNewSheet, so its canvases get the new font here,
  // before anything is drawn.
  ApplySheetFont(form);
  DrawMap(form, ui, false);
}

}  // namespace zelkov

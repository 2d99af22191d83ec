#pragma once
#include <string>
#include <vector>

#include "model/main_form.h"
#include "platform/ui_services.h"
#include "settings/board_commands.h"

namespace zelkov {

// Whether a sheet has been laid out; until then the layers are blank and the
// scales zero.
bool SheetLaidOut(const MapState& s);

// The commands below put points on the current sheet without drawing the base
// map again. Before the first sheet there is none: they first lay one out from
// the board and draw its base map, as a new drawing does, but leave the
// editor's text alone. False when the terrain file dialog this may need is
// cancelled; the command then ends quietly.
bool PrepareSheet(MainForm& form, UiServices& ui);

// "分布データを編集": shows the data editor.
void EdDataItemClick(DataEditor& editor);

// The plot layer drawn again from the data editor's text as "memo.grd" (on a
// sheet laid out first when there is none), the base map kept.
void ReplotEditorText(MainForm& form, UiServices& ui);
// The editor's "redraw".
inline void BtnReDrawMapClick(MainForm& form, UiServices& ui) { ReplotEditorText(form, ui); }

// The editor's "save": the save dialog on the data file entry proposing
// "noname.grd"; the editor's lines written in the encoding of the last load,
// and the text no longer counts as changed. The data file setting stays.
// False on cancel, having written nothing.
bool BtnEdSaveClick(MainForm& form, UiServices& ui);

// "分布データを読込む": the board's data file choice (ChooseDataFile, with the
// columns of a table), then that file (the current one when a dialog is
// cancelled) loaded into the editor and plotted. Edited text is asked about
// first.
void NewPlotItemClick(MainForm& form, UiServices& ui);

// Whether a dropped file is taken: its name's extension, from the last "." on,
// is exactly ".grd" (capitals refused), or ".csv", ".tsv" or ".txt" in any
// letter case, as spreadsheets write them.
bool IsDataFileName(const std::string& path);

// Files dropped on the main window: only the first counts, and only when
// IsDataFileName. It becomes the data file, is loaded into the emptied editor
// and plotted, unless it holds no line; edited text is asked about first, and
// the columns of a table the column keys do not fit (AskTableColumns).
// Returns whether the drop was taken (not when a question is cancelled). A
// file that cannot be read throws UserError with the editor left empty and
// the earlier points still drawn.
bool DropFiles(MainForm& form, UiServices& ui, const std::vector<std::string>& paths);

// "打点データを書き出す": the save dialog on the points entry proposing the
// data file's name with ".geojson"; the editor's text read as the last run
// read it, and every point it plots written as GeoJSON or CSV by the chosen
// name. False on cancel, having written nothing.
bool ExportPointsItemClick(MainForm& form, UiServices& ui);

// "クリップボードから打点": the clipboard's text plotted with the fixed marker
// over what is drawn; nothing happens without text.
void PlotClipBoardClick(MainForm& form, UiServices& ui);

// "標題を表示": toggles the menu's check mark and the title switch; the
// bottom margin depends on the title, so the sheet is drawn anew.
Redraw ShowTitleItemClick(Menus& menus, Board& board);

// Swatch of legend group 1..6: the colour dialog; a chosen colour becomes that
// group's swatch colour.
void MrkColorClick(LegendEditor& legend, UiServices& ui, int group);

// The plot layer drawn again from the data file, loaded anew, on the current
// sheet (laid out first when there is none), the base map kept: the menu's
// "再描画".
void ReplotDataFile(MainForm& form, UiServices& ui);

// The legend rows applied (ApplyLegendRows), then the plot layer drawn again
// as ReplotDataFile draws it; a row that cannot be applied ends it before
// anything is drawn.
void ApplyLegendRowsAndReplot(MainForm& form, UiServices& ui);
// The legend switched on or off (ToggleLegend), then the plot layer drawn
// again as ReplotDataFile draws it.
void ToggleLegendAndReplot(MainForm& form, UiServices& ui);

// The legend panel's "再描画" and the menu's "凡例の表示".
inline void BtnReDrawClick(MainForm& form, UiServices& ui) { ApplyLegendRowsAndReplot(form, ui); }
inline void ShowLegendItemClick(MainForm& form, UiServices& ui) { ToggleLegendAndReplot(form, ui); }

// "文字種・サイズ変更": the font dialog, opening on the sheet's font; a chosen
// font becomes the face and size of the sheet's texts (kept in the settings
// file). Chosen or not, the points, legend and title are drawn again.
void SelectLegFontClick(MainForm& form, UiServices& ui);

}  // namespace zelkov

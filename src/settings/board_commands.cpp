/*
 * Carries out the commands of the setting board and the menus on the form. A handler changes the
 * map state, the board, or both, and the menu mark where there is one, then returns how much must
 * be drawn again. The copies of a setting have to agree, because SetParameter copies the board
 * over much of the state when a new drawing starts. A cancelled dialog leaves the model as it was.
 */
#include "settings/board_commands.h"

#include "platform/file_lookup.h"
#include "platform/path_parts.h"
#include "settings/set_parameter.h"

namespace zelkov {
namespace {

// Sets the state's colour and the button's font colour together: SetParameter reads the colour
// back from the button, so a change to the state alone would be lost at the next drawing.
Redraw ChooseLineColor(ColorButton& button, Color& variable, UiServices& ui) {
  if (auto c = ui.ChooseColor(button.FontColor)) {
    variable = *c;
    button.FontColor = *c;
  }
  return Redraw::kNone;
}

}  // namespace

Redraw BtnSettingCancelClick(MainForm& form) {
  form.board.Visible = false;
  return Redraw::kNone;
}

Redraw BtnGetMapFileClick(MainForm& form, UiServices& ui) {
  if (auto path = ui.ChooseOpenFile({kFilterMdt, "", "*.mdt"})) {
    form.state.MapFileName = *path;
    form.board.EditMapFile = *path;
  }
  return Redraw::kNone;
}

std::optional<std::string> AskDataFileName(const MainForm& form, UiServices& ui) {
  // A bare name opens the dialog where that file really is, e.g. the
  // bundled data folder.
  const std::string current =
      UserFilePath(form.state.GrdFileName, form.state.IniFileName, form.data_dir);
  return ui.ChooseOpenFile({kFilterGrd, FolderPart(current), "*.grd"});
}

// Fills the edit before calling EditGrdFileChange, since the in-map title is built from the file
// name in the edit and not from the state.
void SetDataFile(MainForm& form, const std::string& path) {
  form.state.GrdFileName = path;
  form.board.EditGrdFile = path;
  EditGrdFileChange(form.board);
}

Redraw BtnGetDataFileClick(MainForm& form, UiServices& ui) {
  if (auto path = AskDataFileName(form, ui)) SetDataFile(form, *path);
  return Redraw::kNone;
}

Redraw MapColorBtnClick(MainForm& form, UiServices& ui) {
  return ChooseLineColor(form.board.MapColorBtn, form.state.MapLineColor, ui);
}
Redraw SubColorBtnClick(MainForm& form, UiServices& ui) {
  return ChooseLineColor(form.board.SubColorBtn, form.state.SubLineColor, ui);
}
Redraw MshColorBtnClick(MainForm& form, UiServices& ui) {
  return ChooseLineColor(form.board.MshColorBtn, form.state.MshLineColor, ui);
}

Redraw WCoastLineClick(MainForm& form) {
  // Flips between 1 and 2: 3 - 1 = 2 and 3 - 2 = 1. The caption is then taken from the new value.
  form.state.WcoastL = 3 - form.state.WcoastL;
  form.board.MapColorBtn.Caption = CoastCaption(form.state.WcoastL);
  return Redraw::kNone;
}
Redraw WAdminLineClick(MainForm& form) {
  form.state.WadminL = 3 - form.state.WadminL;
  form.board.SubColorBtn.Caption = AdminCaption(form.state.WadminL);
  return Redraw::kNone;
}
Redraw WMeshLineClick(MainForm& form) {
  form.state.WmeshL = 3 - form.state.WmeshL;
  form.board.MshColorBtn.Caption = MeshCaption(form.state.WmeshL);
  return Redraw::kNone;
}

void EditTitleChange(Board& board) {
  board.EditMapTitle = MapTitle(board.EditTitle, BaseName(board.EditGrdFile));
}

// Only moves the board to (60, 50) and shows it; the settings on it keep their values.
Redraw AllReSetItemClick(MainForm& form) {
  form.board.Left = 60;
  form.board.Top = 50;
  form.board.Visible = true;
  return Redraw::kNone;
}

Redraw MapTypeItemClick(MainForm& form, int maps_type) {
  form.menus.MapTypeItems.Check(maps_type);
  form.board.MapType.Check(maps_type);
  form.state.MapsType = FromCode<MapType>(maps_type);
  return Redraw::kNew;
}

Redraw MScaleItemClick(MainForm& form, int mscale) {
  form.menus.MScaleItems.Check(mscale);
  form.board.MScale.Check(mscale);
  form.state.MScale = mscale;
  return Redraw::kNew;
}

Redraw AdminLineItemClick(MainForm& form) {
  // The menu mark is flipped and then copied to the board, so the two agree afterwards even if
  // they differed before.
  form.menus.AdminLineItem = !form.menus.AdminLineItem;
  form.board.WithAdmin = form.menus.AdminLineItem;
  return Redraw::kNew;
}

// Leaves state.GridSize alone; SetParameter takes it from the board's checked button.
Redraw PlotSizeItemClick(MainForm& form, int grid_size) {
  form.menus.PlotSizeItems.Check(grid_size);
  form.board.GScale.Check(grid_size);
  return Redraw::kNew;
}

Redraw Jis2kmItemClick(MainForm& form) {
  form.menus.Jis2kmItem = !form.menus.Jis2kmItem;
  form.board.Jis2km = form.menus.Jis2kmItem;
  return Redraw::kPlotOnly;
}

Redraw SnapToCellItemClick(MainForm& form) {
  form.menus.SnapToCellItem = !form.menus.SnapToCellItem;
  form.board.SnapToCell = form.menus.SnapToCellItem;
  return Redraw::kPlotOnly;
}

Redraw SheetSizeItemClick(MainForm& form, int sheet_size) {
  form.menus.SheetSizeItems.Check(sheet_size);
  form.board.SheetSize.Check(sheet_size);
  return Redraw::kNew;
}

}  // namespace zelkov

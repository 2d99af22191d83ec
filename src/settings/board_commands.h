#pragma once
#include <optional>
#include <string>

#include "model/main_form.h"
#include "platform/ui_services.h"

namespace zelkov {

// What a command asks of the drawing driver once it has changed the model.
enum class Redraw { kNone, kNew, kPlotOnly };

// Board handlers.
Redraw BtnSettingCancelClick(MainForm& form);
Redraw BtnGetMapFileClick(MainForm& form, UiServices& ui);
Redraw BtnGetDataFileClick(MainForm& form, UiServices& ui);
// The two steps of BtnGetDataFileClick: the open dialog on the data file
// entry, in the folder of the current data file (nothing on cancel), and the
// chosen file made the data file of the map state and the board.
std::optional<std::string> AskDataFileName(const MainForm& form, UiServices& ui);
void SetDataFile(MainForm& form, const std::string& path);
Redraw MapColorBtnClick(MainForm& form, UiServices& ui);
Redraw SubColorBtnClick(MainForm& form, UiServices& ui);
Redraw MshColorBtnClick(MainForm& form, UiServices& ui);
Redraw WCoastLineClick(MainForm& form);
Redraw WAdminLineClick(MainForm& form);
Redraw WMeshLineClick(MainForm& form);
// Text change of EditTitle or EditGrdFile: the in-map title becomes the base
// title followed by the data file's name without its extension (MapTitle).
void EditTitleChange(Board& board);
inline void EditGrdFileChange(Board& board) { EditTitleChange(board); }

// Menu commands that change one setting.
Redraw AllReSetItemClick(MainForm& form);
// Map type item: 1 HorizonMapItem, 2 ProfileMapItem, 3 CombineMapItem.
Redraw MapTypeItemClick(MainForm& form, int maps_type);
// MScale0Item..MScale4Item.
Redraw MScaleItemClick(MainForm& form, int mscale);
Redraw AdminLineItemClick(MainForm& form);
// PlotSize<n>Item for each Precision code n.
Redraw PlotSizeItemClick(MainForm& form, int grid_size);
// "２倍(2km)コードは標準形": toggles the form of 2 km codes; the points are
// drawn again.
Redraw Jis2kmItemClick(MainForm& form);
// "打点を区画の中心へ": toggles whether latitude/longitude points move to the
// centres of their cells; only the points are drawn again.
Redraw SnapToCellItemClick(MainForm& form);
// ShowW4SizeItem..ShowA4SizeItem as sheet-size codes 0..4.
Redraw SheetSizeItemClick(MainForm& form, int sheet_size);

}  // namespace zelkov

#pragma once
#include <string>

#include "model/main_form.h"
#include "platform/ui_services.h"
#include "settings/board_commands.h"

namespace zelkov {

// The rows of a table the data dialog shows, to see what the columns hold.
inline constexpr std::size_t kGlanceRows = 5;

// Whether the board's column keys fit the data file at `path`: a file that is
// no table always; a table when every column a key names is there and a code
// column or a latitude and a longitude column is found. UserError when the
// file cannot be read.
bool TableColumnsFit(const MainForm& form, const std::string& path);

// The data dialog's question of a table (nothing is asked of a file that is
// no table): its headings and first rows shown, which columns hold the mesh
// codes, the latitudes, the longitudes, the groups and the elevations. Each
// list offers first the column a reader takes by its heading (or none), then
// the columns whose headings say they can serve, then the others; the code's
// list also offers none, to place the rows by latitude and longitude. The
// answer goes into the board's column keys, empty where the column is the
// one its heading gives, so that the keys read any table alike; a code
// column found by its heading is named once latitude and longitude are,
// which would leave it unused. An answer without a code column and without a
// latitude or a longitude is refused with a message and asked again. False
// on cancel, the keys as they were.
bool AskTableColumns(MainForm& form, UiServices& ui, const std::string& path);

// The board's "..." of the data file and the first step of "分布データを
// 読込む": the open dialog, then for a table AskTableColumns. A cancel of
// either leaves the data file and the column keys as they were.
Redraw ChooseDataFile(MainForm& form, UiServices& ui);

}  // namespace zelkov

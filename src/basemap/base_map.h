#pragma once
#include "basemap/terrain_choice.h"
#include "model/main_form.h"

namespace zelkov {

// Draws the base map over whatever the base layer CanvasM holds: the division
// lines of state.MScale (width WmeshL), then from the terrain file
// ChooseTerrainFile gives for board.EditMapFile the sections the map type
// wants: coastline (WcoastL) and, with WithAdmin, the boundaries (WadminL, mask mode) on the plan
// map; the west-east and south-north profiles as staircases with their sea-level lines (WcoastL);
// then the frames, the sheet border when IsMapFrame is checked, and the axis scales. A plan
// polyline is drawn up to the frame where it leaves the bounds and starts again at the frame
// where it comes back; profile records outside the bounds are skipped without lifting the pen.
// The layout must have run for the sheet.
//
// A file that cannot be opened, or a tick interval of zero or less, throws
// UserError before anything is drawn; a number that does not convert throws
// with what was drawn so far left on the layer, and no frames or scales. A file
// without any section marker draws the rest of the sheet and adds a warning to
// form.warnings, as does a detailed file wanted and missing. A file with an
// index is read only where its plan polylines come into the bounds. Returns
// the choice of file.
TerrainChoice DrawBaseMap(MainForm& form);

}  // namespace zelkov

#pragma once
#include "draw/raster.h"
#include "draw/surface.h"
#include "model/main_form.h"
#include "platform/ui_services.h"

namespace zelkov {

// Puts `picture` into the layer as its new content: at the top left at its own
// size, cut at the layer's edges, the rest of the layer white. The layer keeps
// its size and its pen, brush and font.
void PutBackground(Surface& layer, const Raster& picture);

// "背景画像読み込み": asks for a picture (all files, "*.bmp" proposed, in the
// data file's folder), puts it under the base map and draws the base map and
// the precision text over it; the plot layer is not touched and the sheet is
// not laid out again. Any picture ReadImage reads (PNG, BMP) will do. A file
// that is no readable picture throws UserError before the layer is touched;
// a cancelled dialog draws the base map again over the layer as it is. Before
// the first sheet has been laid out there is no base map to draw: UserError
// says so and nothing is asked.
void LoadBaseMapItemClick(MainForm& form, UiServices& ui);

}  // namespace zelkov

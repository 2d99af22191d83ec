#pragma once
#include "model/layers.h"
#include "model/map_state.h"

namespace zelkov {

// Largest sheet side the layout accepts, px. Two 32-bit layers of
// 20,000 x 20,000 px already take 3.2 GB.
inline constexpr int kMaxSheetSide = 20000;

// Lays out a new sheet for MapsType, SheetWidth, the margins and the bounds:
// the plan map and profile panels, SheetHeight and the three scales; then
// gives both layers blank white pictures of the sheet's size. A shown title
// raises the bottom margin to 70 for good. Bounds that give no extent, or a
// sheet beyond kMaxSheetSide, throw UserError naming the bounds before any
// layer is touched. An unknown map type computes nothing but still resets
// both layers.
void ReplaceMaps(MapState& state, bool show_title, Layers& layers);

}  // namespace zelkov

#pragma once
#include "platform/canvas.h"

namespace zelkov {

// The two rasters of the sheet: the base map below, the plot layer above it
// (see-through where white).
struct Layers {
  Canvas CanvasM;
  Canvas CanvasP;
};

}  // namespace zelkov

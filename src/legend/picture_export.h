#pragma once
#include "model/layers.h"
#include "platform/raster.h"

namespace zelkov {

// The sheet as one picture: white, then the base layer ANDed on, then the
// plot layer ANDed on, so white is see-through and dark lines stay dark.
Raster MergeLayers(const Layers& layers);

}  // namespace zelkov

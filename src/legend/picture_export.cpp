#include "legend/picture_export.h"

#include "platform/canvas.h"

namespace zelkov {

Raster MergeLayers(const Layers& layers) {
  Canvas target(layers.CanvasM.Width(), layers.CanvasM.Height());
  target.CopyAnd(layers.CanvasM.Pixels());
  target.CopyAnd(layers.CanvasP.Pixels());
  return std::move(target.Pixels());
}

}  // namespace zelkov

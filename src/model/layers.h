#pragma once
#include "draw/recording_canvas.h"

namespace zelkov {

// The two rasters of the sheet: the base map below, the plot layer above it
// (see-through where white). With KeepShapes each also keeps its drawing as
// shapes, for the vector pictures.
struct Layers {
  RecordingCanvas CanvasM;
  RecordingCanvas CanvasP;

  void KeepShapes(bool on) {
    CanvasM.KeepShapes(on);
    CanvasP.KeepShapes(on);
  }
  bool KeepsShapes() const { return CanvasM.KeepsShapes() && CanvasP.KeepsShapes(); }
};

}  // namespace zelkov

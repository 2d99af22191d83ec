#pragma once
#include "draw/recording_canvas.h"

namespace zelkov {

// The two rasters of the sheet: the base map below, the plot layer above it
// (see-through where white). With KeepShapes each also keeps its drawing as
// shapes, for the vector pictures.
struct Layers {
  RecordingCanvas CanvasM;
  RecordingCanvas CanvasP;
  // A base map that another owns, read in place of CanvasM by the merge and
  // the picture writers: the sheets an atlas draws side by side share the
  // one it drew, read-only, and leave their own CanvasM empty.
  const RecordingCanvas* shared_base = nullptr;

  const RecordingCanvas& Base() const { return shared_base ? *shared_base : CanvasM; }

  void KeepShapes(bool on) {
    CanvasM.KeepShapes(on);
    CanvasP.KeepShapes(on);
  }
  bool KeepsShapes() const { return Base().KeepsShapes() && CanvasP.KeepsShapes(); }
  // Off, the layers paint no pixel from their next Reset on (see
  // RecordingCanvas::KeepPixels): for a sheet written only as a vector picture.
  void KeepPixels(bool on) {
    CanvasM.KeepPixels(on);
    CanvasP.KeepPixels(on);
  }

  // The threads the sheet is drawn, read and saved on: the process's
  // executor unless the sheet's owner sets another (a sheet of an atlas
  // drawn beside others on one thread).
  void SetExecutor(Executor& executor) {
    CanvasM.SetExecutor(executor);
    CanvasP.SetExecutor(executor);
  }
  Executor& executor() const { return CanvasP.executor(); }
};

}  // namespace zelkov

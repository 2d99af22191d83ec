#pragma once
#include <string>

#include "draw/vector_drawing.h"

namespace zelkov {

// Writes the sheet as a one-page PDF of the drawings' size at 300 dpi (one
// sheet pixel is 1/300 inch): the base drawing, then the plot drawing over it
// multiplied in, so that its white is see-through and a dark line below stays
// dark, as the layers merge on a raster. Lines keep their pixel widths,
// colours are exact, texts are text in the faces the raster draws them with
// (embedded as subsets), pictures are embedded as images. The file is
// written through an AtomicFile; a failure throws UserError naming `path`.
void WritePdf(const VectorDrawing& base, const VectorDrawing& plot, const std::string& path);

}  // namespace zelkov

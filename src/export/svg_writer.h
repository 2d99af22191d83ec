#pragma once
#include <string>

#include "draw/vector_drawing.h"

namespace zelkov {

// The sheet as an SVG document of the drawings' size at 300 dpi, in sheet
// pixels: a layer group for the base drawing and one for the plot drawing,
// which is multiplied over it (its white is see-through and a dark line below
// stays dark, as the layers merge on a raster). Each named group of a drawing
// becomes a group with that id; every marker figure is defined once and each
// marker is a use of it; texts are text elements in the faces the raster
// draws them with, each character at the raster's position; pictures are
// embedded PNG images.
std::string SvgDocument(const VectorDrawing& base, const VectorDrawing& plot);

// Writes SvgDocument to `path` through an AtomicFile; a failure throws
// UserError naming it.
void WriteSvg(const VectorDrawing& base, const VectorDrawing& plot, const std::string& path);

}  // namespace zelkov

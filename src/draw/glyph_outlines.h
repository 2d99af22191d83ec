#pragma once
#include <string>

#include "draw/text_render.h"

namespace zelkov {

// Appends the outline of glyph `index` of `face` at `pixel_size` px, its
// origin at (x, baseline) in sheet pixels with y down, as SVG path data
// (M, L, Q, C, Z), with the bold and slant the raster synthesises. Nothing
// for a glyph that cannot be loaded or has no outline.
void AppendGlyphOutline(std::string& out, const TextFace& face, unsigned index, int pixel_size,
                        double x, double baseline);

}  // namespace zelkov

#pragma once
#include <string>

#include "draw/vector_drawing.h"
#include "export/print_page.h"

namespace zelkov {

struct SvgOptions {
  // Texts as the outlines of their glyphs, for a picture whose lettering
  // must not change with the fonts of the machine that shows it.
  bool text_as_paths = false;
  // The page and the sheet's place and printed size on it; empty: the page
  // is the sheet at 300 dpi.
  PrintPage page;
};

// The sheet as an SVG document in sheet pixels, as wide and high in
// millimetres as options.page, the sheet at its place and size on it,
// with no blend: a layer of the base drawing's fills, pictures and
// text boxes, the plot drawing's layer over it (its white see-through), and
// the base drawing's lines and texts in a layer over both, so that every
// reader shows the lines of the base map where markers cover them. Each
// named group of a drawing becomes a group with that id. Every marker figure
// is defined once without colours and each marker is a use of it; the fill
// and rim are on the group of a run of markers of one figure (so setting the
// group's fill recolours them), else on each use. Texts are text elements in
// the faces the raster draws them with and generic families after them,
// positioned where each run of glyphs of one face starts; or outlines with
// `text_as_paths`. Pictures are embedded PNG images.
std::string SvgDocument(const VectorDrawing& base, const VectorDrawing& plot,
                        const SvgOptions& options = {});

// Writes SvgDocument to `path` through an AtomicFile; a failure throws
// UserError naming it.
void WriteSvg(const VectorDrawing& base, const VectorDrawing& plot, const std::string& path,
              const SvgOptions& options = {});

}  // namespace zelkov

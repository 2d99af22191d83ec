#pragma once
#include <string>

#include "draw/vector_drawing.h"
#include "export/print_page.h"

namespace zelkov {

struct PdfOptions {
  // Black lines, fills and texts in pure K (DeviceCMYK 0 0 0 1) rather than
  // RGB black, which print turns into black of all four inks.
  bool black_k = false;
  // The page and the sheet's place and printed size on it; empty: the page
  // is the sheet at 300 dpi (one sheet pixel a 1/300 inch).
  PrintPage page;
};

// Writes the sheet as a one-page PDF of options.page, the sheet at its place
// and size on it, with no blend: the base drawing's fills,
// pictures and text boxes, then the plot drawing (its white see-through),
// then the base drawing's lines, markers and texts over it, so that every
// reader shows the lines of the base map where markers cover them. Lines
// keep their pixel widths and the points the drawing routines gave, colours
// are exact, texts are text in the faces the raster draws them with
// (embedded as subsets), pictures are embedded as images. The file is
// written through an AtomicFile; a failure throws UserError naming `path`.
void WritePdf(const VectorDrawing& base, const VectorDrawing& plot, const std::string& path,
              const PdfOptions& options = {});

}  // namespace zelkov

#pragma once
#include "draw/vector_shapes.h"
#include "model/paper.h"

namespace zelkov {

// The page of a vector picture, in millimetres: its size, the corner of the
// sheet on it, and the size the sheet is printed at.
struct PrintPage {
  double width_mm = 0, height_mm = 0;
  double left_mm = 0, top_mm = 0;
  double sheet_width_mm = 0, sheet_height_mm = 0;

  // Sheet pixels of a drawing `pixels` wide per millimetre, and the page's
  // size in points (1/72 inch).
  double PixelsPerMm(int pixels) const { return pixels / sheet_width_mm; }
  double WidthPt() const { return width_mm * kPointsPerMm; }
  double HeightPt() const { return height_mm * kPointsPerMm; }
  static constexpr double kPointsPerMm = kPointsPerInch / kMmPerInch;
};

// The page that is the sheet: `width` x `height` px printed `width_mm` wide,
// or one pixel a 1/kVectorDpi inch when `width_mm` is 0.
PrintPage SheetPage(int width, int height, double width_mm = 0);

// `page`, or the page of a drawing `width` x `height` px at 300 dpi when
// `page` is empty (the writers' default).
PrintPage PageOrSheet(const PrintPage& page, int width, int height);

// The sheet of `page` centred on `paper` (kNone: the page as it is). A sheet
// that leaves less than kPaperMarginMm on a side throws UserError naming both
// sizes.
PrintPage OnPaper(const PrintPage& page, PaperSize paper);

}  // namespace zelkov

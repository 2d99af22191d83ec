/*
 * Places a sheet of pixels on a printed page, in millimetres: a page whose sheet width is 0 counts
 * as empty and gives way to one made from the pixel size, and a paper size changes only the page
 * around the sheet, never its printed size.
 */
#include "export/print_page.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "draw/vector_shapes.h"
#include "platform/error.h"
#include "text/catalogue.h"
#include "text/number_conv.h"

namespace zelkov {

PrintPage SheetPage(int width, int height, double width_mm) {
  const double mm_per_pixel =
      width_mm > 0 && width > 0 ? width_mm / width : kMmPerInch / kVectorDpi;
  const double w = width * mm_per_pixel, h = height * mm_per_pixel;
  return {w, h, 0, 0, w, h};
}

PrintPage PageOrSheet(const PrintPage& page, int width, int height) {
  return page.sheet_width_mm > 0 ? page : SheetPage(width, height);
}

PrintPage OnPaper(const PrintPage& page, PaperSize paper) {
  const PaperSizeInfo* info = FindPaperSize(CodeOf(paper));
  if (!info) return page;
  const double w = page.sheet_width_mm, h = page.sheet_height_mm;
  if (w + 2 * kPaperMarginMm > info->width_mm || h + 2 * kPaperMarginMm > info->height_mm) {
    // The width proposed is w scaled by the tighter side's ratio, so the height fits too, and it
    // is cut down to 0.1 mm: 187.68 becomes 187.6, where rounding to the nearest tenth would
    // overshoot.
    throw UserError(
        Tr("{:.1f} × {:.1f} mm の分布図は {} の用紙（{} × {} mm）に余白 {} mm をとって載りません: "
           "印刷幅を {:.1f} mm 以下にしてください",
           w, h, info->name, FloatToStr(info->width_mm), FloatToStr(info->height_mm),
           FloatToStr(kPaperMarginMm),
           std::floor(10 * w *
                      std::min((info->width_mm - 2 * kPaperMarginMm) / w,
                               (info->height_mm - 2 * kPaperMarginMm) / h)) /
               10));
  }
  return {
      info->width_mm, info->height_mm, (info->width_mm - w) / 2, (info->height_mm - h) / 2, w, h};
}

}  // namespace zelkov

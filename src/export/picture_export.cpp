/*
 * Turns a sheet's base and plot layers into picture files or clipboard content. PNG and TIFF take
 * merged rows on demand, EMF takes the base raster and a merged layer, and PDF and SVG take the
 * drawings the layers recorded. GetPicture reaches these writers through the format table. The row
 * sources refer to the layers' rasters without copying them, so the layers must stay alive and
 * unchanged until a write returns.
 */
#include "export/picture_export.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "draw/canvas.h"
#include "draw/vector_shapes.h"
#include "export/emf_writer.h"
#include "export/image_io.h"
#include "export/pdf_writer.h"
#include "export/svg_writer.h"
#include "export/tiff_writer.h"
#include "platform/error.h"
#include "platform/path_parts.h"
#include "text/catalogue.h"

namespace zelkov {

Raster MergeLayers(const Layers& layers) {
  Canvas target(layers.Base().Width(), layers.Base().Height());
  target.CopyAnd(layers.Base().Pixels());
  target.CopyAnd(layers.CanvasP.Pixels());
  return std::move(target.Pixels());
}

std::string ProposedPictureName(const std::string& grd_path, std::string_view ext) {
  return WithoutExtension(grd_path) + std::string(ext);
}

namespace {

// The merged sheet's rows as the encoders ask for them, so that it never
// exists as a whole.
RgbRowSource MergedRows(const Layers& layers) {
  const Raster& base = layers.Base().Pixels();
  const Raster& plot = layers.CanvasP.Pixels();
  const int overlap_width = std::min(base.Width(), plot.Width());
  const int overlap_height = std::min(base.Height(), plot.Height());
  // Capturing base and plot binds to the rasters themselves, so the function may outlive this call
  // but not the layers; the two sizes are locals and must be copied. It keeps no state, since the
  // PNG encoder asks for rows from bands compressed in parallel.
  return [&base, &plot, overlap_width, overlap_height](int y, std::uint8_t* rgb) {
    const Color* b = base.Row(y);
    if (y >= overlap_height) return ToRgb(b, base.Width(), rgb);
    ToRgbAnd(b, plot.Row(y), overlap_width, rgb);
    // With a base 100 pixels wide and a plot 80 wide, the AND fills bytes 0 to 239 and this puts
    // the other 20 pixels from byte 240 on.
    ToRgb(b + overlap_width, base.Width() - overlap_width, rgb + 3 * overlap_width);
  };
}

}  // namespace

void WriteSheetPng(const SheetToWrite& sheet, const std::string& path) {
  WriteSheetPng(sheet, path, PngReuse{});
}

void WriteSheetPng(const SheetToWrite& sheet, const std::string& path, const PngReuse& reuse) {
  const Raster& base = sheet.layers.Base().Pixels();
  // The resolution goes in as whole pixels per metre, hence the factor 1000 and the rounding: 300
  // dpi is about 11.811 pixels per mm and becomes 11811.
  WritePng(base.Width(), base.Height(), MergedRows(sheet.layers), path, kPictureCompressionLevel,
           sheet.layers.executor(),
           static_cast<std::uint32_t>(std::lround(sheet.PixelsPerMm() * 1000)), reuse);
}

PngBands BasePngBands(const Raster& base, Executor& executor) {
  // The level has to be the one WriteSheetPng uses, since EncodePng takes kept bands only when
  // size, level and filter all match.
  return KeepPngBands(
      base.Width(), base.Height(),
      [&](int y, std::uint8_t* rgb) { ToRgb(base.Row(y), base.Width(), rgb); },
      kPictureCompressionLevel, executor);
}

void WriteSheetTiff(const SheetToWrite& sheet, const std::string& path) {
  const Raster& base = sheet.layers.Base().Pixels();
  SaveTiff(base.Width(), base.Height(), MergedRows(sheet.layers),
           {sheet.PixelsPerMm() * kMmPerInch,
            sheet.vector.black_k ? TiffColours::kCmyk : TiffColours::kRgb},
           path, sheet.layers.executor());
}

void WriteSheetEmf(const SheetToWrite& sheet, const std::string& path) {
  // The second bitmap is the plot layer ANDed with the base layer. A player
  // that applies the AND draws base AND (plot AND base), the merged sheet; a
  // reader that ignores it and paints the bitmaps over each other shows the
  // merged sheet too.
  // Its rows are made as the writer asks for them, as MergeLayers would make
  // them, so the merged sheet never exists as a whole.
  const Raster& base = sheet.layers.Base().Pixels();
  const Raster& plot = sheet.layers.CanvasP.Pixels();
  const int overlap_width = std::min(base.Width(), plot.Width());
  const int overlap_height = std::min(base.Height(), plot.Height());
  // Rows below the plot layer return the base's own row and leave scratch unfilled, so the result
  // has to be read through the returned pointer.
  const EmfLayer merged{base.Width(), base.Height(), [&](int y, Color* scratch) {
                          const Color* b = base.Row(y);
                          if (y >= overlap_height) return b;
                          const Color* p = plot.Row(y);
                          for (int x = 0; x < overlap_width; ++x) scratch[x] = b[x] & p[x];
                          std::copy(b + overlap_width, b + base.Width(), scratch + overlap_width);
                          return static_cast<const Color*>(scratch);
                        }};
  const std::array<EmfLayer, 2> order = {LayerOf(base), merged};
  // PixelsPerMm gives a resolution even when no width was asked, because SheetOf fills in a
  // printed width then too, so width_asked has to choose the 0.
  SaveEmf(order, path, sheet.layers.executor(), sheet.width_asked ? sheet.PixelsPerMm() : 0);
}

namespace {

void RequireShapes(const Layers& layers, const std::string& path) {
  if (!layers.KeepsShapes()) {
    throw UserError(CannotWriteMessage(path) + ": " +
                    Tr("この分布図は図形を記録せずに描かれました"));
  }
}

}  // namespace

void WriteSheetPdf(const SheetToWrite& sheet, const std::string& path) {
  // Checked before the writer is called, so a refusal leaves a file at path untouched.
  RequireShapes(sheet.layers, path);
  WritePdf(sheet.layers.Base().Drawing(), sheet.layers.CanvasP.Drawing(), path,
           PdfOptions{sheet.vector.black_k, sheet.page});
}

void WriteSheetSvg(const SheetToWrite& sheet, const std::string& path) {
  RequireShapes(sheet.layers, path);
  WriteSvg(sheet.layers.Base().Drawing(), sheet.layers.CanvasP.Drawing(), path,
           SvgOptions{sheet.vector.svg_text_as_paths, sheet.page});
}

void SavePicturePng(const Layers& layers, const std::string& path) {
  WriteSheetPng(SheetOf(layers), path);
}
void SavePictureEmf(const Layers& layers, const std::string& path) {
  WriteSheetEmf(SheetOf(layers), path);
}
void SavePicturePdf(const Layers& layers, const std::string& path,
                    const VectorPictureOptions& options) {
  SheetToWrite sheet = SheetOf(layers);
  // SheetOf leaves the vector options at their defaults, so they are set afterwards; WritePdf is
  // given only black_k.
  sheet.vector = options;
  WriteSheetPdf(sheet, path);
}
void SavePictureSvg(const Layers& layers, const std::string& path,
                    const VectorPictureOptions& options) {
  SheetToWrite sheet = SheetOf(layers);
  sheet.vector = options;
  WriteSheetSvg(sheet, path);
}

SheetToWrite SheetOf(const MainForm& form) {
  // The result refers to form.layers and points to form.state, so it must not outlive the form.
  SheetToWrite sheet = SheetOf(form.layers, &form.state, {form.state.WidthMm, form.board.Paper});
  sheet.vector = {form.board.BlackK, form.board.SvgTextAsPaths};
  return sheet;
}

bool GetPicture(const MainForm& form, UiServices& ui, PictureFormat format) {
  const PictureFormatInfo& info = FormatInfo(format);
  const std::string proposed =
      ProposedPictureName(form.state.GrdFileName, ExtensionsOf(info).front());
  const auto chosen = ui.ChooseSaveFile({info.dialog_entry, FolderPart(proposed), proposed});
  if (!chosen) return false;
  // The sheet is built only after a name was chosen, so a cancelled dialog cannot raise the error
  // of a sheet too large for its paper. The format stays the one asked for, whatever ending the
  // name has.
  info.write(SheetOf(form), *chosen);
  return true;
}

bool GetPNG(const MainForm& form, UiServices& ui, PictureTarget target) {
  if (target == PictureTarget::kClipboard) {
    const Layers& layers = form.layers;
    // The clipboard is given a whole raster, so here the merged sheet does exist in memory at
    // once.
    ui.SetClipboardSheet(MergeLayers(layers),
                         layers.KeepsShapes()
                             ? SvgDocument(layers.Base().Drawing(), layers.CanvasP.Drawing())
                             : std::string());
    return true;
  }
  return GetPicture(form, ui, PictureFormat::kPng);
}

bool GetEMF(const MainForm& form, UiServices& ui) {
  return GetPicture(form, ui, PictureFormat::kEmf);
}

}  // namespace zelkov

#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "draw/raster.h"
#include "export/picture_formats.h"
#include "export/png_encoder.h"
#include "model/layers.h"
#include "model/main_form.h"
#include "platform/ui_services.h"

namespace zelkov {

// The sheet as one picture: white, then the base layer ANDed on, then the
// plot layer ANDed on, so white is see-through and dark lines stay dark.
Raster MergeLayers(const Layers& layers);

// Compression level of exported PNG pictures (0-9).
inline constexpr int kPictureCompressionLevel = 7;

// The name proposed for a picture of the data file `grd_path`: the same
// folder and base name with the extension replaced by `ext` (".png",
// ".emf"), or `ext` appended when the name has none.
std::string ProposedPictureName(const std::string& grd_path, std::string_view ext);

// Write the whole sheet to `path`, exactly as named: the merged layers as PNG
// at kPictureCompressionLevel, or an EMF holding two bitmaps ANDed onto white:
// the base layer, then the plot layer ANDed with the base layer (so a reader
// that ignores the AND still shows the whole sheet), or the merged layers as
// an LZW TIFF (see SaveTiff). The PNG's pHYs and the TIFF's resolution say
// the sheet's printed resolution; the EMF's frame is its printed size when a
// width was given, else the sheet at 96 dpi as it always was. Each goes
// through a temporary file beside `path` that replaces it only once
// complete; a failure leaves an existing file as it was and throws UserError
// naming `path` and the reason.
void WriteSheetPng(const SheetToWrite& sheet, const std::string& path);
// The same taking the bands of `reuse` where its rows are those of another
// sheet (see EncodePng).
void WriteSheetPng(const SheetToWrite& sheet, const std::string& path, const PngReuse& reuse);
// The PNG bands of the sheet of `base` alone, for WriteSheetPng of sheets
// drawn over it, whose rows are the base's wherever the plot layer is white.
PngBands BasePngBands(const Raster& base, Executor& executor);
void WriteSheetEmf(const SheetToWrite& sheet, const std::string& path);
void WriteSheetTiff(const SheetToWrite& sheet, const std::string& path);
// The same sheet as vector pictures on the sheet's page: the shapes, paths
// and texts the layers were drawn with, the base map's lines over the plot
// layer (see WritePdf, WriteSvg). Layers that did not keep their shapes throw
// UserError.
void WriteSheetPdf(const SheetToWrite& sheet, const std::string& path);
void WriteSheetSvg(const SheetToWrite& sheet, const std::string& path);
// The same for layers printed at 300 dpi on a page of their own.
void SavePicturePng(const Layers& layers, const std::string& path);
void SavePictureEmf(const Layers& layers, const std::string& path);
void SavePicturePdf(const Layers& layers, const std::string& path,
                    const VectorPictureOptions& options = {});
void SavePictureSvg(const Layers& layers, const std::string& path,
                    const VectorPictureOptions& options = {});

// The form's sheet as the picture writers take it, with its projection,
// printed at the width it was drawn for (MapState::WidthMm) on the board's
// paper, and the pictures' options (Board::BlackK, Board::SvgTextAsPaths).
SheetToWrite SheetOf(const MainForm& form);

// Where GetPNG sends the picture.
enum class PictureTarget { kFile, kClipboard };

// The export commands. GetPicture asks for a file name through the save
// dialog (the format's entry, proposing ProposedPictureName of GrdFileName
// with the format's first ending) and writes the sheet there in that format;
// it returns false when the dialog is cancelled, having written nothing.
// The window's save items of the formats run it. GetPNG to a file is
// GetPicture of PNG; to the clipboard it puts the merged picture there, with
// the SVG document beside it when the layers keep shapes. GetEMF is
// GetPicture of EMF.
bool GetPicture(const MainForm& form, UiServices& ui, PictureFormat format);
bool GetPNG(const MainForm& form, UiServices& ui, PictureTarget target);
bool GetEMF(const MainForm& form, UiServices& ui);

}  // namespace zelkov

#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "export/print_page.h"
#include "model/layers.h"
#include "model/map_state.h"

namespace zelkov {

// The kinds of picture the sheet is written as, in the order of the table of
// formats (PictureFormats).
enum class PictureFormat { kPng, kEmf, kPdf, kSvg, kTiff };

// How a sheet is to be printed: its width in millimetres (0: one pixel a
// 1/kVectorDpi inch) and the paper of a PDF or SVG page.
struct PrintOptions {
  double width_mm = 0;
  PaperSize paper = PaperSize::kNone;
};

// What the pictures take from the settings: black in pure K in PDF (and a
// TIFF in CMYK, black and greys in K alone), SVG texts as the outlines of
// their glyphs.
struct VectorPictureOptions {
  bool black_k = false;
  bool svg_text_as_paths = false;
};

// What a picture writer is given: the sheet's two layers; the map state whose
// projection (LonToX, LatToY and their inverses) and layout place longitudes
// and latitudes on them, or none for layers that are no drawn map; the
// sheet's size in pixels and its printed size in millimetres; the page of a
// vector picture (the sheet, or paper with the sheet centred on it); and
// what the pictures take from the settings.
struct SheetToWrite {
  const Layers& layers;
  const MapState* projection = nullptr;
  int width = 0, height = 0;
  double width_mm = 0, height_mm = 0;
  bool width_asked = false;  // the width was given, not one pixel a 1/kVectorDpi inch
  PrintPage page;
  VectorPictureOptions vector;

  // The resolution the sheet prints at.
  double PixelsPerMm() const { return width / width_mm; }
};
// Throws UserError when the sheet does not fit on the paper (see OnPaper).
SheetToWrite SheetOf(const Layers& layers, const MapState* projection = nullptr,
                     const PrintOptions& print = {});

// One picture format: all that the command line, the atlas, the window and
// the export know of it.
struct PictureFormatInfo {
  PictureFormat format;
  const char* name;          // the word --format takes: "png"
  const char* extensions;    // the endings of its file names, the first proposed: ".tif .tiff"
  int dialog_entry;          // its entry in the save dialog's list, from 1
  const char* dialog_name;   // that entry's name: "PNGファイル"
  const char* menu_item;     // the window's menu item that saves it
  const char* menu_caption;  // and that item's caption
  bool needs_shapes;         // written from the shapes the layers kept (Layers::KeepShapes)
  // Writes the sheet to `path`, exactly as named; a failure throws UserError
  // naming `path` and leaves an existing file as it was.
  void (*write)(const SheetToWrite& sheet, const std::string& path);
};

// Every format, in the order of PictureFormat.
std::span<const PictureFormatInfo> PictureFormats();
const PictureFormatInfo& FormatInfo(PictureFormat format);
// The formats in the order of their save dialog entries, which is the order
// of the window's menu items too.
std::vector<const PictureFormatInfo*> FormatsInDialogOrder();

// The format --format `name` names (any case), none for another word.
std::optional<PictureFormat> PictureFormatNamed(std::string_view name);
// The format a file name's extension names (any case), none for another.
std::optional<PictureFormat> PictureFormatOfName(std::string_view path);

// The endings of a format's file names: ".png"; the first is the one a
// proposed name takes.
std::vector<std::string_view> ExtensionsOf(const PictureFormatInfo& format);

// The texts that list the formats for the user, each item joined to the
// next by `separator`, the last by `last`: the names "png, emf, pdf or svg"
// (upper case: "PNG, EMF, ..."), every ending ".png, .emf, .pdf or .svg",
// and a file name in each format's first ending "FILE.png|FILE.emf|...".
std::string FormatNameList(bool upper_case = false);
std::string ExtensionList(std::string_view separator = ", ", std::string_view last = " or ");
std::string FileNameList(std::string_view separator, std::string_view last);
// One format's endings: ".png", ".tif or .tiff".
std::string EndingList(const PictureFormatInfo& format);

// A format's entry as the save dialog's list writes it: "PNGファイル|*.png",
// several endings "TIFFファイル|*.tif *.tiff".
std::string DialogFilterOf(const PictureFormatInfo& format);
// The save dialog's whole list: the entries of kSaveDialogFiles and one per
// picture format, in the order of their numbers.
std::string SaveDialogFilter();

// Writes the sheet as `format` (see PictureFormatInfo::write).
void SavePicture(const SheetToWrite& sheet, PictureFormat format, const std::string& path);

}  // namespace zelkov

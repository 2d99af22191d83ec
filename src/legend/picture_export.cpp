/*
 * Exports the sheet's two layers as a PNG file, an EMF file or a clipboard picture. PNG and
 * clipboard take one merged raster, while EMF receives both layers separately. The Get functions
 * return false when no file is chosen.
 */
#include "legend/picture_export.h"

#include <array>
#include <optional>

#include "platform/canvas.h"
#include "platform/emf_writer.h"
#include "platform/image_io.h"

namespace zelkov {
namespace {

// Entries of the save dialog's file type list, counting from 1.
constexpr int kSaveEntryEmf = 2;
constexpr int kSaveEntryPng = 3;

// Index where the file name begins, after the last slash of either kind, or 0 without one.
std::size_t NameStart(const std::string& path) {
  const std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? 0 : cut + 1;
}

std::optional<std::string> AskPictureFile(const MainForm& form, UiServices& ui, int entry,
                                          std::string_view ext) {
  const std::string proposed = ProposedPictureName(form.state.GrdFileName, ext);
  // The folder passed to the dialog keeps its trailing slash.
  return ui.ChooseSaveFile({entry, proposed.substr(0, NameStart(proposed)), proposed});
}

}  // namespace

Raster MergeLayers(const Layers& layers) {
  Canvas target(layers.CanvasM.Width(), layers.CanvasM.Height());
  target.CopyAnd(layers.CanvasM.Pixels());
  target.CopyAnd(layers.CanvasP.Pixels());
  // Moves the pixels out of the local canvas, which is about to be destroyed, instead of copying
  // the raster.
  return std::move(target.Pixels());
}

std::string ProposedPictureName(const std::string& grd_path, std::string_view ext) {
  const std::size_t dot = grd_path.find_last_of('.');
  // A dot before the file name belongs to a folder: in "/data.v1/grid" the dot is at 5 and the
  // name starts at 9, so ".png" is appended and nothing is cut.
  const bool has_ext = dot != std::string::npos && dot >= NameStart(grd_path);
  return (has_ext ? grd_path.substr(0, dot) : grd_path) + std::string(ext);
}

void SavePicturePng(const Layers& layers, const std::string& path) {
  WritePng(MergeLayers(layers), path, kPictureCompressionLevel);
}

void SavePictureEmf(const Layers& layers, const std::string& path) {
  // CanvasM comes first, as in MergeLayers; the pointers refer to the layers' own pixels.
  const std::array<const Raster*, 2> order = {&layers.CanvasM.Pixels(), &layers.CanvasP.Pixels()};
  SaveEmf(order, path);
}

bool GetPNG(const MainForm& form, UiServices& ui, bool is_file) {
  if (!is_file) {
    ui.SetClipboardPicture(MergeLayers(form.layers));
    return true;
  }
  const auto chosen = AskPictureFile(form, ui, kSaveEntryPng, ".png");
  if (!chosen) return false;
  SavePicturePng(form.layers, *chosen);
  return true;
}

bool GetEMF(const MainForm& form, UiServices& ui) {
  const auto chosen = AskPictureFile(form, ui, kSaveEntryEmf, ".emf");
  if (!chosen) return false;
  SavePictureEmf(form.layers, *chosen);
  return true;
}

}  // namespace zelkov

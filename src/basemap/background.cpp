/*
 * Lays a picture chosen by the user under the base map, then draws the map and its precision note
 * again on the same layer.
 */
#include "basemap/background.h"

#include <optional>
#include <string>

#include "basemap/base_map.h"
#include "export/image_io.h"
#include "geometry/drawing.h"
#include "geometry/print_size.h"
#include "platform/error.h"
#include "platform/file_lookup.h"
#include "platform/path_parts.h"
#include "text/catalogue.h"

namespace zelkov {

void PutBackground(Surface& layer, const Raster& picture) { layer.PutPicture(picture); }

void LoadBaseMapItemClick(MainForm& form, UiServices& ui) {
  const MapState& s = form.state;
  // Without a laid-out sheet the map has no width, so this stops before the dialog opens.
  if (s.MapRight <= s.MapLeft) {
    throw UserError(Tr("背景画像は地図の下に敷きます: 先に「分布図作成」で分布図を描いてください"));
  }
  const std::string data_file = UserFilePath(s.GrdFileName, s.IniFileName, form.data_dir);
  const std::optional<std::string> chosen =
      ui.ChooseOpenFile({kFilterAll, FolderPart(data_file), "*.bmp"});
  BusyCursor busy(ui);
  if (chosen) {
    // Read the whole picture first, so that a file that is no picture leaves
    // the layer as it was.
    const Raster picture = ReadImage(*chosen);
    PutBackground(form.layers.CanvasM, picture);
  }
  // Has to come after PutBackground, which replaces the layer's whole content, earlier map lines
  // included.
  DrawBaseMap(form);
  SurfaceGroup group(form.layers.CanvasM, "precision-note");
  PutPrecisionNote(form.layers.CanvasM, s, form.status.Panel(StatusPanel::kPrecision));
}

}  // namespace zelkov

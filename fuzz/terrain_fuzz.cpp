// The terrain map file reader drawing the base map onto a small sheet of each
// map type (plan map with boundaries, profiles, three-view sheet), from
// arbitrary file bytes. A drawing that the file stops with an error is fine;
// a crash, a sanitizer report or a hang is not.
#include <cstdint>
#include <string>

#include "basemap/base_map.h"
#include "fuzz_support.h"
#include "geometry/page_layout.h"
#include "model/main_form.h"
#include "platform/error.h"
#include "settings/set_parameter.h"

namespace {

using zelkov::MainForm;

// A sheet over the whole country made the way a drawing makes it, laid out
// once per map type; 240 px wide rather than the board's smallest 600, so
// that redrawing it stays cheap. The boundaries are wanted too.
MainForm LaidOutSheet(int maps_type, const std::string& path) {
  MainForm form;
  zelkov::InitializeVariables(form);
  zelkov::Board& b = form.board;
  b.MapType.Check(maps_type);
  b.MScale.Check(0);
  b.WithAdmin = true;
  b.IsMapFrame = true;
  b.EditMapFile = path;
  b.MapColorBtn.FontColor = 0x0000FF;
  b.SubColorBtn.FontColor = 0x00FF00;
  zelkov::SetParameter(form);
  zelkov::MapState& s = form.state;
  s.SheetWidth = 240;
  s.WadminL = 2;
  s.FontSize = 6;
  zelkov::ReplaceMaps(s, false, form.layers);
  return form;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = zelkov::fuzz::ScratchPath("terrain.mdt");
  static MainForm sheets[3] = {LaidOutSheet(1, path), LaidOutSheet(2, path), LaidOutSheet(3, path)};
  zelkov::fuzz::WriteScratch(path, zelkov::fuzz::AsText(data, size));
  for (MainForm& form : sheets) {
    form.layers.CanvasM.Pixels().Fill(zelkov::kWhite);
    try {
      zelkov::DrawBaseMap(form);
    } catch (const zelkov::UserError&) {
    }
  }
  return 0;
}

// The terrain map file reader drawing the base map onto a small sheet of one
// map type (plan map with boundaries, profiles, three-view sheet; chosen by
// the input's length), from arbitrary file bytes. A drawing that the file
// stops with an error is fine; a crash, a sanitizer report or a hang is not.
// Inputs grow past the reader's block size through a mutator that repeats
// pieces of them; one past kDrawnBytes is only read, every section into a
// sink that counts, since drawing it would cost a great deal and reach
// nothing new.
#include <cstdint>
#include <string>

#include "basemap/base_map.h"
#include "basemap/terrain_reader.h"
#include "fuzz_support.h"
#include "geometry/page_layout.h"
#include "model/main_form.h"
#include "platform/error.h"
#include "settings/set_parameter.h"

namespace {

using zelkov::MainForm;

constexpr std::size_t kDrawnBytes = std::size_t{256} << 10;

struct CountingSink : zelkov::TerrainSink {
  void Record(double, double) override { ++records; }
  void SectionEnd() override {}
  long long records = 0;
};

void ReadOnly(const std::string& path) {
  CountingSink sinks[4];
  const zelkov::WantedSection sections[] = {{zelkov::kCoastMarker, &sinks[0]},
                                            {zelkov::kAdminMarker, &sinks[1]},
                                            {zelkov::kWestEastMarker, &sinks[2]},
                                            {zelkov::kSouthNorthMarker, &sinks[3]}};
  try {
    zelkov::ReadTerrainFile(path, sections);
  } catch (const zelkov::UserError&) {
  }
}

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
  // Ticks a few degrees and metres apart: the frame and its scales do not
  // depend on the file, and a dozen labels would cost more than the file.
  b.EditWLat = "600";
  b.EditWLon = "600";
  b.EditWEle = "2000";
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
  if (size > kDrawnBytes) {
    ReadOnly(path);
    return 0;
  }
  MainForm& form = sheets[size % 3];
  form.layers.CanvasM.Pixels().Fill(zelkov::kWhite);
  try {
    zelkov::DrawBaseMap(form);
  } catch (const zelkov::UserError&) {
  }
  return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t max_size, unsigned seed) {
  return zelkov::fuzz::MutateOrRepeat(data, size, max_size, seed);
}

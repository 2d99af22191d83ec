// The data file loader on arbitrary bytes (every encoding it detects),
// followed by the plotting run on a small sheet with the legend and title.
// The map type and the plot precision come from the input's length, so every
// combination is reached. Oracle: saving what was loaded and loading that
// again gives the same bytes on the next save (one round settles the line
// ends and the characters the encoding cannot hold).
#include <cstdint>
#include <string>

#include "data/data_text.h"
#include "data/plotting_run.h"
#include "fuzz_support.h"
#include "geometry/page_layout.h"
#include "model/main_form.h"
#include "platform/error.h"
#include "settings/set_parameter.h"

namespace {

using zelkov::MainForm;

constexpr int kPrecisions[] = {10, 5, 2, 1, 12, 14, 0};

// A sheet over the whole country laid out once per map type the way a
// drawing lays it out; 240 px wide rather than the board's smallest 600, so
// that clearing it stays cheap.
MainForm LaidOutSheet(int maps_type) {
  MainForm form;
  zelkov::InitializeVariables(form);
  form.board.MapType.Check(maps_type);
  form.board.SheetSize.Check(0);
  zelkov::SetParameter(form);
  zelkov::MapState& s = form.state;
  s.SheetWidth = 240;
  s.ScaleFactorLegend = 1.2;
  s.ScaleFactorHeader = 1.5;
  zelkov::ReplaceMaps(s, true, form.layers);
  for (int g = 1; g <= zelkov::kMaxGroups; ++g) {
    // Every shape, with and without a rim, in the group colours.
    s.MarkStyles[static_cast<std::size_t>(g)] = {
        zelkov::FromCode<zelkov::MarkShape>(g + (g > 3 ? 2 : 0)), 3 + g,
        0x00FF00u * static_cast<unsigned>(g), g % 2 ? 0u : 0xFFFFFFu};
  }
  form.legend.ShowLegend = true;
  form.board.ShowTitle = true;
  form.board.EditGrdFile = "data/fuzz.grd";
  return form;
}

void CheckSaveSettles(const zelkov::DataEditor& loaded) {
  const std::string once = zelkov::DataFileBytes(loaded);
  zelkov::DataEditor again;
  zelkov::LoadDataText(again, once);
  const std::string twice = zelkov::DataFileBytes(again);
  zelkov::DataEditor third;
  zelkov::LoadDataText(third, twice);
  if (zelkov::DataFileBytes(third) != twice) zelkov::fuzz::Fail("save and load did not settle");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static MainForm sheets[3] = {LaidOutSheet(1), LaidOutSheet(2), LaidOutSheet(3)};
  MainForm& form = sheets[size % 3];
  form.state.GridSize = kPrecisions[size / 3 % 7];

  form.editor = zelkov::DataEditor{};
  zelkov::LoadDataText(form.editor, zelkov::fuzz::AsText(data, size));
  for (const std::string_view line : form.editor.Lines) {
    if (line.find_first_of("\r\n") != std::string::npos)
      zelkov::fuzz::Fail("a line holds a line end");
  }
  CheckSaveSettles(form.editor);

  zelkov::ClearAllPlot(form);
  try {
    zelkov::ReadAndPlot(form, "data/fuzz.grd");
  } catch (const zelkov::UserError&) {
  }
  if (form.state.GroupNo < 1 || form.state.GroupNo > zelkov::kMaxGroups) {
    zelkov::fuzz::Fail("the run ended with a group number outside 1-6");
  }
  return 0;
}

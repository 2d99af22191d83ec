// The streaming data reader and the plotting run behind it (what the command
// line uses), against the editor's path over the same text. The first two
// bytes steer the reader: the block size (16 to 781 bytes, or the program's
// own 1 MiB read from a file when the first byte is 255) and the longest
// piece a read hands out (1 to 1021 bytes, each read's size drawn below it),
// so block and read boundaries fall everywhere, inside CP932 pairs, UTF-8
// sequences, UTF-16 units and CR LF pairs. The rest is the file.
//
// Oracle: the streamed run ends as the editor's does (the same message or
// none) with the same plot layer pixels, points counted, groups, legend names
// and status panels.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "data/data_lines.h"
#include "data/data_text.h"
#include "data/plotting_run.h"
#include "fuzz_support.h"
#include "geometry/page_layout.h"
#include "model/main_form.h"
#include "platform/error.h"
#include "settings/set_parameter.h"

namespace {

using zelkov::MainForm;
using zelkov::fuzz::Fail;

// The name decides how the text is read: the program's format, a table, or
// a table when its first line is a header.
constexpr const char* kNames[] = {"data/stream.grd", "data/stream.csv", "data/stream.txt"};
constexpr int kPrecisions[] = {10, 5, 2, 1, 12, 14, 0};

// A small three-view sheet over the whole country; no legend or title, which
// both paths draw alike from the names compared.
MainForm LaidOutSheet(int maps_type) {
  MainForm form;
  zelkov::InitializeVariables(form);
  form.board.MapType.Check(maps_type);
  form.board.SheetSize.Check(0);
  zelkov::SetParameter(form);
  zelkov::MapState& s = form.state;
  s.SheetWidth = 240;
  zelkov::ReplaceMaps(s, false, form.layers);
  for (int g = 1; g <= zelkov::kMaxGroups; ++g) {
    // Every shape, with and without a rim.
    s.MarkStyles[static_cast<std::size_t>(g)] = {
        zelkov::FromCode<zelkov::MarkShape>(g + (g > 3 ? 2 : 0)), 2 + g,
        0x102030u * static_cast<unsigned>(g), g % 2 ? 0u : 0xFFFFFFu};
  }
  form.legend.ShowLegend = false;
  form.board.ShowTitle = false;
  return form;
}

// Runs `plot` on `form` after clearing it; the message it ended with, or "".
template <typename Plot>
std::string Run(MainForm& form, Plot plot) {
  zelkov::ClearAllPlot(form);
  for (int g = 1; g <= zelkov::kMaxGroups; ++g) form.legend.Row(g).LegString.clear();
  form.status.Panel(zelkov::StatusPanel::kDataFile).clear();
  form.status.Panel(zelkov::StatusPanel::kPlotCount).clear();
  try {
    plot();
  } catch (const zelkov::UserError& e) {
    return std::string("error: ") + e.what();
  }
  return "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static MainForm editor_sheets[3] = {LaidOutSheet(1), LaidOutSheet(2), LaidOutSheet(3)};
  static MainForm stream_sheets[3] = {LaidOutSheet(1), LaidOutSheet(2), LaidOutSheet(3)};
  const std::string_view file = zelkov::fuzz::AsText(data + 2, size - 2);
  const bool from_disk = data[0] == 255;
  const std::size_t block = 16 + std::size_t{data[0]} * 3;
  const unsigned longest = 1 + unsigned{data[1]} * 4;

  MainForm& editor = editor_sheets[size % 3];
  MainForm& streamed = stream_sheets[size % 3];
  editor.state.GridSize = streamed.state.GridSize = kPrecisions[size / 3 % 7];
  const std::string name = kNames[size / 21 % 3];
  for (MainForm* form : {&editor, &streamed}) {
    form->board.EditGrdFile = name;
    form->state.GrdFileName = name;
  }

  std::string editor_end, stream_end;
  if (from_disk) {
    // The file's own name decides its format on the streamed side.
    static const std::string paths[] = {zelkov::fuzz::ScratchPath("stream.grd"),
                                        zelkov::fuzz::ScratchPath("stream.csv"),
                                        zelkov::fuzz::ScratchPath("stream.txt")};
    const std::string& path = paths[size / 21 % 3];
    zelkov::fuzz::WriteScratch(path, file);
    editor.editor = zelkov::DataEditor{};
    zelkov::LoadDataFile(editor.editor, path);
    editor_end = Run(editor, [&] { zelkov::ReadAndPlot(editor, name); });
    stream_end = Run(streamed, [&] { zelkov::StreamAndPlot(streamed, path, name); });
  } else {
    editor.editor = zelkov::DataEditor{};
    zelkov::LoadDataText(editor.editor, file);
    editor_end = Run(editor, [&] { zelkov::ReadAndPlot(editor, name); });
    stream_end = Run(streamed, [&] {
      zelkov::DataFileLines lines(
          std::make_unique<zelkov::fuzz::Pieces>(file, longest, static_cast<unsigned>(size)), name,
          block);
      zelkov::StreamAndPlot(streamed, lines, name);
    });
  }

  if (stream_end != editor_end) Fail("the streamed run ended unlike the editor's");
  const zelkov::MapState &a = editor.state, &b = streamed.state;
  if (a.PlotCount != b.PlotCount || a.GroupNo != b.GroupNo)
    Fail("the streamed run counted other points or groups");
  for (int g = 1; g <= zelkov::kMaxGroups; ++g) {
    if (editor.legend.Row(g).LegString != streamed.legend.Row(g).LegString)
      Fail("the streamed run named a group otherwise");
  }
  if (editor.status.Panel(zelkov::StatusPanel::kDataFile) !=
          streamed.status.Panel(zelkov::StatusPanel::kDataFile) ||
      editor.status.Panel(zelkov::StatusPanel::kPlotCount) !=
          streamed.status.Panel(zelkov::StatusPanel::kPlotCount))
    Fail("the streamed run wrote other status panels");
  if (editor.layers.CanvasP.Pixels().Pixels() != streamed.layers.CanvasP.Pixels().Pixels())
    Fail("the streamed run drew other pixels");
  return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t max_size, unsigned seed) {
  return zelkov::fuzz::MutateOrRepeat(data, size, max_size, seed);
}

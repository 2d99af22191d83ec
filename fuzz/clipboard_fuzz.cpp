// Text pasted from the clipboard (PlotClipboardText) on a small sheet, its
// map type and plot precision chosen by the input's length. Oracle: the
// markers are drawn in the clipboard's style (black circles) and nothing
// else is: the plot layer holds only white and black, and the groups, the
// count, the status bar and the legend stay as they were; a code that cannot
// be read ends the paste with a message naming a line the text has.
#include <cstdint>
#include <string>

#include "data/plotting_run.h"
#include "fuzz_sheet.h"
#include "fuzz_support.h"
#include "platform/error.h"
#include "text/text_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static zelkov::MainForm sheets[3] = {zelkov::fuzz::LaidOutSheet(1), zelkov::fuzz::LaidOutSheet(2),
                                       zelkov::fuzz::LaidOutSheet(3)};
  zelkov::MainForm& form = sheets[size % 3];
  form.state.GridSize = zelkov::fuzz::kPrecisions[size / 3 % 7];
  zelkov::ClearAllPlot(form);
  const auto groups = form.state.GroupNo;
  const auto count = form.state.PlotCount;
  const auto panels = form.status.Panels;
  const auto rows = form.legend.Rows;

  const std::string_view text = zelkov::fuzz::AsText(data, size);
  try {
    zelkov::PlotClipboardText(form, text);
  } catch (const zelkov::UserError& e) {
    const std::string message = e.what();
    static const std::string kStart = "クリップボード の ";
    const std::size_t end = message.find(" 行目");
    if (!message.starts_with(kStart) || end == std::string::npos) {
      zelkov::fuzz::Fail("the message names no line of the clipboard");
    }
    const std::size_t line = std::stoul(message.substr(kStart.size(), end - kStart.size()));
    if (line < 1 || line > zelkov::SplitLines(text).size()) {
      zelkov::fuzz::Fail("the message names a line the text does not have");
    }
  }
  for (const zelkov::Color c : form.layers.CanvasP.Pixels().Pixels()) {
    if (c != zelkov::kWhite && c != zelkov::kBlack) zelkov::fuzz::Fail("a pixel of another colour");
  }
  if (form.state.GroupNo != groups || form.state.PlotCount != count ||
      form.status.Panels != panels || form.legend.Rows != rows) {
    zelkov::fuzz::Fail("the paste changed more than the plot layer");
  }
  return 0;
}

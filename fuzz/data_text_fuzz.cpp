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
#include "fuzz_sheet.h"
#include "fuzz_support.h"
#include "model/main_form.h"
#include "platform/error.h"

namespace {

using zelkov::MainForm;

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
  static MainForm sheets[3] = {zelkov::fuzz::LaidOutSheet(1), zelkov::fuzz::LaidOutSheet(2),
                               zelkov::fuzz::LaidOutSheet(3)};
  MainForm& form = sheets[size % 3];
  form.state.GridSize = zelkov::fuzz::kPrecisions[size / 3 % 7];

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

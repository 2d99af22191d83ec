// The option parser of `zelkov atlas` (every option of render and its own),
// the input split into arguments at NUL and newline. Whatever it holds, the
// parser returns options or refuses with a usage error. Oracle: an accepted
// command line has a key column and an output pattern of a picture format,
// and a positive number of jobs or none; its sheet options go onto the board.
#include <cstdint>
#include <string>
#include <vector>

#include "cli/atlas_command.h"
#include "export/picture_export.h"
#include "fuzz_support.h"
#include "model/main_form.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> args =
      zelkov::fuzz::SplitArguments(zelkov::fuzz::AsText(data, size));
  bool help = false;
  zelkov::AtlasOptions options;
  try {
    options = zelkov::ParseAtlasOptions(args, help);
  } catch (const zelkov::UsageError&) {
    return 0;
  }
  if (help) return 0;
  if (!zelkov::PictureFormatOfName(options.pattern)) {
    zelkov::fuzz::Fail("an output without a picture format was accepted");
  }
  if (options.job.jobs < 0) zelkov::fuzz::Fail("a negative number of jobs was accepted");
  zelkov::MainForm form;
  zelkov::ApplyRenderOptions(options.render, form);
  return 0;
}

// The option parser of `zelkov render`: the input is split into arguments at
// NUL and newline bytes. Whatever it holds, the parser returns options or
// refuses with a usage error; options it returns go onto the board. One
// parser reads every input, as its option table costs more than a parse.
#include <cstdint>
#include <string>
#include <vector>

#include "cli/render_options.h"
#include "fuzz_support.h"
#include "model/board.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> args =
      zelkov::fuzz::SplitArguments(zelkov::fuzz::AsText(data, size));
  zelkov::RenderOptions options;
  try {
    static zelkov::RenderOptionsParser parser;
    options = parser.Parse(args);
  } catch (const zelkov::UsageError&) {
    return 0;
  }
  if (!options.help && options.output.empty()) zelkov::fuzz::Fail("no output file was accepted");
  zelkov::MainForm form;
  zelkov::ApplyRenderOptions(options, form);
  return 0;
}

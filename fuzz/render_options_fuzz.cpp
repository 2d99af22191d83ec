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
  const std::string_view text = zelkov::fuzz::AsText(data, size);
  std::vector<std::string> args;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\0' || text[i] == '\n') {
      if (i < text.size() || i > start) args.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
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

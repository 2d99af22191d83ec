// `zelkov code` on a command line from the input (split into arguments at
// NUL and newline): its option parser and the code of the point. Oracle: a
// refused command line exits 2 with a usage message and no output; an
// accepted one prints the help or one eight-character code of digits and
// stars.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "cli/mesh_command.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> args =
      zelkov::fuzz::SplitArguments(zelkov::fuzz::AsText(data, size));
  std::ostringstream out, err;
  const int status = zelkov::RunCode(args, out, err);
  const std::string text = out.str();
  if (status == 2) {
    if (!text.empty() || !err.str().starts_with("zelkov code: ")) {
      zelkov::fuzz::Fail("a refused command line gave output or no usage message");
    }
    return 0;
  }
  if (status != 0 || !err.str().empty()) zelkov::fuzz::Fail("a message beside an accepted line");
  if (text.starts_with("usage: zelkov code")) return 0;
  if (text.size() != 9 || text.back() != '\n' || text.find_first_not_of("0123456789*") != 8) {
    zelkov::fuzz::Fail("the output is not one eight-character code");
  }
  return 0;
}

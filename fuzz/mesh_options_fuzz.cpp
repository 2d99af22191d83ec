// `zelkov mesh` on a command line from the input (split into arguments at
// NUL and newline), with empty standard input: its option parser and the
// conversion of the codes it takes. Oracle: a refused command line exits 2
// with one usage message and no output; otherwise every output line is a
// code of the command line (an argument, or an item of a "[a,b]" list) with
// its point or "-", and the exit status is 1 exactly when there is a message
// other than the notice of the codes a GeoJSON leaves out.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "cli/mesh_command.h"
#include "fuzz_support.h"

namespace {

using zelkov::fuzz::Fail;

// A code of the command line: an argument, or an item of a "[a,b]" list,
// which the parser takes as the codes a and b.
bool IsArgument(const std::vector<std::string>& args, std::string_view code) {
  for (const std::string& a : args) {
    if (a == code) return true;
    if (a.starts_with('[') && a.ends_with(']') && a.find(code) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> args =
      zelkov::fuzz::SplitArguments(zelkov::fuzz::AsText(data, size));
  std::istringstream in;
  std::ostringstream out, err;
  const int status = zelkov::RunMesh(args, in, out, err);
  const std::string text = out.str();
  std::string messages = err.str();
  if (status == 2) {
    if (!text.empty() || !messages.starts_with("zelkov mesh: ") ||
        !messages.ends_with(" (see zelkov mesh --help)\n")) {
      Fail("a refused command line gave output or no usage message");
    }
    return 0;
  }
  if (status != 0 && status != 1) Fail("an exit status other than 0, 1 and 2");
  // The notice of the codes a GeoJSON leaves out is the last line, and no error.
  if (const std::size_t notice = messages.rfind("zelkov mesh: 精度 ");
      notice != std::string::npos &&
      messages.find("GeoJSON から除きました", notice) != std::string::npos) {
    messages.erase(notice);
  }
  if ((status == 1) != !messages.empty()) Fail("the exit status does not tell of the messages");
  if (text.starts_with("usage: zelkov mesh") || text.starts_with("{")) return 0;  // help, GeoJSON
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos || !IsArgument(args, std::string_view(line).substr(0, tab))) {
      Fail("an output line names no code of the command line");
    }
  }
  return 0;
}

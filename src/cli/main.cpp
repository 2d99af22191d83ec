#include <iostream>
#include <string>
#include <vector>

#include "cli/render_command.h"

namespace {

const char* const kHelp =
    "usage: zelkov COMMAND [options]\n"
    "\n"
    "Draws distribution maps of point observations over Japan.\n"
    "\n"
    "commands:\n"
    "  render    lay out and draw a sheet, write it as a PNG picture\n"
    "\n"
    "zelkov COMMAND --help explains the options of a command.\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "-h" || args[0] == "--help") {
    std::cout << kHelp;
    return args.empty() ? 2 : 0;
  }
  const std::string command = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "render") return zelkov::RunRender(rest);
  std::cerr << "zelkov: unknown command '" << command << "' (see zelkov --help)\n";
  return 2;
}

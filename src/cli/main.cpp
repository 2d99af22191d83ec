#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/atlas_command.h"
#include "cli/mesh_command.h"
#include "cli/render_command.h"
#include "cli/terrain_command.h"
#include "cli/threads_option.h"
#include "export/picture_formats.h"
#include "text/catalogue.h"

namespace {

std::string Help() {
  return "usage: zelkov COMMAND [options]\n"
         "\n"
         "Draws distribution maps of point observations over Japan.\n"
         "\n"
         "commands:\n"
         "  render    draw a sheet from a terrain file and a data file, write it as\n"
         "            a " +
         zelkov::FormatNameList(true) +
         " picture\n"
         "  atlas     draw one sheet per value of a column of a table, on every core\n"
         "  mesh      convert mesh codes into the points plotted for them\n"
         "  code      the third-order mesh code of a latitude and longitude\n"
         "  terrain   build a terrain map file from coastline, boundary and\n"
         "            elevation data\n"
         "\n"
         "zelkov COMMAND --help explains the options of a command.\n";
}

}  // namespace

int main(int argc, char** argv) {
  zelkov::SetMessageLanguage(zelkov::LanguageOfEnvironment());
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "-h" || args[0] == "--help") {
    (args.empty() ? std::cerr : std::cout) << Help();
    return args.empty() ? 2 : 0;
  }
  if (const std::optional<std::string> bad = zelkov::BadThreadsVariable()) {
    std::cerr << "zelkov: " << *bad << "\n";
    return 2;
  }
  const std::string command = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "render") return zelkov::RunRender(rest);
  if (command == "atlas") return zelkov::RunAtlasCommand(rest);
  if (command == "mesh") return zelkov::RunMesh(rest);
  if (command == "code") return zelkov::RunCode(rest);
  if (command == "terrain") return zelkov::RunTerrain(rest);
  std::cerr << "zelkov: unknown command '" << command << "' (see zelkov --help)\n";
  return 2;
}

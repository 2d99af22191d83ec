/*
 * Runs one command of the program and turns its outcome into the exit status of the process. The
 * message language is set first, since the messages that follow may depend on it. The first
 * argument picks the command and the remaining ones go to it unchanged; help and a bad threads
 * variable are settled before any command starts. Nearly every path then ends in closing standard
 * output, where a late write failure can still turn a success into status 1.
 */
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
#include "platform/error.h"
#include "platform/standard_output.h"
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

// `rest` holds the arguments after the command's name. An unknown name gives 2, the status for a
// bad command line.
int RunCommand(const std::string& command, const std::vector<std::string>& rest) {
  if (command == "render") return zelkov::RunRender(rest);
  if (command == "atlas") return zelkov::RunAtlasCommand(rest);
  if (command == "mesh") return zelkov::RunMesh(rest);
  if (command == "code") return zelkov::RunCode(rest);
  if (command == "terrain") return zelkov::RunTerrain(rest);
  std::cerr << "zelkov: unknown command '" << command << "' (see zelkov --help)\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  zelkov::SetMessageLanguage(zelkov::LanguageOfEnvironment());
  std::vector<std::string> args(argv + 1, argv + argc);
  int status = 0;
  std::string who = "zelkov";
  if (args.empty() || args[0] == "-h" || args[0] == "--help") {
    if (args.empty()) {
      // A missing command is an error, so the help goes to standard error and standard output
      // stays empty.
      std::cerr << Help();
      status = 2;
    } else {
      status = zelkov::WriteCommandOutput(std::cout, std::cerr, "zelkov", Help());
    }
  } else if (const std::optional<std::string> bad = zelkov::BadThreadsVariable()) {
    // Nothing has been written to standard output yet, so this path can return without closing it.
    std::cerr << "zelkov: " << *bad << "\n";
    return 2;
  } else {
    // A failed close is then reported under the command's name, as in "zelkov mesh: ...".
    who += " " + args[0];
    status = RunCommand(args[0], std::vector<std::string>(args.begin() + 1, args.end()));
  }
  // What went to standard output is only out once it is flushed and closed.
  // A command that failed has said why; its output may have been the cause.
  try {
    zelkov::CloseStandardOutput();
  } catch (const zelkov::UserError& e) {
    if (status != 0) return status;
    std::cerr << who << ": " << e.what() << '\n';
    return 1;
  }
  return status;
}

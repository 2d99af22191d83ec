#include <iostream>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/standard_output.h"
#include "terrain_tool/terrain_tool.h"
#include "text/catalogue.h"

int main(int argc, char** argv) {
  zelkov::SetMessageLanguage(zelkov::LanguageOfEnvironment());
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int status = zelkov::RunTerrainTool(args, std::cout, std::cerr);
  // The help and the report are only out once standard output is closed.
  try {
    zelkov::CloseStandardOutput();
  } catch (const zelkov::UserError& e) {
    if (status != 0) return status;
    std::cerr << "zelkov terrain: " << e.what() << '\n';
    return 1;
  }
  return status;
}

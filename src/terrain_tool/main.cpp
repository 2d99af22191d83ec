#include <iostream>
#include <string>
#include <vector>

#include "terrain_tool/terrain_tool.h"
#include "text/catalogue.h"

int main(int argc, char** argv) {
  zelkov::SetMessageLanguage(zelkov::LanguageOfEnvironment());
  const std::vector<std::string> args(argv + 1, argv + argc);
  return zelkov::RunTerrainTool(args, std::cout, std::cerr);
}

/*
 * Passes the arguments after the program name to RunTerrainTool and returns its result as the exit
 * status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "terrain_tool/terrain_tool.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return zelkov::RunTerrainTool(args, std::cout, std::cerr);
}

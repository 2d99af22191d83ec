// Writes the program icon as a PNG file for installation.
#include <cstdio>
#include <cstdlib>

#include "gui/program_icon.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SIZE OUTPUT.png\n", argv[0]);
    return 2;
  }
  const int size = std::atoi(argv[1]);
  // atoi gives 0 for text without a leading number, so such input is refused here too. Exit code 2
  // means bad arguments, 1 a failed write.
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "icon size %s is not between 16 and 1024\n", argv[1]);
    return 2;
  }
  if (!zelkov::DrawProgramIcon(size).save(argv[2], "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}

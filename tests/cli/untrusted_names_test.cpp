// File names from a settings file and from the command line are paths and
// nothing else: names full of shell syntax are opened and written as they
// stand, and no command hidden in them runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/render_command.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

TEST(UntrustedNames, ShellSyntaxInFileNamesIsNeverRun) {
  std::string pattern = (fs::path(testing::TempDir()) / "zelkov_names_XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  // Each name would create "ran" in the current folder if a shell saw it.
  const std::string terrain = "$(touch ran) `touch ran`.mdt";
  const std::string data = "a;touch ran|touch ran&&touch ran.grd";
  const std::string settings = "'; touch ran; '.ini";
  const std::string picture = "$(touch ran)\n>ran.png";
  std::ofstream(dir / terrain) << "*H-MAP\n139,35\n140,36\n*END\n";
  std::ofstream(dir / data) << "g\n53394611\n";
  std::ofstream(dir / settings) << "[DataFile]\nMapFile=" << (dir / terrain).string()
                                << "\nGrdFile=" << (dir / data).string()
                                << "\n[Map]\nSheetSize=0\n";

  const fs::path kept = fs::current_path();
  fs::current_path(dir);
  const std::vector<std::string> args = {"--ini", settings,     "-o",
                                         picture, "--save-ini", "x;touch ran.ini"};
  const int status = RunRender(args);
  fs::current_path(kept);

  EXPECT_EQ(status, 0);
  EXPECT_GT(fs::file_size(dir / picture), 0u);
  EXPECT_TRUE(fs::exists(dir / "x;touch ran.ini"));
  EXPECT_FALSE(fs::exists(dir / "ran")) << "a command in a file name ran";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace zelkov

// Every command that writes to standard output finds out when the output
// is lost: written to /dev/full, which refuses every byte as a full disk
// does, each exits 1 naming standard output and the reason, where it used
// to exit 0. The same command lines to /dev/null exit 0.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace zelkov {
namespace {

struct Outcome {
  int status;
  std::string err;
};

// Runs `zelkov ARGS < input > output` through the shell.
Outcome RunZelkov(const TempDir& dir, const std::string& args, const std::string& input,
                  const char* output) {
  const std::string command = "cd '" + dir.path().string() + "' && '" + ZELKOV_CLI + "' " + args +
                              " < '" + input + "' > " + output + " 2> err.txt";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileBytes(dir.Path("err.txt"))};
}

TEST(FullOutput, EveryCommandThatWritesToStandardOutputReportsALostWrite) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  std::string codes;
  for (int i = 0; i < 100000; ++i) codes += std::to_string(53394600 + i % 100) + "\n";
  const std::string many = dir.Write("codes.txt", codes);
  const std::string none = dir.Write("empty.txt", "");
  const bool terrain_tool =
      std::filesystem::exists(std::filesystem::path(ZELKOV_CLI).parent_path() / "zelkov-terrain");
  const struct {
    std::string args;
    std::string input;
    const char* who;
  } cases[] = {
      {"--help", none, "zelkov"},
      {"render --help", none, "zelkov render"},
      {"atlas --help", none, "zelkov atlas"},
      {"mesh --help", none, "zelkov mesh"},
      {"code --help", none, "zelkov code"},
      {"terrain --help", none, "zelkov terrain"},
      {"code 35.6812 139.7671", none, "zelkov code"},
      {"mesh 53394611", none, "zelkov mesh"},
      {"mesh -p 2 --geojson 533946115", none, "zelkov mesh"},
      {"mesh", many, "zelkov mesh"},
      {"render --sheet A4 -o -", none, "zelkov"},
      {"render --sheet A4 --format svg -o -", none, "zelkov"},
  };
  for (const auto& c : cases) {
    if (c.args.starts_with("terrain") && !terrain_tool) continue;
    SCOPED_TRACE(c.args);
    const Outcome lost = RunZelkov(dir, c.args, c.input, "/dev/full");
    EXPECT_EQ(lost.status, 1);
    // (A sanitizer build may add its report after the message.)
    EXPECT_NE(lost.err.find(c.who + std::string(": 標準出力 に書き込めません: ") +
                            "No space left on device\n"),
              std::string::npos)
        << lost.err;
    const Outcome kept = RunZelkov(dir, c.args, c.input, "/dev/null");
    EXPECT_EQ(kept.status, 0) << kept.err;
  }
}

}  // namespace
}  // namespace zelkov

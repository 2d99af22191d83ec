// `zelkov render` reads its data text (and terrain) from a pipe and writes
// its picture to one: `--data -`, `--data <(...)`, `--data /dev/stdin`,
// `--map <(...)` and `-o -` give the bytes the same files give.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_dir.h"

namespace zelkov {
namespace {

// Runs a bash command line in `dir`; `zelkov` there is the command-line tool.
int Bash(const TempDir& dir, const std::string& line) {
  std::ofstream(dir.Path("run.sh"))
      << "cd '" << dir.path().string() << "'\nzelkov() { '" << ZELKOV_CLI << "' \"$@\"; }\n"
      << line << "\n";
  const int status = std::system(("bash '" + dir.Path("run.sh") + "' 2>/dev/null").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The peak resident memory in KiB of the program a bash line ends by
// exec-ing, -1 when the line fails.
long PeakKb(const TempDir& dir, const std::string& line) {
  std::ofstream(dir.Path("peak.sh")) << "cd '" << dir.path().string() << "'\n"
                                     << line << " 2>/dev/null\n";
  const pid_t child = ::fork();
  if (child == 0) {
    ::execl("/bin/bash", "bash", dir.Path("peak.sh").c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return -1;
  }
  return usage.ru_maxrss;
}

TEST(RenderPipes, DataFromAPipeAndPictureToStandardOutputMatchTheFiles) {
  const struct {
    const char* encoding;
    std::string text;
  } data[] = {
      {"UTF-8", "ヤマネ\n53394611\n53394622.02\nカモシカ\n5339\n"},
      // "ヤマネ" in CP932, and a CR LF file
      {"CP932", "\x83\x84\x83\x7D\x83\x6C\r\n53394611\r\n53394622.02\r\n"},
  };
  // Without the title, which is made from the data file's name ("stdin" for
  // a pipe).
  const char* sheet = "--sheet 600 --lat 35,36.5 --lon 139,140.5 --no-title";
  for (const auto& d : data) {
    SCOPED_TRACE(d.encoding);
    TempDir dir;
    dir.Write("points.grd", d.text);
    ASSERT_EQ(Bash(dir, std::string("zelkov render ") + sheet + " --data points.grd -o file.png"),
              0);
    ASSERT_EQ(Bash(dir, std::string("zelkov render ") + sheet + " --data points.grd -o file.emf"),
              0);
    const std::string png = ReadFileBytes(dir.Path("file.png")),
                      emf = ReadFileBytes(dir.Path("file.emf"));
    ASSERT_GT(png.size(), 1000u);
    const struct {
      const char* line;
      const char* output;
      const std::string& expected;
    } cases[] = {
        {"cat points.grd | zelkov render {} --data - -o pipe.png", "pipe.png", png},
        {"zelkov render {} --data - -o redirect.png < points.grd", "redirect.png", png},
        {"zelkov render {} --data <(cat points.grd) -o substituted.png", "substituted.png", png},
        {"cat points.grd | zelkov render {} --data /dev/stdin -o stdin.png", "stdin.png", png},
        {"zelkov render {} --data points.grd --map <(cat '" ZELKOV_DATA
         "/三面図日本全国.mdt') -o map.png",
         "map.png", png},
        {"zelkov render {} --data points.grd -o - > out.png", "out.png", png},
        {"zelkov render {} --data points.grd --format emf -o - > out.emf", "out.emf", emf},
        {"zelkov render {} --data points.grd --format EMF -o - | cat > cat.emf", "cat.emf", emf},
        {"cat points.grd | zelkov render {} --data - -o - | cat > both.png", "both.png", png},
    };
    for (const auto& c : cases) {
      std::string line = c.line;
      line.replace(line.find("{}"), 2, sheet);
      EXPECT_EQ(Bash(dir, line), 0) << line;
      EXPECT_TRUE(ReadFileBytes(dir.Path(c.output)) == c.expected) << line;
    }
  }
}

TEST(RenderPipes, ATableFromAPipeIsReadAsTheTableFileIs) {
  // The same table through every kind of pipe: its header row makes it a
  // table, as for a .txt file, comma or tab separated. (Without the title
  // and legend, which name the file.)
  const char* sheet = "--sheet 600 --lat 35,36.5 --lon 139,140.5 --no-title --no-legend";
  for (const char* table : {"lat,lon,group\n35.68,139.76,a\n35.9,139.9,b\n",
                            "gbifID\tdecimalLatitude\tdecimalLongitude\n1\t35.68\t139.76\n"}) {
    SCOPED_TRACE(table);
    TempDir dir;
    dir.Write("points.csv", table);
    ASSERT_EQ(Bash(dir, std::string("zelkov render ") + sheet + " --data points.csv -o file.png"),
              0);
    const std::string png = ReadFileBytes(dir.Path("file.png"));
    for (const char* line : {"cat points.csv | zelkov render {} --data - -o pipe.png",
                             "zelkov render {} --data <(cat points.csv) -o pipe.png"}) {
      std::string l = line;
      l.replace(l.find("{}"), 2, sheet);
      std::filesystem::remove(dir.Path("pipe.png"));
      EXPECT_EQ(Bash(dir, l), 0) << l;
      EXPECT_TRUE(ReadFileBytes(dir.Path("pipe.png")) == png) << l;
    }
  }
}

TEST(RenderPipes, APipeCostsNoMoreMemoryThanTheFile) {
  // 64 MB of comment lines: a reader that kept the text would show it.
  TempDir dir;
  const std::string make = "yes \"; $(printf 'x%.0s' {1..1023})\" | head -n 65536";
  ASSERT_EQ(Bash(dir, make + " > big.grd"), 0);
  const std::string render =
      std::string("exec '") + ZELKOV_CLI +
      "' render --sheet 600 --lat 35,36.5 --lon 139,140.5 --no-title --no-legend ";
  const long file = PeakKb(dir, render + "--data big.grd -o file.png");
  const long pipe = PeakKb(dir, render + "--data - -o pipe.png < <(" + make + ")");
  ASSERT_GT(file, 0);
  ASSERT_GT(pipe, 0);
  EXPECT_LT(pipe, file + 16 * 1024) << "file " << file << " KiB, pipe " << pipe << " KiB";
  EXPECT_TRUE(ReadFileBytes(dir.Path("pipe.png")) == ReadFileBytes(dir.Path("file.png")))
      << "the same picture";
}

TEST(RenderPipes, PointsOutNeedsADataFileItCanReadAgain) {
  TempDir dir;
  dir.Write("points.grd", "ヤマネ\n53394611\n");
  EXPECT_EQ(Bash(dir,
                 "cat points.grd | zelkov render --sheet 600 --data - --points-out p.csv "
                 "-o x.png"),
            1);
  EXPECT_FALSE(std::ifstream(dir.Path("x.png")).good()) << "refused before drawing";
  EXPECT_EQ(Bash(dir, "zelkov render --sheet 600 --data points.grd --points-out p.csv -o x.png"),
            0);
}

TEST(RenderPipes, TheFormatIsGivenOrTakenFromTheName) {
  TempDir dir;
  const struct {
    const char* args;
    int status;
  } cases[] = {
      {"--format emf -o x.png", 2},  // the two disagree
      {"--format gif -o -", 2},     {"-o x.gif", 2},
      {"--format png -o y.png", 0}, {"-o Z.EMF", 0},
      {"--format svg -o -", 0},     {"--format pdf -o -", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Bash(dir, std::string("zelkov render --sheet 600 ") + c.args + " > /dev/null"),
              c.status)
        << c.args;
  }
}

}  // namespace
}  // namespace zelkov

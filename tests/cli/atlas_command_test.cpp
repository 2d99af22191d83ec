/*
 * Runs the command-line tool through the shell in a temporary directory and judges it by its exit
 * status and the files it leaves. One test draws a table with two known bad rows using eight jobs
 * and then one, compares the results byte for byte, and redraws one species alone as a further
 * check. The other gives command lines that must be refused.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_dir.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

// `args` reaches the shell unescaped, so callers quote patterns such as 'a8/{key}.png' themselves.
// Gives -1, which no test expects, when the shell does not exit normally.
int RunZelkov(const std::string& args, const fs::path& dir) {
  const std::string command =
      "cd '" + dir.string() + "' && " ZELKOV_CLI " " + args + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Adding 100 keeps the numbers 0 to 29 at three digits, so no name is the start of another and a
// plain text search cannot hit the wrong species.
std::string Species(int i) { return "種" + std::to_string(100 + i); }

// 30 species of 12 records each in two periods, the records interleaved as
// field notes are; species 5 and 17 hold one bad row each.
struct Records {
  std::string csv = "species,period,code\n";
  int bad_line[2] = {0, 0};
  Records() {
    const char* periods[] = {"1990年以前", "1990年以後"};
    int line = 1;
    for (int r = 0; r < 12; ++r) {
      for (int s = 0; s < 30; ++s) {
        // Modulo 8 holds the fifth and sixth digits to 0 to 7, the range of second-order mesh
        // digits.
        std::string code = "5339" + std::to_string((s + r) % 8) + std::to_string((s * 3 + r) % 8) +
                           std::to_string((s * 7 + r) % 10) + std::to_string((r * 3 + s) % 10);
        if (r == 6 && (s == 5 || s == 17)) {
          code = s == 5 ? "5339x611" : "";
          bad_line[s == 5 ? 0 : 1] = line + 1;
        }
        csv += Species(s) + "," + periods[r % 2] + "," + code + "\n";
        ++line;
      }
    }
  }
};

TEST(AtlasCommand, OneSheetPerSpeciesWithTheFailuresListed) {
  TempDir dir;
  const Records records;
  dir.Write("records.csv", records.csv);
  dir.Write("plain.ini", "[DataFile]\nTitle=\n[Map]\nSheetSize=0\n");
  const std::string common =
      "atlas --ini plain.ini --data records.csv --by species --group-column period ";
  // A failing sheet makes the status 1, yet the other 28 must still be drawn.
  ASSERT_EQ(RunZelkov(common + "--jobs 8 -o 'a8/{key}.png'", dir.path()), 1) << "two sheets fail";
  ASSERT_EQ(RunZelkov(common + "--jobs 1 -o 'a1/{key}.png'", dir.path()), 1);

  const std::string csv = ReadFileBytes(dir.path() / "a8" / "index.csv");
  const std::string html = ReadFileBytes(dir.path() / "a8" / "index.html");
  int pictures = 0;
  for (int s = 0; s < 30; ++s) {
    const std::string name = Species(s) + ".png";
    const bool bad = s == 5 || s == 17;
    EXPECT_EQ(fs::exists(dir.path() / "a8" / name), !bad) << name;
    EXPECT_NE(csv.find(Species(s) + ",12,"), std::string::npos) << Species(s);
    EXPECT_NE(html.find(Species(s)), std::string::npos) << Species(s);
    if (bad) continue;
    ++pictures;
    EXPECT_NE(csv.find(Species(s) + ",12,0,2,"), std::string::npos) << "two periods: " << csv;
    EXPECT_EQ(ReadFileBytes(dir.path() / "a8" / name), ReadFileBytes(dir.path() / "a1" / name))
        << name << ": one job and eight draw the same sheet";
    EXPECT_TRUE(fs::exists(dir.path() / "a8" / "thumbs" / name));
  }
  EXPECT_EQ(pictures, 28);
  for (const int line : records.bad_line) {
    const std::string place = "records.csv の " + std::to_string(line) + " 行目";
    EXPECT_NE(csv.find(place), std::string::npos) << place << "\n" << csv;
    EXPECT_NE(html.find(place), std::string::npos) << place;
  }
  EXPECT_EQ(ReadFileBytes(dir.path() / "a8" / "index.csv"),
            ReadFileBytes(dir.path() / "a1" / "index.csv"));

  // A sheet is the same picture as its species' records drawn alone.
  const std::string species = Species(3);
  std::string alone = "species,period,code\n";
  std::size_t at = 0;
  // Each row ends in a line end, so `end` is always found, and the search goes on from there. The
  // 12 rows keep their order.
  while ((at = records.csv.find(species + ",", at)) != std::string::npos) {
    const std::size_t end = records.csv.find('\n', at);
    alone += records.csv.substr(at, end - at + 1);
    at = end;
  }
  dir.Write(species + ".csv", alone);
  ASSERT_EQ(RunZelkov("render --ini plain.ini --group-column period --data " + species +
                          ".csv -o alone.png",
                      dir.path()),
            0);
  EXPECT_EQ(ReadFileBytes(dir.path() / "alone.png"),
            ReadFileBytes(dir.path() / "a8" / (species + ".png")));
}

TEST(AtlasCommand, BadJobsEndBeforeAnySheetIsDrawn) {
  TempDir dir;
  dir.Write("t.csv", "species,code\na/b,53394611\na_b,53394612\n");
  const struct {
    const char* args;
    // 1 where the data or its keys are at fault, 2 where the command line itself is.
    int status;
  } cases[] = {
      {"atlas --data t.csv --by species -o 'out/{key}.png'", 1},  // two keys, one file
      {"atlas --data t.csv --by genus -o 'out/{key}.png'", 1},    // no such column
      {"atlas --data none.csv --by species -o 'out/{key}.png'", 1},
      {"atlas --data t.csv -o 'out/{key}.png'", 2},  // --by missing
      {"atlas --data t.csv --by species -o 'out/{key}.jpg'", 2},
      {"atlas --data t.csv --by species --jobs 0 -o 'out/{key}.png'", 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunZelkov(c.args, dir.path()), c.status) << c.args;
    // The cases share one directory, so an index left by one would fail the later ones too.
    EXPECT_FALSE(fs::exists(dir.path() / "out" / "index.csv")) << c.args;
  }
}

}  // namespace
}  // namespace zelkov

/*
 * Runs a four-key atlas through RunAtlas and cancels it from the progress callback, then checks
 * the returned list, the PNG files and index.csv against that.
 */
#include "atlas/atlas_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/startup.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

// A path that can't be opened gives an empty string, so a missing index.csv shows up as a failed
// find.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(RunAtlas, ACancelStopsStartingSheetsAndListsTheRest) {
  TempDir dir;
  const std::string table =
      dir.Write("t.csv", "species,code\na,53394611\nb,53394612\nc,53394613\nd,53394614\n");
  MainForm form;
  StartForm(form, ZELKOV_DATA, "");
  form.board.SheetSize.Check(0);
  ScriptedUi ui;
  AtlasJob job{table, "species", dir.Path("out/{key}.png"), false, 1};
  std::atomic<bool> cancel{false};
  std::vector<std::size_t> seen;
  const auto sheets = RunAtlas(
      form, ui, job,
      [&](std::size_t done, std::size_t total) {
        seen.push_back(done);
        EXPECT_EQ(total, 4u);
        // Set while the second sheet is being reported, so c is the first key not started, and the
        // callback isn't called for it.
        if (done == 2) cancel = true;
      },
      &cancel);
  ASSERT_EQ(sheets.size(), 4u);
  EXPECT_EQ(seen, (std::vector<std::size_t>{1, 2}));
  EXPECT_TRUE(sheets[0].ok && sheets[1].ok);
  EXPECT_FALSE(sheets[2].ok || sheets[3].ok);
  EXPECT_EQ(sheets[3].message, "取り消しました");
  EXPECT_TRUE(fs::exists(dir.path() / "out" / "b.png"));
  EXPECT_FALSE(fs::exists(dir.path() / "out" / "c.png"));
  // A cancelled key still gets its index row, with the same message as its entry in sheets.
  EXPECT_NE(Read(dir.path() / "out" / "index.csv").find("d,1,,0,,取り消しました"),
            std::string::npos)
      << Read(dir.path() / "out" / "index.csv");
  EXPECT_EQ(ui.busy_depth, 0);
}

}  // namespace
}  // namespace zelkov

#include "atlas/sheet_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "atlas/scratch_names.h"
#include "platform/atomic_file.h"
#include "platform/error.h"
#include "platform/process_tag.h"
#include "support/temp_dir.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

// The names in `folder` that a write leaves hidden.
std::vector<std::string> Hidden(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name[0] == '.') names.push_back(name);
  }
  return names;
}

TEST(PlaceSheet, PutsBothInPlaceOrLeavesTheOldFilesAsTheyWere) {
  TempDir dir;
  fs::create_directories(dir.path() / "thumbs");
  const std::string sheet = dir.Write("a.png", "old sheet");
  const std::string thumb = dir.Write("thumbs/a.png", "old thumb");
  const auto write_new = [](const std::string& to) { WriteFileAtomically(to, "new sheet"); };
  const auto never = [] { return false; };

  // The sheet cannot be written (a full disk): the old files stay, nothing
  // is left hidden, and the message names the sheet, not the hidden name.
  PlacedSheet placed;
  try {
    PlaceSheet(
        sheet,
        [](const std::string& to) {
          WriteFileAtomically(to, "part");
          throw UserError(CannotWriteMessage(to) + ": No space left on device");
        },
        thumb, "new thumb", never, placed);
    ADD_FAILURE() << "no error";
  } catch (const UserError& e) {
    EXPECT_EQ(std::string(e.what()), sheet + " に書き込めません: No space left on device");
  }
  EXPECT_EQ(ReadFileBytes(sheet), "old sheet");
  EXPECT_EQ(ReadFileBytes(thumb), "old thumb");

  // A stop once both are written: nothing goes in place.
  EXPECT_FALSE(PlaceSheet(
      sheet, write_new, thumb, "new thumb", [] { return true; }, placed));
  EXPECT_EQ(ReadFileBytes(sheet), "old sheet");
  EXPECT_EQ(ReadFileBytes(thumb), "old thumb");

  ASSERT_TRUE(PlaceSheet(sheet, write_new, thumb, "new thumb", never, placed));
  EXPECT_EQ(ReadFileBytes(sheet), "new sheet");
  EXPECT_EQ(ReadFileBytes(thumb), "new thumb");
  EXPECT_EQ(StampOf(sheet), placed.sheet);
  EXPECT_EQ(StampOf(thumb), placed.thumbnail);
  EXPECT_EQ(StampOf(dir.Path("none")).size, -1);
  EXPECT_TRUE(Hidden(dir.path()).empty());
  EXPECT_TRUE(Hidden(dir.path() / "thumbs").empty());
}

TEST(WriteFilesTogether, WritesEveryFileOrNone) {
  TempDir dir;
  const std::string a = dir.Write("index.html", "old html");
  fs::create_directories(dir.path() / "index.csv");  // a folder: no file can go there
  EXPECT_THROW(WriteFilesTogether({{a, "new html"}, {dir.Path("index.csv"), "new csv"}}),
               UserError);
  EXPECT_EQ(ReadFileBytes(a), "old html");
  EXPECT_TRUE(Hidden(dir.path()).empty());
  fs::remove(dir.path() / "index.csv");
  WriteFilesTogether({{a, "new html"}, {dir.Path("index.csv"), "new csv"}});
  EXPECT_EQ(ReadFileBytes(a), "new html");
  EXPECT_EQ(ReadFileBytes(dir.Path("index.csv")), "new csv");
}

// What a killed atlas leaves carries its process: the next removes it once
// that process has ended, and leaves alone that of a process still running
// and of another host.
TEST(ScratchNames, WhatAnEndedProcessLeftIsRemoved) {
  TempDir dir;
  const pid_t ended = ::fork();
  if (ended == 0) {
    // A child that stages a file and a scratch folder, then dies as killed.
    ::setenv("TMPDIR", dir.path().c_str(), 1);
    WriteFileAtomically(StagingPath(dir.path()), "staged");
    const ScratchFolder* scratch = new ScratchFolder;
    (void)scratch;
    ::_exit(0);
  }
  ::waitpid(ended, nullptr, 0);
  const std::string own = StagingPath(dir.path());
  WriteFileAtomically(own, "ours");
  const std::string other =
      dir.Write(".zelkov_atlas_elsewhere-" + std::to_string(ended) + "_0", "");
  fs::create_directories(dir.path() / ("zelkov_atlas_elsewhere-" + std::to_string(ended) + "_ab"));
  ASSERT_EQ(dir.Names().size(), 5u);

  RemoveEndedStaging(dir.path());
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string before = tmpdir ? tmpdir : "";
  ::setenv("TMPDIR", dir.path().c_str(), 1);
  {
    const ScratchFolder mine;
    EXPECT_TRUE(fs::is_directory(mine.path()));
    EXPECT_NE(mine.path().filename().string().find(ProcessTag()), std::string::npos);
    EXPECT_EQ(dir.Names().size(), 4u)
        << "the ended process's two are gone, ours and two others' stay";
  }
  if (tmpdir) {
    ::setenv("TMPDIR", before.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  EXPECT_TRUE(fs::exists(own));
  EXPECT_TRUE(fs::exists(other));
  EXPECT_EQ(dir.Names().size(), 3u) << "a scratch folder goes with its owner";
}

}  // namespace
}  // namespace zelkov

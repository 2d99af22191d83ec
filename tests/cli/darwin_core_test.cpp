// A GBIF-style simple download (a tab-separated .csv with the columns of such
// a download, Japanese and Latin names, blanks, an absent record and one
// without coordinates) and a Darwin Core Archive of the same rows draw the
// same sheets, alone and as an atlas by species, as the same points given as
// a plain latitude/longitude table.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "export/image_io.h"
#include "support/temp_dir.h"
#include "support/zip_writer.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

// Runs zelkov in `dir`; standard error in `messages`.
int RunZelkov(const std::string& args, const fs::path& dir, std::string* messages = nullptr) {
  const std::string command = "cd '" + dir.string() + "' && " ZELKOV_CLI " " + args +
                              " >/dev/null 2>'" + (dir / "stderr.txt").string() + "'";
  const int status = std::system(command.c_str());
  if (messages) *messages = ReadFileBytes(dir / "stderr.txt");
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ExpectSamePixels(const fs::path& a, const fs::path& b) {
  ASSERT_TRUE(fs::exists(a)) << a;
  ASSERT_TRUE(fs::exists(b)) << b;
  const Raster ra = ReadImage(a.string()), rb = ReadImage(b.string());
  EXPECT_EQ(ra.Width(), rb.Width()) << a << " " << b;
  EXPECT_TRUE(ra.Pixels() == rb.Pixels()) << a << " and " << b << " differ";
}

class DarwinCore : public testing::Test {
 protected:
  void SetUp() override {
    const fs::path fixtures = fs::path(ZELKOV_FIXTURES) / "darwin_core";
    // One folder each, every file named "occurrences" so that the sheets'
    // titles, which name the data file, are the same.
    for (const char* d : {"gbif", "dwca", "plain"}) fs::create_directories(dir_.path() / d);
    const std::string download = ReadFileBytes(fixtures / "occurrences.csv");
    dir_.Write("gbif/occurrences.csv", download);
    dir_.Write("plain/occurrences.csv", ReadFileBytes(fixtures / "plain.csv"));
    WriteZip(dir_.Path("dwca/occurrences.zip"),
             {{"meta.xml", ReadFileBytes(fixtures / "meta.xml")}, {"occurrence.txt", download}});
  }

  static constexpr const char* kSheet =
      "--sheet 600 --lat 34.5,37 --lon 137.5,140.5 --precision 1 --group-column species "
      "--palette okabe-ito";
  TempDir dir_;
};

TEST_F(DarwinCore, ADownloadAndItsArchiveDrawThePlainTablesSheet) {
  const std::pair<const char*, const char*> data[] = {
      {"gbif", "occurrences.csv"}, {"dwca", "occurrences.zip"}, {"plain", "occurrences.csv"}};
  std::string messages[3];
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(
        RunZelkov(std::string("render ") + kSheet + " --data " + data[i].second + " -o sheet.png",
                  dir_.path() / data[i].first, &messages[i]),
        0)
        << messages[i];
  }
  ExpectSamePixels(dir_.path() / "gbif/sheet.png", dir_.path() / "plain/sheet.png");
  ExpectSamePixels(dir_.path() / "dwca/sheet.png", dir_.path() / "plain/sheet.png");
  // The absent record and the one without coordinates are counted, as is
  // the record less certain than its 1 km cell.
  for (int i = 0; i < 2; ++i) {
    EXPECT_NE(messages[i].find("点 4 個、グループ 2 個を描きました"), std::string::npos)
        << messages[i];
    EXPECT_NE(messages[i].find("absent (見られなかった記録) の行 1 行"), std::string::npos);
    EXPECT_NE(messages[i].find("コードも緯度・経度もない行 1 行"), std::string::npos);
    EXPECT_NE(messages[i].find("位置の不確かさが区画より大きい行 1 行"), std::string::npos);
  }
}

TEST_F(DarwinCore, AnAtlasBySpeciesDrawsThePlainTablesSheets) {
  for (const auto& [folder, file] :
       {std::pair{"gbif", "occurrences.csv"}, std::pair{"dwca", "occurrences.zip"},
        std::pair{"plain", "occurrences.csv"}}) {
    ASSERT_EQ(RunZelkov(std::string("atlas ") + kSheet + " --data " + file +
                            " --by species -o 'atlas/{key}.png'",
                        dir_.path() / folder),
              0)
        << folder;
  }
  for (const char* species : {"Luehdorfia japonica", "Parnassius glacialis"}) {
    const std::string sheet = std::string("atlas/") + species + ".png";
    ExpectSamePixels(dir_.path() / "gbif" / sheet, dir_.path() / "plain" / sheet);
    ExpectSamePixels(dir_.path() / "dwca" / sheet, dir_.path() / "plain" / sheet);
  }
  EXPECT_NE(
      ReadFileBytes(dir_.path() / "dwca/atlas/index.csv").find("\r\nParnassius glacialis,2,0,1,"),
      std::string::npos);
}

}  // namespace
}  // namespace zelkov

/*
 * Checks the picture formats from three sides: the filter string of the save dialog, the lookups
 * from a file name or a bare format name, and the writing of a small sheet in every format the
 * table holds. The lists are matched by their beginnings or by patterns, so a format added at the
 * table's end does not break them. The last test walks the table itself and takes in a new format
 * without a change here.
 */
#include "export/picture_formats.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/error.h"
#include "support/expect_throw.h"
#include "support/temp_dir.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

TEST(PictureFormats, TheSaveDialogListKeepsItsEntries) {
  // Entries 2 and 3 are EMF and PNG, as the export has always picked them;
  // PDF and SVG follow the data and points entries, and a new format comes
  // after them.
  EXPECT_THAT(
      SaveDialogFilter(),
      testing::StartsWith("設定ファイル|*.ini|EMFファイル|*.emf|PNGファイル|*.png|その他|*.*|"
                          "分布データ|*.grd|打点データ|*.geojson *.csv|PDFファイル|*.pdf|"
                          "SVGファイル|*.svg"));
}

TEST(PictureFormats, NamesAndEndingsFindTheirFormatInAnyCase) {
  const struct {
    const char* text;
    // An empty optional means no match. A lookup by ending needs a dot in the last part of the
    // path, while a lookup by name takes the whole text, so "png" is found by name alone.
    std::optional<PictureFormat> by_ending, by_name;
  } cases[] = {
      {"png", std::nullopt, PictureFormat::kPng},
      {"sheet.png", PictureFormat::kPng, std::nullopt},
      {"SHEET.EMF", PictureFormat::kEmf, std::nullopt},
      {"PDF", std::nullopt, PictureFormat::kPdf},
      {"out/a.b/sheet.Svg", PictureFormat::kSvg, std::nullopt},
      {"out.png/sheet", std::nullopt, std::nullopt},      // the folder's ending is not the name's
      {"sheet.tif", PictureFormat::kTiff, std::nullopt},  // either of a format's endings
      {"sheet.TIFF", PictureFormat::kTiff, std::nullopt},
      {"tiff", std::nullopt, PictureFormat::kTiff},
      {"tif", std::nullopt, std::nullopt},
      {"sheet.jpg", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PictureFormatOfName(c.text), c.by_ending) << c.text;
    EXPECT_EQ(PictureFormatNamed(c.text), c.by_name) << c.text;
  }
  // The lists name the formats in the table's order, "or" before the last.
  EXPECT_THAT(FormatNameList(), testing::MatchesRegex("png, emf, pdf(, [a-z]+)* or [a-z]+"));
  EXPECT_THAT(FormatNameList(true), testing::StartsWith("PNG, EMF, PDF"));
  EXPECT_THAT(ExtensionList(),
              testing::MatchesRegex("\\.png, \\.emf, \\.pdf(, \\.[a-z]+)* or \\.[a-z]+"));
  EXPECT_THAT(FileNameList("|", "|"), testing::StartsWith("FILE.png|FILE.emf|FILE.pdf|FILE.svg"));
}

TEST(PictureFormats, FormatsDrawnFromShapesRefuseLayersThatKeptNone) {
  TempDir dir;
  for (const bool keep : {false, true}) {
    Layers layers;
    layers.KeepShapes(keep);
    layers.CanvasM.Reset(12, 10);
    layers.CanvasP.Reset(12, 10);
    layers.CanvasP.Rectangle(2, 2, 8, 8);
    const SheetToWrite sheet = SheetOf(layers);
    EXPECT_EQ(sheet.width, 12);
    // 12 px at 300 dpi are 12 * 25.4 / 300 = 1.016 mm.
    EXPECT_DOUBLE_EQ(sheet.width_mm, 12 * 25.4 / 300);
    for (const PictureFormatInfo& f : PictureFormats()) {
      const std::string path = dir.Path("sheet" + std::string(ExtensionsOf(f).front()));
      SCOPED_TRACE(path);
      // With keep false the rectangle exists as pixels only, so formats that need shapes must
      // refuse, and must do so before a file appears at the path. The others write the sheet
      // either way.
      if (f.needs_shapes && !keep) {
        EXPECT_THROW_MSG(SavePicture(sheet, f.format, path), UserError,
                         testing::StartsWith(path + " に書き込めません"));
        EXPECT_FALSE(fs::exists(path));
      } else {
        SavePicture(sheet, f.format, path);
        EXPECT_GT(fs::file_size(path), 0u);
        fs::remove(path);
      }
    }
  }
}

}  // namespace
}  // namespace zelkov

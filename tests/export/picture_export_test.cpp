/*
 * Checks how a sheet of two layers, base map and plot, becomes a PNG, an EMF or a clipboard
 * picture. SmallSheet supplies the layers, and MergeLayers, itself tested pixel by pixel first,
 * then serves as the reference for the other outputs. Files are read back with ReadImage or the
 * EMF test reader and compared through Same. The last test drives the menu commands with
 * ScriptedUi in place of real dialogs.
 */
#include "export/picture_export.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "export/emf_test_reader.h"
#include "export/emf_writer.h"
#include "export/image_io.h"
#include "platform/error.h"
#include "support/expect_throw.h"
#include "support/temp_dir.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Same(const Raster& a, const Raster& b) {
  // The dimensions are compared as well, because equal pixel lists could belong to pictures of
  // different shape.
  return a.Width() == b.Width() && a.Height() == b.Height() && a.Pixels() == b.Pixels();
}

// A 10 x 8 sheet: a black coastline down column 4 and a grey boundary along
// row 6 on the base layer; a red marker box over the coastline, and a blue
// title pixel, on the plot layer.
Layers SmallSheet() {
  Layers layers;
  layers.CanvasM.Reset(10, 8);
  layers.CanvasP.Reset(10, 8);
  Raster& base = layers.CanvasM.Pixels();
  for (int y = 0; y < 8; ++y) base.SetPixel(4, y, 0x000000);
  // Drawn after the coastline, so the crossing at (4, 6) ends up grey.
  for (int x = 0; x < 10; ++x) base.SetPixel(x, 6, 0x808080);
  Raster& plot = layers.CanvasP.Pixels();
  // Covers x 3 to 5 and y 2 to 4, so the coastline in column 4 runs through its middle and both
  // the overlap and the marker on white can be tested.
  for (int y = 2; y < 5; ++y) {
    for (int x = 3; x < 6; ++x) plot.SetPixel(x, y, 0x0000FF);
  }
  plot.SetPixel(8, 1, 0xFF0000);
  return layers;
}

// Merging is a bitwise AND of the two colours. White is all ones and leaves the other layer as it
// is, while black wins over everything: 0x000000 & 0x0000FF stays 0x000000. Pixels that were not
// drawn must be white on both layers for this to work.
TEST(MergeLayers, AndOfBaseAndPlotOnWhite) {
  const Raster merged = MergeLayers(SmallSheet());
  struct Case {
    int x, y;
    Color expected;
    const char* why;
  } cases[] = {
      {4, 3, 0x000000, "a marker over a black line leaves it black"},
      {3, 3, 0x0000FF, "the marker on white keeps its colour"},
      {4, 0, 0x000000, "white plot pixels leave the base map"},
      {8, 1, 0xFF0000, "plot over white base"},
      {0, 0, 0xFFFFFF, "white on white"},
      {7, 6, 0x808080, "the boundary where nothing is plotted"},
  };
  for (const Case& c : cases) EXPECT_EQ(merged.Pixel(c.x, c.y), c.expected) << c.why;
}

// Only a dot after the last folder separator starts an extension. In old.v2/Sample the dot belongs
// to the folder, so .png is appended. An empty name gives just the extension.
TEST(ProposedPictureName, ReplacesTheDataFilesExtension) {
  struct Case {
    const char* grd;
    const char* ext;
    const char* proposed;
  } cases[] = {
      {"data/Sample.grd", ".png", "data/Sample.png"},
      {"data/Sample.grd", ".emf", "data/Sample.emf"},
      {"Sample", ".png", "Sample.png"},                // no extension: appended
      {"old.v2/Sample", ".png", "old.v2/Sample.png"},  // a dot in a folder is not one
      {"a/b.tar.grd", ".png", "a/b.tar.png"},          // only the last extension
      {"C:\\maps\\Sample.GRD", ".emf", "C:\\maps\\Sample.emf"},
      {"", ".png", ".png"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProposedPictureName(c.grd, c.ext), c.proposed) << c.grd;
}

TEST(PictureExport, PngIsTheMergedSheetAtLevelSeven) {
  TempDir dir;
  const Layers layers = SmallSheet();
  const std::string path = dir.Path("sheet.png");
  SavePicturePng(layers, path);
  EXPECT_TRUE(Same(ReadImage(path), MergeLayers(layers)));
  // The zlib stream of the first IDAT chunk: levels 7-9 set FLEVEL 3.
  const std::vector<std::uint8_t> png = ReadFile(path);
  // Built from the iterator range, so the zero bytes in the file do not end the string before the
  // search reaches IDAT.
  const std::string text(png.begin(), png.end());
  const std::size_t idat = text.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  // The four letters are followed by the two zlib header bytes, at idat + 4 and idat + 5. The top
  // two bits of the second are FLEVEL.
  EXPECT_EQ(png[idat + 5] >> 6, 3);
}

TEST(PictureExport, EmfHoldsBaseThenThePlotAndedWithItAndShowsThePngEitherWay) {
  TempDir dir;
  const Layers layers = SmallSheet();
  const std::string path = dir.Path("sheet.emf");
  SavePictureEmf(layers, path);
  const std::vector<std::uint8_t> emf = ReadFile(path);
  const auto records = emf_test::Records(emf);
  // The header record, the two bitmaps and the end record.
  ASSERT_EQ(records.size(), 4u);
  EXPECT_TRUE(Same(emf_test::ReadBlit(emf, records[1]).picture, layers.CanvasM.Pixels()));
  // A reader that ignores the AND and paints the second bitmap over the first
  // shows it alone: the merged sheet.
  EXPECT_TRUE(Same(emf_test::ReadBlit(emf, records[2]).picture, MergeLayers(layers)));
  // A reader that honours the AND gets the same sheet, because the second bitmap is already
  // merged: base & (base & plot) equals base & plot.
  EXPECT_TRUE(Same(emf_test::PlayOntoWhite(emf), MergeLayers(layers)));
}

TEST(PictureExport, WriteErrorsNameTheFileAndTheReason) {
  TempDir dir;
  const Layers layers = SmallSheet();
  const std::string missing = dir.Path("gone/sheet");
  // Both functions have the same signature, so one loop can call either through a pointer.
  for (auto save : {SavePicturePng, SavePictureEmf}) {
    EXPECT_THROW_MSG(save(layers, missing), UserError,
                     testing::AllOf(testing::HasSubstr(missing),
                                    testing::HasSubstr("No such file or directory")));
  }
}

// Answers the save dialog from a script and keeps what it was asked.
class ScriptedUi : public UiServices {
 public:
  // Empty until a test sets it, which the commands see as a cancelled dialog.
  std::optional<std::string> answer;
  FileDialogRequest asked;
  int dialogs = 0;
  // Stays empty unless SetClipboardPicture is called, so a test can tell that a picture was
  // delivered.
  std::optional<Raster> clipboard;

  // This and the other questions a picture command does not need are answered with a refusal or
  // nothing.
  std::optional<std::string> ChooseOpenFile(const FileDialogRequest&) override { return {}; }
  std::optional<std::string> ChooseSaveFile(const FileDialogRequest& request) override {
    asked = request;
    ++dialogs;
    return answer;
  }
  std::optional<Color> ChooseColor(Color) override { return {}; }
  std::optional<Font> ChooseFont(const Font&) override { return {}; }
  void ShowMessage(const std::string&, const std::string&, MessageKind) override {}
  Answer AskYesNoCancel(const std::string&, const std::string&) override { return Answer::kNo; }
  void SetBusy(bool) override {}
  std::optional<std::string> ClipboardText() override { return {}; }
  void SetClipboardPicture(const Raster& picture) override { clipboard = picture; }
  bool OpenUrl(const std::string&) override { return false; }
};

TEST(PictureExport, CommandsProposeTheDataFileNameAndWriteOnlyOnConfirmation) {
  TempDir dir;
  MainForm form;
  form.layers = SmallSheet();
  // The data file is never created; only its name matters for the proposal.
  form.state.GrdFileName = dir.Path("Sample.grd");
  struct Case {
    bool emf;
    int entry;
    const char* name;
  } cases[] = {{false, 3, "Sample.png"}, {true, 2, "Sample.emf"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedUi ui;
    // `answer` is still empty here, so the command must return false after asking, and the
    // proposed file must not appear.
    EXPECT_FALSE(c.emf ? GetEMF(form, ui) : GetPNG(form, ui, PictureTarget::kFile)) << "cancelled";
    EXPECT_EQ(ui.asked.filter_index, c.entry);
    EXPECT_EQ(ui.asked.file_name, dir.Path(c.name));
    EXPECT_FALSE(fs::exists(dir.Path(c.name)));
    ui.answer = dir.Path("chosen");  // saved as entered: no extension added
    EXPECT_TRUE(c.emf ? GetEMF(form, ui) : GetPNG(form, ui, PictureTarget::kFile));
    EXPECT_TRUE(fs::exists(dir.Path("chosen")));
    // Both rounds save under the same name. Without this, the PNG from the first round would
    // satisfy the existence check of the EMF round.
    fs::remove(dir.Path("chosen"));
  }
  // A fresh object, so its dialog count starts at 0 and shows that the clipboard target asks for
  // no file name.
  ScriptedUi ui;
  EXPECT_TRUE(GetPNG(form, ui, PictureTarget::kClipboard));
  EXPECT_EQ(ui.dialogs, 0);
  // Stops the test here if no picture arrived, since the next line dereferences it.
  ASSERT_TRUE(ui.clipboard);
  EXPECT_TRUE(Same(*ui.clipboard, MergeLayers(form.layers)));
}

}  // namespace
}  // namespace zelkov

/*
 * Tests laying a picture under the base map. The fixture draws a tiny sheet and keeps a copy of
 * its pixels; a test then queues a picture's path as the answer to the open dialog, calls
 * LoadBaseMapItemClick, and compares the layer with that copy, pixel by pixel or in part. With no
 * answer queued the dialog counts as cancelled. The last test calls PutBackground directly on a
 * small canvas.
 */
#include "basemap/background.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "basemap/base_map.h"
#include "draw/canvas.h"
#include "export/image_io.h"
#include "geometry/page_layout.h"
#include "geometry/projection.h"
#include "platform/error.h"
#include "support/expect_throw.h"
#include "support/scripted_ui.h"
#include "support/sheet_bounds.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

// A Color holds red in its lowest byte and blue in its highest, the reverse of the usual RRGGBB
// notation.
constexpr Color kRed = 0x0000FF;   // coastline
constexpr Color kBlue = 0xFF0000;  // the picture

// A plan sheet of 40 px width over 122.0-122.8 E, 24.0-24.5 N with one
// coastline across it and the map frame; no division lines, ticks or labels.
class Background : public testing::Test {
 protected:
  // The process id and the test's name keep tests that run at the same time out of each other's
  // folder, which TearDown deletes.
  fs::path dir_ =
      fs::temp_directory_path() / ("zelkov_background_" + std::to_string(::getpid()) + "_" +
                                   testing::UnitTest::GetInstance()->current_test_info()->name());
  MainForm form_;
  ScriptedUi ui_;

  void SetUp() override {
    fs::create_directories(dir_ / "data");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // DrawBaseMap reads it.
    std::ofstream(dir_ / "coast.mdt") << "*H-MAP\n0,0\n122.1,24.1\n122.7,24.4\n*END\n";
    // Sets the defaults, so it must come before the settings below, which would otherwise be
    // overwritten.
    InitializeVariables(form_);
    MapState& s = form_.state;
    s.MapsType = MapType::kPlan;
    s.SheetWidth = 40;
    s.MarginLeft = 20;
    s.MarginRight = s.MarginTop = s.MarginBottom = 2;
    SetBounds(s, 122.0, 122.8, 24.0, 24.5);
    s.WLon = s.WLat = 60;
    s.WEle = 1000;
    s.MapLineColor = kRed;
    s.WcoastL = s.WadminL = s.WmeshL = 1;
    s.MScale = 0;
    // The data file itself is never written; its folder is what the dialog test looks for.
    s.GrdFileName = (dir_ / "data" / "points.grd").string();
    form_.board.MScale.Check(0);
    form_.board.WithAdmin = false;
    form_.board.EditMapFile = (dir_ / "coast.mdt").string();
    // No precision text, so that every drawn pixel is a line.
    form_.status.Panel(StatusPanel::kPrecision) = "";
    // The layers are made from the state set above, so a later change of the sheet's size or
    // bounds needs another ReplaceMaps, as in the precision text test.
    ReplaceMaps(s, false, form_.layers);
    DrawBaseMap(form_);
    // A copy, taken while no picture has been loaded: the reference for where the base map has
    // lines.
    blank_ = form_.layers.CanvasM.Pixels();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writing the same name again replaces the picture, so a test must load one before it makes the
  // next.
  std::string PngOf(int w, int h, const std::string& name) {
    const std::string path = (dir_ / name).string();
    WritePng(Raster(w, h, kBlue), path);
    return path;
  }

  // The pixel the base map drawn over a picture of w x h shows: the base
  // map's line where it has one, else the picture inside its extent, else
  // white.
  Color Expected(int x, int y, int w, int h) const {
    const Color line = blank_.Pixel(x, y);
    if (line != kWhite) return line;
    return x < w && y < h ? kBlue : kWhite;
  }
  void ExpectPictureUnderMap(int w, int h) {
    const Raster& got = form_.layers.CanvasM.Pixels();
    // The sizes are asserted first because the loops and Expected read blank_ at the same
    // coordinates.
    ASSERT_EQ(got.Width(), form_.state.SheetWidth) << "the layer keeps the sheet's size";
    ASSERT_EQ(got.Height(), form_.state.SheetHeight);
    int mismatches = 0;
    for (int y = 0; y < got.Height(); ++y) {
      for (int x = 0; x < got.Width(); ++x) {
        // The count goes up only on a mismatch, and only the first five are reported one by one;
        // the total is checked after the loops.
        if (got.Pixel(x, y) != Expected(x, y, w, h) && ++mismatches <= 5) {
          ADD_FAILURE() << "pixel " << x << "," << y;
        }
      }
    }
    EXPECT_EQ(mismatches, 0);
  }

  Raster blank_;
};

// Guards the other tests: on an empty blank_ the comparison would pass without showing that lines
// stay above the picture.
TEST_F(Background, TheSheetHasLinesToDrawOver) {
  int lines = 0;
  for (Color c : blank_.Pixels()) lines += c != kWhite;
  EXPECT_GT(lines, 20) << "coastline and frame";
  EXPECT_EQ(blank_.Pixel(form_.state.MapLeft, form_.state.MapTop), kBlack) << "frame corner";
}

TEST_F(Background, PictureOfAnySizeLiesUnderTheBaseMap) {
  const MapState& s = form_.state;
  const struct {
    int w, h;
    const char* why;
  } sizes[] = {
      {s.SheetWidth, s.SheetHeight, "as large as the sheet"},
      {s.SheetWidth / 2, s.SheetHeight / 2, "smaller: the rest of the layer white"},
      {s.SheetWidth + 30, s.SheetHeight + 7, "larger: cut at the sheet's edges"},
  };
  // The half-size picture follows the full one on the same layer, so any blue left over from the
  // first load would show up where white is expected.
  for (const auto& size : sizes) {
    SCOPED_TRACE(size.why);
    ui_.open_answers.push_back(PngOf(size.w, size.h, "bg.png"));
    LoadBaseMapItemClick(form_, ui_);
    ExpectPictureUnderMap(size.w, size.h);
  }
  EXPECT_EQ(ui_.busy_depth, 0);
}

// A 24-bit bottom-up BMP of one colour.
void WriteBmp(const std::string& path, int w, int h, Color c) {
  // Rows of a BMP are padded to a multiple of 4 bytes: 25 px take 75 bytes and become 76, and with
  // 9 rows `data` is 684.
  const int row = (w * 3 + 3) / 4 * 4;
  const std::uint32_t data = static_cast<std::uint32_t>(row * h);
  std::string bytes = "BM";
  // Writes the lowest n bytes of v, low byte first, as BMP fields are stored.
  auto put = [&bytes](std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put(54 + data, 4);
  put(0, 4);
  put(54, 4);
  put(40, 4);
  put(static_cast<std::uint32_t>(w), 4);
  // A positive height marks the rows as stored bottom-up; with a single colour their order does
  // not show.
  put(static_cast<std::uint32_t>(h), 4);
  put(1, 2);
  put(24, 2);
  put(0, 4);
  put(data, 4);
  put(2835, 4);
  put(2835, 4);
  put(0, 4);
  put(0, 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      bytes += static_cast<char>((c >> 16) & 0xFF);  // blue, green, red
      bytes += static_cast<char>((c >> 8) & 0xFF);
      bytes += static_cast<char>(c & 0xFF);
    }
    bytes.append(static_cast<std::size_t>(row - w * 3), '\0');
  }
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST_F(Background, BitmapPictureToo) {
  const std::string bmp = (dir_ / "bg.bmp").string();
  // A width of 25 leaves one padding byte in each row, so a reader that ignored the padding would
  // shift the colours from the second row on.
  WriteBmp(bmp, 25, 9, kBlue);
  ui_.open_answers.push_back(bmp);
  LoadBaseMapItemClick(form_, ui_);
  ExpectPictureUnderMap(25, 9);
}

TEST_F(Background, DialogStartsInTheDataFilesFolderListingAllFiles) {
  // No answer is queued, so the dialog is cancelled, but its request is still recorded.
  LoadBaseMapItemClick(form_, ui_);
  ASSERT_EQ(ui_.open_requests.size(), 1u);
  EXPECT_EQ(ui_.open_requests[0].filter_index, kFilterAll);
  EXPECT_EQ(ui_.open_requests[0].file_name, "*.bmp");
  EXPECT_EQ(ui_.open_requests[0].initial_folder, (dir_ / "data").string() + "/");
}

TEST_F(Background, CancelDrawsTheBaseMapOverItselfUnchanged) {
  ui_.open_answers.push_back(PngOf(30, 10, "bg.png"));
  LoadBaseMapItemClick(form_, ui_);
  const Raster with_picture = form_.layers.CanvasM.Pixels();
  LoadBaseMapItemClick(form_, ui_);  // cancelled
  // The map's lines are drawn a second time over the same lines, and the earlier picture must
  // survive beneath them.
  EXPECT_EQ(form_.layers.CanvasM.Pixels().Pixels(), with_picture.Pixels());
}

TEST_F(Background, FileThatIsNoPictureKeepsTheLayer) {
  // A picture is loaded first so that a layer wiped by the failed load would differ from the one
  // kept.
  ui_.open_answers.push_back(PngOf(30, 10, "bg.png"));
  LoadBaseMapItemClick(form_, ui_);
  const Raster before = form_.layers.CanvasM.Pixels();
  const fs::path text = dir_ / "notes.bmp";
  std::ofstream(text) << "not a picture\n";
  ui_.open_answers.push_back(text.string());
  EXPECT_THROW_MSG(LoadBaseMapItemClick(form_, ui_), UserError, testing::HasSubstr("notes.bmp"));
  EXPECT_EQ(form_.layers.CanvasM.Pixels().Pixels(), before.Pixels());
  // The busy state has to be left on the way out of the exception too.
  EXPECT_EQ(ui_.busy_depth, 0);
}

TEST_F(Background, PlotLayerAndLayoutStay) {
  form_.layers.CanvasP.Pixels().SetPixel(3, 3, kRed);
  // A copy, not a reference, so that the comparison below can see a change made by the load.
  const MapState before = form_.state;
  ui_.open_answers.push_back(PngOf(30, 10, "bg.png"));
  LoadBaseMapItemClick(form_, ui_);
  EXPECT_EQ(form_.layers.CanvasP.Pixels().Pixel(3, 3), kRed);
  EXPECT_EQ(form_.state.SheetHeight, before.SheetHeight);
  EXPECT_EQ(form_.state.MapBottom, before.MapBottom);
}

TEST_F(Background, PrecisionTextIsWrittenOverThePicture) {
  MapState& s = form_.state;
  s.SheetWidth = 200;
  s.GX2 = 126.0;
  s.GY2 = 26.0;
  // MY2 is the Mercator value of GY2 and has to be set again whenever GY2 changes.
  s.MY2 = MercY(s.GY2);
  ReplaceMaps(s, false, form_.layers);
  form_.status.Panel(StatusPanel::kPrecision) = "10km mesh";
  ui_.open_answers.push_back(PngOf(s.SheetWidth, s.SheetHeight, "bg.png"));
  LoadBaseMapItemClick(form_, ui_);
  // The text ends 4 px inside the plan map's east edge, 8 px above its
  // bottom, on a box of its own.
  const Raster& m = form_.layers.CanvasM.Pixels();
  int covered = 0;
  // The span is 27 columns wide, from 30 to 4 px inside the edge; more than 10 of them must differ
  // from the picture.
  for (int x = s.MapRight - 30; x <= s.MapRight - 4; ++x)
    covered += m.Pixel(x, s.MapBottom - 8) != kBlue;
  EXPECT_GT(covered, 10);
  EXPECT_EQ(m.Pixel(s.MapRight - 6, s.MapBottom - 30), kBlue) << "above it the picture";
}

TEST_F(Background, NothingToDrawOverBeforeTheFirstSheet) {
  MainForm fresh;
  InitializeVariables(fresh);
  EXPECT_THROW(LoadBaseMapItemClick(fresh, ui_), UserError);
  // The error comes before the dialog opens, so the user is not asked for a file that could not be
  // used.
  EXPECT_TRUE(ui_.open_requests.empty());
}

TEST(PutBackground, KeepsTheLayersDrawingState) {
  Canvas layer(4, 3);
  layer.pen().color = kRed;
  layer.font().name = "IPAMincho";
  layer.font().size = 14;
  // The picture is narrower and taller than the layer: columns 2 and 3 turn white, and its rows 3
  // and 4 are cut off.
  PutBackground(layer, Raster(2, 5, kBlue));
  EXPECT_EQ(layer.pen().color, kRed);
  EXPECT_EQ(layer.font().name, "IPAMincho");
  EXPECT_EQ(layer.font().size, 14);
  EXPECT_EQ(layer.Width(), 4);
  EXPECT_EQ(layer.Height(), 3);
  EXPECT_EQ(layer.Pixels().Pixel(1, 2), kBlue);
  EXPECT_EQ(layer.Pixels().Pixel(2, 0), kWhite);
}

}  // namespace
}  // namespace zelkov

// The PDF and SVG pictures against the PNG of the same sheet, rendered back
// to pixels with poppler's pdftoppm and librsvg's rsvg-convert.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/draw_map.h"
#include "app/startup.h"
#include "cli/render_options.h"
#include "export/image_io.h"
#include "export/picture_export.h"
#include "export/svg_writer.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace zelkov {
namespace {

bool HaveTool(const char* name) {
  const std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// Runs a shell command and returns what it printed, or fails the test.
std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  return out;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

std::string WithoutSpaces(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c != ' ' && c != '\n' && c != '\t' && c != '\f' && c != '\r') out += c;
  }
  return out;
}

MainForm DrawnSheet(std::vector<std::string> args, bool pixels = true) {
  args.insert(args.end(), {"-o", "unused.png"});
  const RenderOptions options = ParseRenderOptions(args);
  MainForm form;
  StartForm(form, ZELKOV_DATA, options.ini);
  form.editor.HoldsText = false;
  form.layers.KeepShapes(true);
  form.layers.KeepPixels(pixels);
  ApplyRenderOptions(options, form);
  ScriptedUi ui;
  EXPECT_TRUE(DrawMap(form, ui, true));
  return form;
}

bool Dark(Color c) {
  const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  return r * 299 + g * 587 + b * 114 < 128 * 1000;
}

// The share of `from`'s dark pixels that have a dark pixel of `to` within
// 2 px (across and along), and the number of dark pixels counted.
std::pair<double, long> DarkCoverage(const Raster& from, const Raster& to) {
  constexpr int kReach = 2;
  const int w = to.Width(), h = to.Height();
  std::vector<char> rows(static_cast<std::size_t>(w) * h), near(rows.size());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      bool any = false;
      for (int dx = -kReach; dx <= kReach && !any; ++dx) {
        any = x + dx >= 0 && x + dx < w && Dark(to.Pixel(x + dx, y));
      }
      rows[static_cast<std::size_t>(y) * w + x] = any;
    }
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      bool any = false;
      for (int dy = -kReach; dy <= kReach && !any; ++dy) {
        any = y + dy >= 0 && y + dy < h && rows[static_cast<std::size_t>(y + dy) * w + x];
      }
      near[static_cast<std::size_t>(y) * w + x] = any;
    }
  }
  long dark = 0, covered = 0;
  for (int y = 0; y < from.Height() && y < h; ++y) {
    for (int x = 0; x < from.Width() && x < w; ++x) {
      if (!Dark(from.Pixel(x, y))) continue;
      ++dark;
      covered += near[static_cast<std::size_t>(y) * w + x];
    }
  }
  return {dark == 0 ? 1.0 : static_cast<double>(covered) / dark, dark};
}

// Whether the pixels within `reach` of `c` all have colour `color`.
bool AllAround(const Raster& r, Point c, int reach, Color color) {
  for (int y = c.y - reach; y <= c.y + reach; ++y) {
    for (int x = c.x - reach; x <= c.x + reach; ++x) {
      if (!r.Contains(x, y) || r.Pixel(x, y) != color) return false;
    }
  }
  return true;
}

struct SheetCase {
  const char* name;
  std::vector<std::string> args;
};

class VectorPictures : public testing::TestWithParam<SheetCase> {
 protected:
  void SetUp() override {
    for (const char* tool : {"pdftoppm", "rsvg-convert", "pdffonts", "pdftotext"}) {
      if (!HaveTool(tool)) {
        GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
      }
    }
  }
  TempDir dir_;
};

TEST_P(VectorPictures, RenderAsThePngWithTextAndNamedGroups) {
  const MainForm form = DrawnSheet(GetParam().args);
  const std::string png = dir_.Path("sheet.png"), pdf = dir_.Path("sheet.pdf"),
                    svg = dir_.Path("sheet.svg");
  SavePicturePng(form.layers, png);
  SavePicturePdf(form.layers, pdf);
  SavePictureSvg(form.layers, svg);
  const int w = form.state.SheetWidth, h = form.state.SheetHeight;
  // The page is the sheet at 300 dpi; the crop drops a row that rounding
  // of the page size in points can add.
  Output("pdftoppm -r 300 -x 0 -y 0 -W " + std::to_string(w) + " -H " + std::to_string(h) +
         " -png -singlefile " + Quoted(pdf) + " " + Quoted(dir_.Path("pdf")));
  Output("rsvg-convert -w " + std::to_string(w) + " -h " + std::to_string(h) + " -o " +
         Quoted(dir_.Path("svg.png")) + " " + Quoted(svg));

  const Raster raster = ReadImage(png);
  const struct {
    const char* kind;
    Raster pixels;
  } renderings[] = {{"PDF", ReadImage(dir_.Path("pdf.png"))},
                    {"SVG", ReadImage(dir_.Path("svg.png"))}};
  for (const auto& r : renderings) {
    ASSERT_EQ(r.pixels.Width(), w) << r.kind;
    ASSERT_EQ(r.pixels.Height(), h) << r.kind;
    const auto [png_in_vector, png_dark] = DarkCoverage(raster, r.pixels);
    const auto [vector_in_png, vector_dark] = DarkCoverage(r.pixels, raster);
    EXPECT_GT(png_dark, 1000) << r.kind;
    EXPECT_GE(png_in_vector, 0.99) << r.kind << ": PNG dark pixels near the vector's";
    EXPECT_GE(vector_in_png, 0.99) << r.kind << ": vector dark pixels near the PNG's";

    // Where the PNG shows a marker's fill colour around its centre on white
    // ground, the vector rendering must show it at the centre exactly. (Near
    // a line of the base map, or another marker's slanted rim, the two may
    // differ by a pixel of anti-aliasing or a dotted line's phase.)
    const VectorDrawing& plot = form.layers.CanvasP.Drawing();
    long centres = 0, exact = 0;
    for (const VectorItem& item : plot.Items()) {
      const auto* marks = std::get_if<VectorMarks>(&item);
      if (!marks) continue;
      const Figure& figure = plot.Figures()[marks->figure];
      if (figure.kind == Figure::kStrokes) continue;
      for (const Point& c : marks->centres) {
        if (!AllAround(raster, c, 1, figure.fill) ||
            !AllAround(form.layers.CanvasM.Pixels(), c, 3, kWhite)) {
          continue;
        }
        ++centres;
        exact += r.pixels.Pixel(c.x, c.y) == figure.fill;
      }
    }
    EXPECT_GT(centres, 0) << r.kind;
    EXPECT_EQ(exact, centres) << r.kind << ": marker centres in the group colours";
  }

  const std::string fonts = Output("pdffonts " + Quoted(pdf));
  EXPECT_NE(fonts.find("IPA"), std::string::npos) << fonts;
  for (std::size_t line = fonts.find('\n', fonts.find("---")); line != std::string::npos;
       line = fonts.find('\n', line + 1)) {
    const std::string row = fonts.substr(line + 1, fonts.find('\n', line + 1) - line - 1);
    if (!row.empty()) {
      EXPECT_NE(row.find("yes yes yes"), std::string::npos) << row;
    }
  }
  const std::string text = WithoutSpaces(Output("pdftotext " + Quoted(pdf) + " -"));
  std::vector<std::string> wanted;
  if (form.board.ShowTitle) wanted.push_back(form.board.EditMapTitle);
  if (form.legend.ShowLegend) {
    for (int i = 1; i <= form.state.GroupNo; ++i) wanted.push_back(form.legend.Row(i).LegString);
  }
  EXPECT_FALSE(wanted.empty());
  for (const std::string& t : wanted) {
    EXPECT_NE(text.find(WithoutSpaces(t)), std::string::npos) << "pdftotext lacks " << t;
  }

  std::ifstream in(svg);
  const std::string document{std::istreambuf_iterator<char>(in), {}};
  std::vector<const char*> groups = {"base-layer", "plot-layer", "scales", "frames", "markers-1"};
  if (form.state.MapsType != MapType::kProfiles) groups.push_back("coastline");
  if (form.state.MapsType != MapType::kPlan) groups.push_back("west-east-profile");
  if (form.state.MScale >= 1 && form.state.MScale <= 3) groups.push_back("division-lines");
  if (form.board.WithAdmin) groups.push_back("boundaries");
  if (form.legend.ShowLegend) groups.push_back("legend");
  if (form.board.ShowTitle) groups.push_back("title");
  for (const char* id : groups) {
    EXPECT_NE(document.find(std::string("<g id=\"") + id + "\""), std::string::npos) << id;
  }
}

// A sheet drawn for a vector picture alone paints no pixel and keeps the
// same shapes, pens and positions as one drawn on the rasters.
TEST(VectorPicturesWithoutPixels, KeepTheShapesOfTheRasterDrawing) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--sheet", "800"},
        std::vector<std::string>{"--sheet", "A6", "--admin", "--lines", "3", "--lat", "35,37",
                                 "--lon", "138,141"}}) {
    const MainForm with = DrawnSheet(args, true);
    const MainForm without = DrawnSheet(args, false);
    EXPECT_TRUE(without.layers.CanvasM.Pixels().Empty());
    EXPECT_TRUE(without.layers.CanvasP.Pixels().Empty());
    EXPECT_EQ(without.layers.CanvasM.Width(), with.layers.CanvasM.Width());
    EXPECT_EQ(SvgDocument(without.layers.CanvasM.Drawing(), without.layers.CanvasP.Drawing()),
              SvgDocument(with.layers.CanvasM.Drawing(), with.layers.CanvasP.Drawing()))
        << args[1];
  }
}

INSTANTIATE_TEST_SUITE_P(Sheets, VectorPictures,
                         testing::Values(SheetCase{"default_settings_800px", {"--sheet", "800"}},
                                         SheetCase{"zoomed_mesh3_admin",
                                                   {"--sheet", "A6", "--admin", "--lines", "3",
                                                    "--lat", "35,37", "--lon", "138,141"}},
                                         SheetCase{"profiles", {"--type", "2", "--sheet", "A6"}}),
                         [](const testing::TestParamInfo<SheetCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace zelkov

// The PDF and SVG pictures against the PNG of the same sheet, rendered back
// to pixels with poppler's pdftoppm and librsvg's rsvg-convert.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/draw_map.h"
#include "app/startup.h"
#include "cli/render_options.h"
#include "draw/figure_stamps.h"
#include "export/image_io.h"
#include "export/picture_export.h"
#include "export/svg_writer.h"
#include "platform/atomic_file.h"
#include "settings/settings_file.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace zelkov {
namespace {

// The shell's "command -v" exits with 0 only when it finds the name; what it prints is thrown
// away.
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
  // pclose returns a wait status, not an exit code, so the macros take it apart: a tool ended by a
  // signal fails just as one that exits with an error.
  const int status = ::pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  return out;
}

// Between single quotes the shell splits and expands nothing; the path must hold no single quote
// of its own.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

std::string WithoutSpaces(const std::string& text) {
  std::string out;
  // Only ASCII white space goes, so the bytes of Japanese characters in UTF-8 stay whole. Both
  // sides of a comparison have to pass through here, as pdftotext may break or space a text
  // differently from the form.
  for (const char c : text) {
    if (c != ' ' && c != '\n' && c != '\t' && c != '\f' && c != '\r') out += c;
  }
  return out;
}

// Draws a sheet as the command line would, but leaves the writing to the caller, so the name given
// to -o is never used here. The returned form owns the layers with their shapes and, unless pixels
// is false, their rasters.
MainForm DrawnSheet(std::vector<std::string> args, bool pixels = true) {
  args.insert(args.end(), {"-o", "unused.png"});
  const RenderOptions options = ParseRenderOptions(args);
  MainForm form;
  StartForm(form, ZELKOV_DATA, options.ini);
  form.editor.HoldsText = false;
  // What the layers keep is settled before DrawMap runs, since the drawing calls are what fill the
  // shapes and the pixels.
  form.layers.KeepShapes(true);
  form.layers.KeepPixels(pixels);
  // Applied after StartForm has been given the settings file, so that an option such as --sheet
  // has the last word.
  ApplyRenderOptions(options, form);
  ScriptedUi ui;
  EXPECT_TRUE(DrawMap(form, ui, true));
  return form;
}

bool Dark(Color c) {
  const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  // Brightness in whole numbers: the weights add up to 1000, so the limit is 128 of 255. Pure red
  // gives 76245 and counts as dark; pure green gives 149685 and does not.
  return r * 299 + g * 587 + b * 114 < 128 * 1000;
}

// The share of `from`'s dark pixels that have a dark pixel of `to` within
// 2 px (across and along), and the number of dark pixels counted.
std::pair<double, long> DarkCoverage(const Raster& from, const Raster& to) {
  constexpr int kReach = 2;
  const int w = to.Width(), h = to.Height();
  // The search for a dark neighbour is split in two passes: rows marks pixels with one within
  // reach across, and near marks those with a marked pixel within reach along. Together they cover
  // a 5 x 5 square at 10 lookups a pixel instead of 25.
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
  // Only the area both rasters share is counted, so callers compare the sizes first.
  for (int y = 0; y < from.Height() && y < h; ++y) {
    for (int x = 0; x < from.Width() && x < w; ++x) {
      if (!Dark(from.Pixel(x, y))) continue;
      ++dark;
      covered += near[static_cast<std::size_t>(y) * w + x];
    }
  }
  // Without a dark pixel the share is 1, which would pass any limit; the count is returned so that
  // a caller can rule out a blank picture.
  return {dark == 0 ? 1.0 : static_cast<double>(covered) / dark, dark};
}

// Whether the pixels within `reach` of `c` all have colour `color`.
bool AllAround(const Raster& r, Point c, int reach, Color color) {
  for (int y = c.y - reach; y <= c.y + reach; ++y) {
    for (int x = c.x - reach; x <= c.x + reach; ++x) {
      // A square that reaches over the edge of the raster counts as not filled, so markers cut by
      // the border drop out.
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
    // A skip in SetUp also keeps the test body from running, so a machine without the tools
    // reports a skipped test, not a failed one.
    for (const char* tool : {"pdftoppm", "rsvg-convert", "pdffonts", "pdftotext"}) {
      if (!HaveTool(tool)) {
        GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
      }
    }
  }
  TempDir dir_;
};

// Writes one drawn sheet as PNG, PDF and SVG, renders the last two back to the sheet's size in
// pixels, and compares them with a raster rebuilt from the two layers. After the pixels come the
// parts a rendering cannot show: embedded fonts and searchable text in the PDF, and named groups
// in the SVG. What is expected there is read from the form, so a case with other options changes
// the expectations with it.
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
  // Width and height are both given, so that the rendering matches the raster pixel for pixel.
  Output("rsvg-convert -w " + std::to_string(w) + " -h " + std::to_string(h) + " -o " +
         Quoted(dir_.Path("svg.png")) + " " + Quoted(svg));

  // The vector pictures draw the base map's lines and texts over the
  // markers where the raster ANDs them: the sheet they show has a line's own
  // colour wherever the base layer is not white. Where the base layer's own
  // lines are ANDed together (boundaries drawn with the mask pen over
  // division lines) the vector shows one over the other: such pixels, of no
  // colour the base drawing draws with, are left out of the sheet's dark
  // pixels (text edges among them), not out of what the vector's may match.
  const Raster& base = form.layers.CanvasM.Pixels();
  const Raster& plot_pixels = form.layers.CanvasP.Pixels();
  // White is in from the start, so pixels the base layer leaves blank count as unmixed and the
  // plot below them is compared.
  std::set<Color> drawn = {kWhite};
  for (const VectorItem& item : form.layers.CanvasM.Drawing().Items()) {
    if (const auto* path = std::get_if<VectorPath>(&item)) drawn.insert(path->pen.color & 0xFFFFFF);
    if (const auto* text = std::get_if<VectorText>(&item))
      drawn.insert(text->font.color & 0xFFFFFF);
    if (const auto* fill = std::get_if<VectorFill>(&item)) drawn.insert(fill->color & 0xFFFFFF);
  }
  // Two versions of the sheet are built over the PNG's pixels: raster has the base colour over the
  // plot, and unmixed is the same with white where the base colour is a mixture. For instance, two
  // pen colours ANDed give a third that no item draws with; that pixel is white in unmixed but
  // stays in raster.
  Raster raster = ReadImage(png), unmixed = raster;
  for (int y = 0; y < raster.Height(); ++y) {
    for (int x = 0; x < raster.Width(); ++x) {
      const Color b = base.Pixel(x, y) & 0xFFFFFF;
      raster.SetPixel(x, y, b != kWhite ? b : plot_pixels.Pixel(x, y));
      unmixed.SetPixel(x, y, drawn.count(b) ? raster.Pixel(x, y) : kWhite);
    }
  }
  const struct {
    const char* kind;
    Raster pixels;
  } renderings[] = {{"PDF", ReadImage(dir_.Path("pdf.png"))},
                    {"SVG", ReadImage(dir_.Path("svg.png"))}};
  for (const auto& r : renderings) {
    ASSERT_EQ(r.pixels.Width(), w) << r.kind;
    ASSERT_EQ(r.pixels.Height(), h) << r.kind;
    // The comparison runs both ways, as one alone misses half the errors: the first share falls
    // when the vector lacks something, the second when it shows something the sheet does not. Only
    // the first leaves out the mixed pixels.
    const auto [png_in_vector, png_dark] = DarkCoverage(unmixed, r.pixels);
    const auto [vector_in_png, vector_dark] = DarkCoverage(r.pixels, raster);
    // Guards against a blank sheet, whose share would be 1.
    EXPECT_GT(png_dark, 1000) << r.kind;
    EXPECT_GE(png_in_vector, 0.99) << r.kind << ": the sheet's dark pixels near the vector's";
    EXPECT_GE(vector_in_png, 0.99) << r.kind << ": vector dark pixels near the sheet's";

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
      // A figure made of strokes has no filled centre to compare.
      if (figure.kind == Figure::kStrokes) continue;
      for (const Point& c : marks->centres) {
        // The fill must cover 3 x 3 pixels around the centre, and the base layer must be white
        // over 7 x 7, which keeps its lines and their soft edges away from the pixel tested.
        if (!AllAround(raster, c, 1, figure.fill) ||
            !AllAround(form.layers.CanvasM.Pixels(), c, 3, kWhite)) {
          continue;
        }
        ++centres;
        exact += r.pixels.Pixel(c.x, c.y) == figure.fill;
      }
    }
    // Without this, a sheet where no marker qualified would pass the next check with 0 equal to 0.
    EXPECT_GT(centres, 0) << r.kind;
    EXPECT_EQ(exact, centres) << r.kind << ": marker centres in the group colours";
  }

  const std::string fonts = Output("pdffonts " + Quoted(pdf));
  EXPECT_NE(fonts.find("IPA"), std::string::npos) << fonts;
  // The table of pdffonts has one font per row below a line of dashes. The loop steps from line
  // end to line end, and the empty piece after the last one is passed over.
  for (std::size_t line = fonts.find('\n', fonts.find("---")); line != std::string::npos;
       line = fonts.find('\n', line + 1)) {
    const std::string row = fonts.substr(line + 1, fonts.find('\n', line + 1) - line - 1);
    if (!row.empty()) {
      // The three columns say that the font is embedded, is a subset and has a map to Unicode;
      // without the map, text could not be searched or copied reliably.
      EXPECT_NE(row.find("yes yes yes"), std::string::npos) << row;
    }
  }
  const std::string text = WithoutSpaces(Output("pdftotext " + Quoted(pdf) + " -"));
  std::vector<std::string> wanted;
  if (form.board.ShowTitle) wanted.push_back(form.board.EditMapTitle);
  if (form.legend.ShowLegend) {
    // Legend rows are numbered from 1 to GroupNo.
    for (int i = 1; i <= form.state.GroupNo; ++i) wanted.push_back(form.legend.Row(i).LegString);
  }
  // A sheet with neither title nor legend would leave the loop below nothing to check.
  EXPECT_FALSE(wanted.empty());
  for (const std::string& t : wanted) {
    EXPECT_NE(text.find(WithoutSpaces(t)), std::string::npos) << "pdftotext lacks " << t;
  }

  std::ifstream in(svg);
  const std::string document{std::istreambuf_iterator<char>(in), {}};
  // The first five groups belong to every sheet tested here; the others depend on the map type and
  // the settings, as the conditions below tell. A sheet of profiles alone, for example, has no
  // coastline.
  std::vector<const char*> groups = {"base-layer", "plot-layer", "scales", "frames", "markers-1"};
  if (form.state.MapsType != MapType::kProfiles) groups.push_back("coastline");
  if (form.state.MapsType != MapType::kPlan) groups.push_back("west-east-profile");
  if (form.state.MScale >= 1 && form.state.MScale <= 3) groups.push_back("division-lines");
  if (form.board.WithAdmin) groups.push_back("boundaries");
  if (form.legend.ShowLegend) groups.push_back("legend");
  if (form.board.ShowTitle) groups.push_back("title");
  for (const char* id : groups) {
    // The closing quote is part of the search, so "markers-1" is not satisfied by "markers-10".
    EXPECT_NE(document.find(std::string("<g id=\"") + id + "\""), std::string::npos) << id;
  }
}

// A sheet drawn for a vector picture alone paints no pixel and keeps the
// same shapes, pens and positions as one drawn on the rasters.
TEST(VectorPicturesWithoutPixels, KeepTheShapesOfTheRasterDrawing) {
  // The second sheet adds boundaries and division lines in a zoomed area to what the plain one
  // draws.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--sheet", "800"},
        std::vector<std::string>{"--sheet", "A6", "--admin", "--lines", "3", "--lat", "35,37",
                                 "--lon", "138,141"}}) {
    const MainForm with = DrawnSheet(args, true);
    const MainForm without = DrawnSheet(args, false);
    EXPECT_TRUE(without.layers.CanvasM.Pixels().Empty());
    EXPECT_TRUE(without.layers.CanvasP.Pixels().Empty());
    // The canvas has to know its size even without pixels, since positions are worked out from it.
    EXPECT_EQ(without.layers.CanvasM.Width(), with.layers.CanvasM.Width());
    // Comparing the two documents as text takes in positions, pens, texts and their order at once;
    // a difference in any number that is written out fails.
    EXPECT_EQ(SvgDocument(without.layers.CanvasM.Drawing(), without.layers.CanvasP.Drawing()),
              SvgDocument(with.layers.CanvasM.Drawing(), with.layers.CanvasP.Drawing()))
        << args[1];
  }
}

// The vector pictures as print work: no blend, lines at the points the
// drawing routines gave, marker groups that recolour, fonts with fallbacks
// or outlines, and pure K black. On the default sheet at 800 px.
class VectorPrint : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"qpdf", "rsvg-convert"}) {
      if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
    }
  }
  static const MainForm& Sheet() {
    // Drawn once, on first use, and shared by the tests of this fixture in the process, so it is
    // const and must stay unchanged. Skipped tests never reach it and do not pay for the drawing.
    // It is never deleted, which avoids destruction at exit.
    static const MainForm* form = new MainForm(DrawnSheet({"--sheet", "800"}));
    return *form;
  }
  // The PDF's objects with their streams uncompressed.
  std::string PdfText(const VectorPictureOptions& options) {
    const std::string pdf = dir_.Path("sheet.pdf"), qdf = dir_.Path("sheet.qdf");
    SavePicturePdf(Sheet().layers, pdf, options);
    // Object streams are turned off as well, so that dictionaries such as graphics states stand in
    // the file as plain text and can be searched for.
    Output("qpdf --qdf --object-streams=disable " + Quoted(pdf) + " " + Quoted(qdf));
    std::ifstream in(qdf, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::string Svg(const VectorPictureOptions& options = {}) {
    const MainForm& form = Sheet();
    return SvgDocument(form.layers.CanvasM.Drawing(), form.layers.CanvasP.Drawing(),
                       SvgOptions{options.svg_text_as_paths, {}});
  }
  // Each name makes its own pair of files in the test's folder; two renderings to be compared need
  // different names.
  Raster Rendered(const std::string& svg, const std::string& name) {
    const std::string path = dir_.Path(name + ".svg"), png = dir_.Path(name + ".png");
    WriteFileAtomically(path, svg);
    Output("rsvg-convert -w " + std::to_string(Sheet().state.SheetWidth) + " -h " +
           std::to_string(Sheet().state.SheetHeight) + " -o " + Quoted(png) + " " + Quoted(path));
    return ReadImage(png);
  }
  TempDir dir_;
};

// The group `id` of the SVG document, from its tag to its end tag.
std::string GroupOf(const std::string& svg, const std::string& id) {
  // The quote after the id keeps a longer id from matching. An unknown group gives an empty
  // string.
  const std::size_t begin = svg.find("<g id=\"" + id + "\"");
  if (begin == std::string::npos) return {};
  int depth = 0;
  for (std::size_t at = begin; at < svg.size();) {
    const std::size_t tag = svg.find('<', at);
    if (tag == std::string::npos) break;
    // Nested groups are counted so that an inner end tag does not end the search: for a group
    // holding one other, depth goes 1, 2, 1, 0. The space after "g" leaves out other tags that
    // begin with the same letter.
    if (svg.compare(tag, 3, "<g ") == 0) ++depth;
    if (svg.compare(tag, 4, "</g>") == 0 && --depth == 0) return svg.substr(begin, tag + 4 - begin);
    at = tag + 1;
  }
  return svg.substr(begin);
}

// The "d" of every path of the group `id` in the SVG document.
std::vector<std::string> PathsOfGroup(const std::string& svg, const std::string& id) {
  std::vector<std::string> paths;
  const std::string group = GroupOf(svg, id);
  for (std::size_t at = group.find("<path d=\""); at != std::string::npos;
       at = group.find("<path d=\"", at + 1)) {
    // The 9 characters skipped are the search text itself, up to and including the opening quote;
    // the value runs to the next quote.
    paths.push_back(group.substr(at + 9, group.find('"', at + 9) - at - 9));
  }
  return paths;
}

TEST_F(VectorPrint, NoBlendAndCoastlinesAtTheirPointsWithoutRepeats) {
  const std::string pdf = PdfText({});
  // These are the PDF names for a blend mode, for multiplying and for a soft mask; any of them
  // would mean colours that depend on what lies below.
  for (const char* blend : {"/BM", "/Multiply", "/SMask"}) {
    EXPECT_EQ(pdf.find(blend), std::string::npos) << blend;
  }
  const std::string svg = Svg();
  EXPECT_EQ(svg.find("blend"), std::string::npos);
  // The base map's lines lie over the plot.
  EXPECT_LT(svg.find("<g id=\"plot-layer\""), svg.find("<g id=\"base-layer\""));

  const std::vector<std::string> paths = PathsOfGroup(svg, "coastline");
  ASSERT_FALSE(paths.empty());
  long points = 0, off_centre = 0, subpaths = 0;
  for (const std::string& d : paths) {
    std::istringstream in(d);
    std::string word;
    std::vector<std::pair<double, double>> subpath;
    // Judges the subpath collected so far and empties it. It runs at each M, which begins a new
    // subpath, and once more after the loop for the last one; an empty one is passed over, so the
    // first M does no harm.
    const auto check = [&] {
      if (subpath.empty()) return;
      ++subpaths;
      EXPECT_GE(subpath.size(), 2u) << "a subpath of one point";
      // Equal neighbours would be segments of no length, which add nothing to the line but can
      // show as dots or odd joins in print.
      for (std::size_t i = 1; i < subpath.size(); ++i) {
        EXPECT_NE(subpath[i], subpath[i - 1]) << "a repeated vertex";
      }
      subpath.clear();
    };
    std::vector<double> numbers;
    char op = 0;
    for (std::size_t i = 0; i < d.size();) {
      if (d[i] == 'M' || d[i] == 'L') {
        if (d[i] == 'M') check();
        op = d[i++];
        continue;
      }
      if (d[i] == ' ') {
        ++i;
        continue;
      }
      std::size_t used = 0;
      // At most 32 characters are copied for one number, not the whole rest of a long path. stod
      // reports how many it used, and the loop goes on from there.
      numbers.push_back(std::stod(d.substr(i, 32), &used));
      i += used;
      // Numbers come in pairs, x and then y, so every second one completes a point.
      if (numbers.size() == 2) {
        subpath.emplace_back(numbers[0], numbers[1]);
        ++points;
        // The middle of a pixel has the fraction .5 in both directions: (12.5, 7.5) is on a
        // centre, (12.5, 7.25) is not. If the points had been rounded to pixels, this count would
        // stay near 0.
        off_centre += std::fmod(numbers[0], 1.0) != 0.5 || std::fmod(numbers[1], 1.0) != 0.5;
        numbers.clear();
      }
    }
    (void)op;
    check();
  }
  EXPECT_GT(subpaths, 10);
  // Half is a loose limit, since some points may fall on a centre by chance.
  EXPECT_GT(off_centre, points / 2) << "points are where the routines put them, not at pixel "
                                       "centres";
}

TEST_F(VectorPrint, SettingAMarkerGroupsFillRecoloursItsMarkers) {
  const std::string svg = Svg();
  const std::string tag = "<g id=\"markers-3\"";
  const std::size_t at = svg.find(tag);
  ASSERT_NE(at, std::string::npos);
  const std::size_t fill = svg.find("fill=\"", at);
  // The fill found must lie before the end of the group's own tag; otherwise it would belong to a
  // child, and changing it would recolour that one element.
  ASSERT_LT(fill, svg.find('>', at)) << "the group carries the fill";
  std::string recoloured = svg;
  // fill="#rrggbb" is 14 characters long, so the new value takes exactly the place of the old one
  // and the rest of the document stays as it was.
  recoloured.replace(fill, 14, "fill=\"#00ff00\"");
  const Raster before = Rendered(svg, "before"), after = Rendered(recoloured, "after");

  // The markers of group 3 (drawn last) that no later marker covers, and the others.
  const VectorDrawing& plot = Sheet().layers.CanvasP.Drawing();
  struct Placed {
    Point centre;
    Color fill;
    int reach;
    bool in_group;
  };
  // The markers in the order they are drawn, which the test for covered ones below relies on.
  std::vector<Placed> placed;
  bool in_group = false;
  for (const VectorItem& item : plot.Items()) {
    if (const auto* begin = std::get_if<VectorGroupBegin>(&item)) {
      // A flag and not a depth marks the group, so the first group end after the beginning closes
      // it.
      in_group = begin->name == "markers-3";
    }
    if (std::holds_alternative<VectorGroupEnd>(item)) in_group = false;
    const auto* marks = std::get_if<VectorMarks>(&item);
    if (!marks) continue;
    const Figure& figure = plot.Figures()[marks->figure];
    for (const Point& c : marks->centres) {
      placed.push_back({c, figure.fill, static_cast<int>(FigureExtent(figure)), in_group});
    }
  }
  long centres = 0, green = 0, kept_elsewhere = 0, elsewhere = 0;
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const Placed& m = placed[i];
    // Leaves out markers whose centre does not show their fill even before the change, such as
    // those under a line of the base map.
    if (before.Pixel(m.centre.x, m.centre.y) != m.fill) continue;
    bool covered = false;
    // Only markers drawn later can lie on top, so the search starts at i + 1. The extent is taken
    // as a square around the centre, which may drop a marker that is only nearly covered but keeps
    // none that is hidden.
    for (std::size_t j = i + 1; j < placed.size() && !covered; ++j) {
      covered = std::abs(placed[j].centre.x - m.centre.x) <= placed[j].reach &&
                std::abs(placed[j].centre.y - m.centre.y) <= placed[j].reach;
    }
    if (covered) continue;
    if (m.in_group) {
      ++centres;
      // Green is the middle byte, so the value is the same whichever end red is at.
      green += after.Pixel(m.centre.x, m.centre.y) == 0x00FF00u;
    } else {
      ++elsewhere;
      kept_elsewhere += after.Pixel(m.centre.x, m.centre.y) == m.fill;
    }
  }
  long green_pixels = 0;
  for (const Color c : after.Pixels()) green_pixels += (c & 0xFFFFFF) == 0x00FF00u;
  EXPECT_GT(green_pixels, 1000) << "the group's fills";
  // Enough markers must be left after the two filters for the equalities below to mean anything.
  EXPECT_GT(centres, 10);
  EXPECT_EQ(green, centres) << "every marker of the group that shows takes the new fill";
  EXPECT_EQ(kept_elsewhere, elsewhere) << "the other markers keep theirs";
}

TEST_F(VectorPrint, TextsNameFallbackFamiliesAndRunsOrBecomeOutlines) {
  const std::string svg = Svg();
  std::size_t texts = 0;
  for (std::size_t at = svg.find("<text "); at != std::string::npos;
       at = svg.find("<text ", at + 1)) {
    ++texts;
    // The opening tag alone, without its closing bracket, so attributes of later elements cannot
    // satisfy the checks.
    const std::string element = svg.substr(at, svg.find('>', at) - at);
    EXPECT_NE(element.find("'Noto Serif CJK JP', serif\""), std::string::npos) << element;
    const std::size_t x = element.find(" x=\"");
    // A list of positions would have spaces between its numbers; a single number has none. The 4
    // characters skipped are the search text up to the quote.
    EXPECT_EQ(element.substr(x + 4, element.find('"', x + 4) - x - 4).find(' '), std::string::npos)
        << "one position for the run, not one per character: " << element;
  }
  EXPECT_GT(texts, 10u);
  // The legend's group sets its markers' colours; its texts take no rim.
  const std::string legend = GroupOf(svg, "legend");
  // Checked first because it is the reason for the loop below: SVG children inherit the stroke of
  // their group, so each text has to refuse it with a stroke of "none".
  ASSERT_NE(legend.substr(0, legend.find('>')).find("stroke=\"#000000\""), std::string::npos)
      << legend.substr(0, 200);
  for (std::size_t at = legend.find("<text "); at != std::string::npos;
       at = legend.find("<text ", at + 1)) {
    EXPECT_NE(legend.substr(at, legend.find('>', at) - at).find("stroke=\"none\""),
              std::string::npos);
  }

  // The second option turns texts into paths; the first, for pure K black, stays off.
  const std::string outlined = Svg({false, true});
  EXPECT_EQ(outlined.find("<text"), std::string::npos);
  const Raster as_text = Rendered(svg, "text"), as_paths = Rendered(outlined, "paths");
  // The lettering of the outlines is where the text's is.
  const auto [paths_in_text, dark] = DarkCoverage(as_paths, as_text);
  const auto [text_in_paths, dark_text] = DarkCoverage(as_text, as_paths);
  EXPECT_GT(dark, 1000);
  EXPECT_GE(paths_in_text, 0.99);
  EXPECT_GE(text_in_paths, 0.99) << dark_text;
}

TEST_F(VectorPrint, BlackKMakesBlackLinesAndTextsPureK) {
  const std::string rgb = PdfText({});
  // In PDF, RG and rg set the RGB colour of strokes and fills, and K and k do the same in CMYK.
  // This first check shows that the default does write RGB black, so its absence below is due to
  // the option.
  EXPECT_NE(rgb.find("0 0 0 RG"), std::string::npos) << "RGB black by default";
  const std::string k = PdfText({true, false});
  for (const char* rgb_black : {"0 0 0 RG", "0 0 0 rg"}) {
    EXPECT_EQ(k.find(rgb_black), std::string::npos) << rgb_black;
  }
  EXPECT_NE(k.find("0 0 0 1 K"), std::string::npos) << "lines";
  EXPECT_NE(k.find("0 0 0 1 k /a0 gs\nBT"), std::string::npos) << "texts, as cairo sets them";

  // --black K and the settings key BlackK.
  std::vector<std::string> args = {"--black", "K", "-o", "unused.pdf"};
  MainForm form;
  StartForm(form, ZELKOV_DATA, "");
  ApplyRenderOptions(ParseRenderOptions(args), form);
  EXPECT_TRUE(SheetOf(form).vector.black_k);
  // WriteIniFile takes its target from the form, so the name is set first. The setting then makes
  // the round trip: from the option to the form, to the file, and into a second form started from
  // that file.
  form.state.IniFileName = dir_.Path("k.ini");
  WriteIniFile(form);
  MainForm again;
  StartForm(again, ZELKOV_DATA, dir_.Path("k.ini"));
  EXPECT_TRUE(again.board.BlackK);
  EXPECT_NE(SettingsText(again).find("BlackK=1"), std::string::npos);
}

// The sizes of the texts as the SVG of a sheet printed `width_mm` wide says
// them, in points at that width.
std::vector<double> PrintedTextSizes(const MainForm& form) {
  const SheetToWrite sheet = SheetOf(form);
  const std::string svg = SvgDocument(form.layers.CanvasM.Drawing(), form.layers.CanvasP.Drawing(),
                                      SvgOptions{false, sheet.page});
  // The pattern cannot run past the end of the tag, so a size is taken only from a text element
  // itself.
  const std::regex size("<text [^>]*font-size=\"([0-9.]+)\"");
  std::vector<double> points;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), size); it != std::sregex_iterator();
       ++it) {
    // Pixels become millimetres by the printed width over the sheet's width, and millimetres
    // become points at 72 to 25.4 mm. Doubling the width doubles the result: the smallest text on
    // the A5 sheet goes from 1.790 at 85 mm to 3.580 at 170 mm.
    points.push_back(std::stod((*it)[1]) * sheet.width_mm / sheet.width * 72 / 25.4);
  }
  return points;
}

TEST(PrintedText, WithAMinimumEveryTextPrintsAtItOrJustAbove) {
  const struct {
    const char* sheet;
    const char* width;
    double smallest, largest;  // without a minimum: the labels, the title
  } cases[] = {
      {"A5", "85", 1.790, 2.754},  // the labels' 13 px ems and the title's 20
      {"A5", "170", 3.580, 5.507},
      {"A4", "85", 1.263, 1.943},
      {"A4", "170", 2.526, 3.886},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sheet << " sheet at " << c.width << " mm");
    // Drawn without a minimum first, to show that the texts really would print below 6 points and
    // that the option is what lifts them.
    const MainForm plain = DrawnSheet({"--sheet", c.sheet, "--width", c.width});
    const std::vector<double> sizes = PrintedTextSizes(plain);
    ASSERT_GE(sizes.size(), 30u) << "labels, legend rows, title";
    EXPECT_NEAR(*std::min_element(sizes.begin(), sizes.end()), c.smallest, 0.001);
    EXPECT_NEAR(*std::max_element(sizes.begin(), sizes.end()), c.largest, 0.001);

    const MainForm readable =
        DrawnSheet({"--sheet", c.sheet, "--width", c.width, "--min-text", "6"});
    const std::vector<double> grown = PrintedTextSizes(readable);
    // Larger labels need more room, so there may be fewer than before, but an option that dropped
    // nearly every text would fail here.
    ASSERT_GE(grown.size(), 20u) << "some labels are left out, the rest stay";
    for (const double points : grown) {
      EXPECT_GE(points, 6);
      // The upper limit shows that texts grow only as far as they must: the pixel size that first
      // reaches 6 points may lie a little above it, and even the title stays within that step.
      EXPECT_LT(points, 6.4) << "no larger than the next size up";
    }
  }
}

// The four sheets take the branches of the test in turn: the default settings, texts enlarged to a
// minimum, a zoomed map with boundaries and division lines, and the profiles map type.
INSTANTIATE_TEST_SUITE_P(Sheets, VectorPictures,
                         testing::Values(SheetCase{"default_settings_800px", {"--sheet", "800"}},
                                         SheetCase{"readable_at_85mm",
                                                   {"--sheet", "800", "--width", "85", "--min-text",
                                                    "6"}},
                                         SheetCase{"zoomed_mesh3_admin",
                                                   {"--sheet", "A6", "--admin", "--lines", "3",
                                                    "--lat", "35,37", "--lon", "138,141"}},
                                         SheetCase{"profiles", {"--type", "2", "--sheet", "A6"}}),
                         [](const testing::TestParamInfo<SheetCase>& param_info) {
                           // The name becomes part of the test's name, so it may hold only
                           // letters, digits and underscores and must differ from the others.
                           return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace zelkov

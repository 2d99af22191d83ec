// The printed size the command line's pictures carry: the PDF's page as
// pdfinfo reads it, the SVG's size in millimetres, the resolution of the PNG
// and the TIFF, the EMF's frame.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <tiffio.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "cli/render_options.h"
#include "support/temp_dir.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

bool HaveTool(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// What the command printed on both outputs, and its exit status.
std::pair<int, std::string> Shell(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return {-1, out};
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

std::uint32_t Be32(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
         static_cast<unsigned char>(b[at + 1]) << 16 | static_cast<unsigned char>(b[at + 2]) << 8 |
         static_cast<unsigned char>(b[at + 3]);
}
std::int32_t Le32(const std::string& b, std::size_t at) {
  return static_cast<std::int32_t>(
      static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8 |
      static_cast<unsigned char>(b[at + 2]) << 16 | static_cast<unsigned char>(b[at + 3]) << 24);
}

// The pixels per metre of a PNG's pHYs chunk, 0 without one.
std::uint32_t PngPixelsPerMetre(const std::string& png) {
  for (std::size_t at = 8; at + 12 <= png.size(); at += 12 + Be32(png, at)) {
    if (png.compare(at + 4, 4, "pHYs") == 0) return Be32(png, at + 8);
  }
  return 0;
}

// The SVG's size in millimetres and its view box.
const std::regex kSvgSize(
    "width=\"([0-9.]+)mm\" height=\"([0-9.]+)mm\" "
    "viewBox=\"([-0-9.]+) ([-0-9.]+) ([0-9.]+) ([0-9.]+)\"");

class PrintedSheets : public testing::Test {
 protected:
  TempDir dir_;
  void SetUp() override {
    // Empty terrain and data files of the default names: the layout of the
    // default A5 sheet, 1750 x 1732 px, drawn fast.
    dir_.Write("三面図日本全国.mdt", "");
    dir_.Write("ZKSample.grd", "");
  }
  // Draws the default sheet with `options` into `name`; the exit status and
  // what it said.
  std::pair<int, std::string> Render(const std::string& options, const std::string& name) {
    return Shell("cd '" + dir_.path().string() + "' && " + ZELKOV_CLI + " render " + options +
                 " -o " + name);
  }
};

TEST_F(PrintedSheets, PdfAndSvgPagesAreThePrintedWidthOrThePaperWithTheSheetCentred) {
  if (!HaveTool("pdfinfo")) GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
  const struct {
    const char* options;
    const char* page;              // pdfinfo's "Page size:"
    double width_mm, height_mm;    // the SVG's
    double sheet_left, sheet_top;  // the sheet's corner on it, mm
  } cases[] = {
      {"", "420 x 415.68 pts", 148.167, 146.643, 0, 0},  // 300 dpi
      {"--width 85", "240.945 x 238.467 pts", 85, 84.126, 0, 0},
      {"--width 170", "481.89 x 476.933 pts", 170, 168.251, 0, 0},
      {"--width 85 --paper A4", "595.276 x 841.89 pts (A4)", 210, 297, 62.5, 106.437},
      {"--width 170 --paper letter", "612 x 792 pts (letter)", 215.9, 279.4, 22.95, 55.574},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    ASSERT_EQ(Render(c.options, "sheet.pdf").first, 0);
    ASSERT_EQ(Render(c.options, "sheet.svg").first, 0);
    const auto [status, info] = Shell("pdfinfo '" + dir_.Path("sheet.pdf") + "'");
    ASSERT_EQ(status, 0) << info;
    EXPECT_NE(info.find(std::string("Page size:       ") + c.page), std::string::npos) << info;
    const std::string svg = ReadFileBytes(dir_.path() / "sheet.svg");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(svg, m, kSvgSize));
    EXPECT_NEAR(std::stod(m[1]), c.width_mm, 0.001);
    EXPECT_NEAR(std::stod(m[2]), c.height_mm, 0.001);
    // The view box is the page in sheet pixels, the sheet's corner at 0, 0.
    const double px_per_mm = 1750 / (c.sheet_left > 0 ? c.width_mm - 2 * c.sheet_left : c.width_mm);
    EXPECT_NEAR(-std::stod(m[3]) / px_per_mm, c.sheet_left, 0.001);
    EXPECT_NEAR(-std::stod(m[4]) / px_per_mm, c.sheet_top, 0.001);
    EXPECT_NEAR(std::stod(m[5]) / px_per_mm, c.width_mm, 0.001);
    EXPECT_NEAR(std::stod(m[6]) / px_per_mm, c.height_mm, 0.001);
  }
}

TEST_F(PrintedSheets, PngAndTiffSayTheResolutionAndTheEmfFrameIsTheSize) {
  const struct {
    const char* options;
    std::uint32_t png_per_metre;
    float tiff_dpi;
    std::uint16_t photometric;
    std::int32_t emf_frame;  // 0.01 mm, inclusive
  } cases[] = {
      {"", 11811, 300, PHOTOMETRIC_RGB, 46301},  // the EMF at 96 dpi, as it always was
      {"--width 85", 20588, 1750 / (85 / 25.4f), PHOTOMETRIC_RGB, 8499},
      {"--width 170 --black K", 10294, 1750 / (170 / 25.4f), PHOTOMETRIC_SEPARATED, 16999},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    for (const char* name : {"sheet.png", "sheet.tif", "sheet.emf"}) {
      ASSERT_EQ(Render(c.options, name).first, 0) << name;
    }
    EXPECT_EQ(PngPixelsPerMetre(ReadFileBytes(dir_.path() / "sheet.png")), c.png_per_metre);
    TIFF* tif = TIFFOpen(dir_.Path("sheet.tif").c_str(), "r");
    ASSERT_NE(tif, nullptr);
    float x_dpi = 0, y_dpi = 0;
    std::uint16_t unit = 0, photometric = 0;
    std::uint32_t width = 0;
    TIFFGetField(tif, TIFFTAG_XRESOLUTION, &x_dpi);
    TIFFGetField(tif, TIFFTAG_YRESOLUTION, &y_dpi);
    TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFClose(tif);
    EXPECT_NEAR(x_dpi, c.tiff_dpi, 0.01);
    EXPECT_NEAR(y_dpi, c.tiff_dpi, 0.01);
    EXPECT_EQ(unit, RESUNIT_INCH);
    EXPECT_EQ(photometric, c.photometric);
    EXPECT_EQ(width, 1750u);
    EXPECT_EQ(Le32(ReadFileBytes(dir_.path() / "sheet.emf"), 32), c.emf_frame);
  }
}

TEST_F(PrintedSheets, ASheetTooLargeForThePaperIsRefusedWithTheWidthThatFits) {
  // The A5 sheet at 300 dpi is 148 mm wide, as wide as A5 paper.
  const auto [status, said] = Render("--paper A5", "sheet.pdf");
  EXPECT_EQ(status, 1);
  EXPECT_NE(said.find("A5 の用紙（148 × 210 mm）"), std::string::npos) << said;
  EXPECT_NE(said.find("128.0 mm 以下"), std::string::npos) << said;
  EXPECT_FALSE(fs::exists(dir_.path() / "sheet.pdf"));
  EXPECT_EQ(Render("--paper A5 --width 128", "sheet.pdf").first, 0);
}

TEST_F(PrintedSheets, BadSizesAreRefusedBeforeDrawing) {
  for (const char* options : {"--width 5", "--width 6000", "--width abc", "--width -85",
                              "--min-text 100", "--min-text -1", "--paper B5", "--black CMYK"}) {
    EXPECT_EQ(Render(options, "sheet.png").first, 2) << options;
  }
  EXPECT_FALSE(fs::exists(dir_.path() / "sheet.png"));
}

TEST(PrintOptions, ReachTheFormAndTheLastOfEachCounts) {
  const struct {
    std::vector<std::string> args;
    const char* width;
    PaperSize paper;
    double min_text;
    bool black_k;
  } cases[] = {
      {{}, "", PaperSize::kNone, 0, false},
      {{"--width", "85", "--paper", "A4", "--min-text", "6", "--black", "K"},
       "85",
       PaperSize::kA4,
       6,
       true},
      {{"--width=85.5", "--paper", "LETTER", "--black", "k", "--black", "rgb"},
       "85.5",
       PaperSize::kLetter,
       0,
       false},
      {{"--width", "85", "--width", "0", "--paper", "a5", "--paper", "none", "--min-text", "7.5",
        "--min-text", "0"},
       "",
       PaperSize::kNone,
       0,
       false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", "x.pdf"});
    MainForm form;
    ApplyRenderOptions(ParseRenderOptions(args), form);
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(form.board.EditWidthMm, c.width);
    EXPECT_EQ(form.board.Paper, c.paper);
    EXPECT_EQ(form.state.MinTextPt, c.min_text);
    EXPECT_EQ(form.board.BlackK, c.black_k);
  }
}

}  // namespace
}  // namespace zelkov

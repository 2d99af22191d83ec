// The PDF writer's own parts: numbers, content compressed in pieces, and a
// small sheet written whole (checked with qpdf and poppler's tools).
#include "export/pdf_writer.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "export/pdf_content.h"
#include "platform/error.h"
#include "support/expect_throw.h"
#include "support/temp_dir.h"

namespace zelkov {
namespace {

// Each number ends with a space, trailing zeros are dropped, and a value that rounds to zero loses
// its minus sign. 0.0625 is an exact tie at three decimals and goes to the even digit, 0.062;
// 551.5 likewise goes to 552. The huge value 1e20 keeps its two zero decimals.
TEST(PdfNumbers, ShortestTextAtTheGivenDecimals) {
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {0, 3, "0 "},
      {-0.0001, 3, "0 "},
      {1, 3, "1 "},
      {-2, 3, "-2 "},
      {123.5, 3, "123.5 "},
      {0.24, 6, "0.24 "},
      {-0.24, 6, "-0.24 "},
      {0.0625, 3, "0.062 "},
      {0.0015, 3, "0.002 "},
      {551.5, 0, "552 "},
      {1e20, 2, "100000000000000000000.00 "},
      {0.5019607, 4, "0.502 "},
      {-1234.0006, 3, "-1234.001 "},
  };
  for (const auto& c : cases) {
    std::string out;
    PutNumber(out, c.value, c.decimals);
    EXPECT_EQ(out, c.text) << c.value << " at " << c.decimals;
  }
  std::string ints;
  // All three go into one string, which shows that PutInt appends. The last value is one more than
  // a 32-bit int can hold.
  for (const long long v : {0LL, -7LL, 2147483648LL}) PutInt(ints, v);
  EXPECT_EQ(ints, "0 -7 2147483648 ");
}

// Collects the chunks WriteTo hands out and unpacks them in a single call. uncompress reports Z_OK
// only for a complete stream with a matching checksum, so pieces joined wrongly fail here.
std::string Inflate(const DeflatedContent& content) {
  std::string zlib_stream;
  content.WriteTo([&](const std::uint8_t* data, std::size_t size) {
    zlib_stream.append(reinterpret_cast<const char*>(data), size);
  });
  // Room for 16 MiB of text. The longest text below has 320000 lines of at most 11 bytes plus some
  // short ones, under 4 MB; a larger test would need a larger buffer.
  std::string out(1 << 24, '\0');
  uLongf size = static_cast<uLongf>(out.size());
  const int status = uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                                reinterpret_cast<const Bytef*>(zlib_stream.data()),
                                static_cast<uLong>(zlib_stream.size()));
  EXPECT_EQ(status, Z_OK);
  out.resize(size);
  return out;
}

// Mixes direct text with pieces filled in by callbacks, and builds the same text in `want` on the
// spot. The result must follow the order of the calls, whatever the size of the pieces, which runs
// from nothing to 16000 lines.
TEST(PdfContent, PiecesMadeLaterJoinInOrderIntoOneZlibStream) {
  PdfContent content;
  std::string want;
  for (int i = 0; i < 40; ++i) {
    content.Text() += "q " + std::to_string(i) + " Q\n";
    want += "q " + std::to_string(i) + " Q\n";
    if (i % 3 == 0) content.Later([](PdfPiece&) {});  // an empty piece
    // Pieces of up to a few times the text a piece hands on at once.
    const int lines = 4000 * (i % 5);
    for (int k = 0; k < lines; ++k) want += std::to_string(k * i) + " 0 m\n";
    // Captures by value, because the callback may run after this pass of the loop has ended.
    content.Later([i, lines](PdfPiece& piece) {
      for (int k = 0; k < lines; ++k) {
        piece.Text() += std::to_string(k * i) + " 0 m\n";
        piece.Spill();
      }
    });
  }
  for (const int level : {1, 3, 9}) {
    // Deflates a copy, so that `content` itself is left for the next level.
    PdfContent copy = content;
    EXPECT_EQ(Inflate(copy.Deflate(level)), want) << "level " << level;
  }
  PdfContent empty;
  EXPECT_TRUE(empty.Empty());
  // Even without content there must be a valid zlib stream, since Inflate also checks the status.
  EXPECT_EQ(Inflate(empty.Deflate(6)), "");
}

bool HaveTool(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Returns what the command prints, errors included, and records a failure unless it exits normally
// with 0. If the pipe cannot be opened the result is empty, and the searches in it then fail.
std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << out;
  return out;
}

// Lines, a fill, texts between them and markers of two figures.
void SmallSheet(VectorDrawing& base, VectorDrawing& plot) {
  base.Clear(600, 300);
  plot.Clear(600, 300);
  Font font = DefaultFont();
  for (int i = 0; i < 3; ++i) {
    const float y = 10.0f + 50 * i;
    base.Line(Pen{}, {10, y}, {590, y});
    base.Text(20, 20 + 50 * i, 80, 20, font, kWhite, "目盛 " + std::to_string(i));
  }
  base.Fill(300, 200, 400, 280, 0x80C0FF);
  Figure dot;
  dot.points[0] = {-4, -4};
  dot.points[1] = {5, 5};
  dot.fill = 0x0000FF;
  // Shares the dot's corners and fill, so the two figures differ only in kind.
  Figure box = dot;
  box.kind = Figure::kBox;
  // Boxes fall on even steps and dots on odd ones, from x = 30 to 520, so the figure changes at
  // every mark.
  for (int i = 0; i < 50; ++i) plot.Mark(i % 2 ? dot : box, 30 + 10 * i, 150);
  plot.Text(400, 250, 100, 20, font, kWhite, "凡例");
}

TEST(PdfWriter, OnePageOfTheSheetsSizeThatQpdfFindsClean) {
  for (const char* tool : {"qpdf", "pdfinfo", "pdffonts", "pdftotext"}) {
    if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
  }
  TempDir dir;
  VectorDrawing base, plot;
  SmallSheet(base, plot);
  const std::string path = dir.Path("sheet.pdf");
  WritePdf(base, plot, path);
  // The exit status counts too: qpdf ends with a non-zero code even for mere warnings, which
  // Output reports.
  EXPECT_NE(Output("qpdf --check '" + path + "'").find("No syntax or stream encoding errors"),
            std::string::npos);
  const std::string info = Output("pdfinfo '" + path + "'");
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  // The 600 x 300 sheet is scaled by 0.24 points per unit: 600 x 0.24 = 144 and 300 x 0.24 = 72.
  EXPECT_NE(info.find("144 x 72 pts"), std::string::npos) << info;
  const std::string text = Output("pdftotext '" + path + "' -");
  // The labels are found only if the glyphs can be mapped back to Unicode text.
  for (const char* t : {"目盛 0", "目盛 2", "凡例"}) {
    EXPECT_NE(text.find(t), std::string::npos) << text;
  }
  // These columns of pdffonts say that the font is embedded, is a subset and has a Unicode map.
  EXPECT_NE(Output("pdffonts '" + path + "'").find("yes yes yes"), std::string::npos);
}

TEST(PdfWriter, AFileThatCannotBeWrittenIsNamedWithTheReason) {
  TempDir dir;
  VectorDrawing base, plot;
  SmallSheet(base, plot);
  // The folder "gone" is never created, so opening the file has to fail.
  const std::string missing = dir.Path("gone/sheet.pdf");
  EXPECT_THROW_MSG(
      WritePdf(base, plot, missing), UserError,
      testing::AllOf(testing::HasSubstr(missing), testing::HasSubstr("No such file or directory")));
}

}  // namespace
}  // namespace zelkov

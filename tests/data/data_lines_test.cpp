/*
 * Reads data files through DataFileLines in blocks and through a DataEditor in one load, and
 * demands the same lines and the same picture from both. The editor's result is the reference: the
 * comparing tests load the same bytes into it. Streamed drains a source opened from a path, while
 * PieceSource plays an input that comes in short reads. The last test carries the comparison
 * through StreamAndPlot and ReadAndPlot, down to the pixels.
 */
#include "data/data_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>

#include "data/data_text.h"
#include "data/plotting_run.h"
#include "geometry/page_layout.h"
#include "platform/error.h"
#include "support/expect_throw.h"
#include "support/piece_source.h"
#include "support/sheet_bounds.h"
#include "support/temp_dir.h"

namespace zelkov {
namespace {

std::vector<std::string> Streamed(const std::string& path, std::size_t block) {
  DataFileLines source(path, block);
  std::vector<std::string> lines;
  std::string_view line;
  while (source.Next(line)) lines.emplace_back(line);
  return lines;
}

// The streamed lines must be exactly what the editor's load gives, whatever
// block size cuts the file: through characters, CR LF pairs and surrogates.
TEST(DataFileLines, GiveTheEditorsLinesForEveryEncodingAndBlockSize) {
  // The text mixes CR LF with a lone CR after 533946 and ends in 5339 without a line end. 𠮷 takes
  // four bytes in UTF-8 and two units in UTF-16, so small blocks can split it.
  const std::string text =
      "; 見本\r\n高山帯（2500m以上）\r\n53394611.25\r\n\r\n533946\r最後の𠮷\n5339";
  struct Case {
    const char* why;
    std::string bytes;
    TextEncoding encoding;
  } cases[] = {
      {"UTF-8 without mark", text, TextEncoding::kUtf8},
      {"UTF-8 with mark", EncodeText(text, TextEncoding::kUtf8Bom), TextEncoding::kUtf8Bom},
      {"UTF-16 LE", EncodeText(text, TextEncoding::kUtf16Le), TextEncoding::kUtf16Le},
      {"UTF-16 BE", EncodeText(text, TextEncoding::kUtf16Be), TextEncoding::kUtf16Be},
      {"CP932", EncodeText("; 見本\n高山帯\n53394611.25\rｶﾀｶﾅ\r\n", TextEncoding::kCp932),
       TextEncoding::kUtf8},
      {"UTF-8 and CP932 lines",
       "; 35\x81\x8BN\n" + EncodeText("高山帯\n", TextEncoding::kCp932) + "亜高山帯\r\n53394611\n",
       TextEncoding::kUtf8},
      {"empty", "", TextEncoding::kUtf8},
      {"a line end only", "\n", TextEncoding::kUtf8},
      {"invalid UTF-8 late in the file", std::string(40, 'a') + "\n\x82\xa0\n",
       TextEncoding::kUtf8},
  };
  TempDir dir;
  for (const auto& c : cases) {
    const std::string path = dir.Write("d.grd", c.bytes);
    DataEditor editor;
    LoadDataFile(editor, path);
    // 17, 19 and 33 are odd, so blocks of these sizes would end in the middle of a two-byte UTF-16
    // unit; 1 << 20 is larger than each case and takes it whole.
    for (std::size_t block : {16, 17, 19, 33, 1 << 20}) {
      EXPECT_EQ(Streamed(path, block), editor.Lines) << c.why << ", block " << block;
    }
    EXPECT_EQ(DataFileLines(path).Encoding(), c.encoding) << c.why;
  }
}

TEST(DataFileLines, ShortReadsGiveTheSameLines) {
  const std::string text = "見本\r\n53394611\r" + std::string(100, 'x') + "\n最後の𠮷\r\n";
  for (TextEncoding encoding : {TextEncoding::kUtf8, TextEncoding::kCp932, TextEncoding::kUtf16Le,
                                TextEncoding::kUtf16Be}) {
    // CP932 has no 𠮷, so that encoding gets a text of its own, with a lone CR and half-width kana.
    const std::string bytes =
        EncodeText(encoding == TextEncoding::kCp932 ? "見本\r\n53394611\rｶﾅ\n" : text, encoding);
    DataEditor editor;
    LoadDataText(editor, bytes);
    for (std::size_t longest : {1, 2, 3, 7, 64}) {
      DataFileLines source(std::make_unique<PieceSource>(bytes, longest), "pipe", 16);
      std::vector<std::string> lines;
      std::string_view line;
      while (source.Next(line)) lines.emplace_back(line);
      EXPECT_EQ(lines, editor.Lines) << static_cast<int>(encoding) << ", reads up to " << longest;
    }
  }
}

std::size_t OpenDescriptors() {
  // The directory iterator holds a descriptor itself while it counts. Both calls include it, so
  // comparing them stays right.
  const auto fds = std::filesystem::directory_iterator("/proc/self/fd");
  return static_cast<std::size_t>(std::distance(begin(fds), end(fds)));
}

TEST(DataFileLines, AFileThatCannotBeReadIsNamedAndLeftClosed) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "folder.grd");
  const struct {
    const char* why;
    std::string path;
    const char* reason;
  } cases[] = {
      {"not there", "/no/such/points.grd", "No such file"},
      {"a folder: it opens, then cannot be read", dir.Path("folder.grd"), "Is a directory"},
  };
  const std::size_t open_before = OpenDescriptors();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_THROW_MSG(
        DataFileLines lines(c.path), UserError,
        testing::AllOf(testing::StartsWith(c.path + ": "), testing::HasSubstr(c.reason)));
  }
  // A constructor that throws gets no destructor call, so the folder, which opens before its read
  // fails, would show here if its descriptor stayed open.
  EXPECT_EQ(OpenDescriptors(), open_before);
}

TEST(StreamAndPlot, PlotsWhatTheEditorRunPlots) {
  TempDir dir;
  const std::string path = dir.Write(
      "obs.grd",
      "甲の群\n53394611\n53394622\n乙の群\n53394633.12\n54394611\n1\n丙の群\n5339\n53384611\n");
  // Both runs start from a new form with the same sheet and marks. Only the way the file comes in
  // differs, so a difference in the results comes from the reading.
  auto run = [&](bool streamed) {
    MainForm form;
    InitializeVariables(form);
    SetBounds(form.state, 138, 141, 34, 37);
    form.state.MapsType = MapType::kThreeView;
    form.state.SheetWidth = 600;
    form.state.GH2 = 3000;
    form.state.GridSize = 1;
    for (int i = 1; i <= 6; ++i)
      form.state.MarkStyles[i] = TMarkStyle{FromCode<MarkShape>(i), 4, 0xFF00FF, 0};
    ReplaceMaps(form.state, false, form.layers);
    ClearAllPlot(form);
    if (streamed) {
      StreamAndPlot(form, path, path);
    } else {
      LoadDataFile(form.editor, path);
      ReadAndPlot(form, path);
    }
    return form;
  };
  const MainForm a = run(false), b = run(true);
  EXPECT_EQ(b.state.PlotCount, a.state.PlotCount);
  // Seven lines start with a digit, but 1 and 5339 are too short for GridSize 1 and add no point,
  // which leaves five.
  EXPECT_EQ(b.state.PlotCount, 5);
  EXPECT_EQ(b.state.GroupNo, 3);
  EXPECT_EQ(b.legend.Row(2).LegString, "乙の群");
  EXPECT_EQ(b.status.Panel(StatusPanel::kPlotCount), "5");
  EXPECT_TRUE(b.editor.Lines.empty()) << "the streamed run keeps no text";
  EXPECT_EQ(b.layers.CanvasP.Pixels().Pixels(), a.layers.CanvasP.Pixels().Pixels());
}

}  // namespace
}  // namespace zelkov

/*
 * Checks complete plotting runs, from lines of text to the plot layer, legend rows, counters and
 * status bar. A test builds a form with SmallSheet, puts lines in its editor or streams a file,
 * starts the run and then reads the result back from pixels and form fields. The first tests fix
 * the rules for groups, skipped lines, errors, the clipboard and tables. The later ones compare
 * the threaded run with a plain loop that reads, converts and draws one event at a time;
 * LineByLine is that loop for most of them, and an Outcome holds what has to agree. Runs add to
 * what a form already holds, so tests that need a blank start clear it or build a new form.
 */
#include "data/plotting_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "data/data_lines.h"
#include "data/data_records.h"
#include "data/markers.h"
#include "draw/canvas.h"
#include "draw/vector_drawing.h"
#include "geometry/drawing.h"
#include "geometry/page_layout.h"
#include "geometry/projection.h"
#include "mesh/mesh_code.h"
#include "platform/error.h"
#include "support/expect_throw.h"
#include "support/piece_source.h"
#include "support/scripted_ui.h"
#include "support/sheet_bounds.h"
#include "support/temp_dir.h"
#include "text/number_conv.h"
#include "text/text_codec.h"

namespace zelkov {
namespace {

using Lines = std::vector<std::string>;

// Fill colours of groups 1..6; rim off, so a marker's centre shows its group.
constexpr Color kGroupColors[7] = {0, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00};

// A 600-px sheet over 139-141 E, 35-37 N (and 0-4000 m): second-order cells
// lie 33 px apart, so the points of the tests never touch.
MainForm SmallSheet(int maps_type = 1) {
  // The sheet's width, bounds, elevations and scale factors are set before ReplaceMaps is called,
  // because the tests afterwards read positions through the state as it leaves it.
  MainForm form;
  InitializeVariables(form);
  MapState& s = form.state;
  s.MapsType = FromCode<MapType>(maps_type);
  s.SheetWidth = 600;
  SetBounds(s, 139, 141, 35, 37);
  s.GH1 = 0;
  s.GH2 = 4000;
  s.GridSize = 1;
  s.ScaleFactorLegend = 1.2;
  s.ScaleFactorHeader = 1.5;
  ReplaceMaps(s, false, form.layers);
  // The rim takes the fill's colour, so a marker of size 2 is one plain block of 4 by 4 = 16
  // pixels, a number the marker counts below use.
  for (int g = 1; g <= 6; ++g) {
    s.MarkStyles[static_cast<std::size_t>(g)] = {MarkShape::kSquare, 2, kGroupColors[g],
                                                 kGroupColors[g]};
  }
  // With legend and title off, the plot layer holds nothing but markers. Tests that look for black
  // pixels switch them on themselves.
  form.legend.ShowLegend = false;
  form.board.ShowTitle = false;
  // This is the data file setting, kept different from the names passed to the runs so that a test
  // can tell which of the two a text came from.
  form.board.EditGrdFile = "data/ZKSample.grd";
  return form;
}

// The plot layer's pixel at the plan-map place of a code.
Color PlanPixel(const MainForm& form, const std::string& code) {
  // MeshToLatLon fills all three values, but the elevation is not needed for the plan map. The
  // rounding to whole pixels has to match the one used for markers, or a small marker could be
  // missed.
  double lon, lat, elevation;
  EXPECT_TRUE(MeshToLatLon(code, form.state.GridSize, lon, lat, elevation)) << code;
  const int x = RoundHalfEven(LonToX(form.state, lon));
  const int y = RoundHalfEven(LatToY(form.state, lat));
  return form.layers.CanvasP.Pixels().Pixel(x, y);
}

// The group whose colour a code's marker shows; 0 for none.
int GroupAt(const MainForm& form, const std::string& code) {
  const Color c = PlanPixel(form, code);
  // The search starts at 1 because entry 0 is a filler that lets groups index the table directly.
  // A pixel that is neither white nor a group's colour, such as black legend text, gives -1 and so
  // fails any comparison with a group or with 0.
  for (int g = 1; g <= 6; ++g) {
    if (c == kGroupColors[g]) return g;
  }
  return c == kWhite ? 0 : -1;
}

// White is the blank state of the layer, so a single pixel of another colour makes the answer
// false.
bool PlotLayerIsBlank(const MainForm& form) {
  const auto& pixels = form.layers.CanvasP.Pixels().Pixels();
  return std::all_of(pixels.begin(), pixels.end(), [](Color c) { return c == kWhite; });
}

// Rows are numbered from 1, and just those up to GroupNo are returned, because rows above it may
// still hold texts from earlier runs.
std::vector<std::string> LegendTexts(const MainForm& form) {
  std::vector<std::string> texts;
  for (int i = 1; i <= form.state.GroupNo; ++i) texts.push_back(form.legend.Row(i).LegString);
  return texts;
}

// One code to look up on the plan map after a run, and the group whose colour is expected there.
struct Drawn {
  std::string code;
  int group;  // 0: not drawn
};

// One text for the editor and what its run must leave: the number of groups, the points counted,
// the texts of the legend rows in use, and the marker found at chosen codes. The count and the
// drawn codes are separate, since a skipped line changes neither.
struct GroupCase {
  const char* why;
  Lines lines;
  int groups;
  int count;
  std::vector<std::string> legend;
  std::vector<Drawn> drawn;
};

TEST(ReadAndPlot, FollowsTheGroupRules) {
  // clang-format off
  const GroupCase cases[] = {
      {"no header: one group named after the file",
       {"53390000", "53390100"}, 1, 2, {"Sample"},
       {{"53390000", 1}, {"53390100", 1}}},
      {"points before the first header join group 1, which the header renames",
       {"53390000", "ヤマネ", "53390100", "ニホンリス", "53390200"}, 2, 3, {"ヤマネ", "ニホンリス"},
       {{"53390000", 1}, {"53390100", 1}, {"53390200", 2}}},
      {"two headers in a row give a group without points",
       {"Group A", "Group B", "53390000"}, 2, 1, {"Group A", "Group B"},
       {{"53390000", 2}}},
      {"six headers give six groups",
       {"Group 1", "53390000", "Group 2", "53390100", "Group 3", "53390200",
        "Group 4", "53390300", "Group 5", "53390400", "Group 6", "53390500"},
       6, 6, {"Group 1", "Group 2", "Group 3", "Group 4", "Group 5", "Group 6"},
       {{"53390000", 1}, {"53390100", 2}, {"53390200", 3}, {"53390300", 4}, {"53390400", 5},
        {"53390500", 6}}},
      {"a blank before the digits makes a header that keeps the blank",
       {" 53390000", "53390100"}, 1, 1, {" 53390000"}, {{"53390000", 0}, {"53390100", 1}}},
      {"a line of two ASCII characters or blanks is skipped",
       {"53", "ab", " x", "　", "53390000"}, 1, 1, {"Sample"}, {{"53390000", 1}}},
      {"two kanji are a group name",
       {"箱根", "53390000", "丹沢", "53390100"}, 2, 2, {"箱根", "丹沢"},
       {{"53390000", 1}, {"53390100", 2}}},
      {"a code typed in full-width digits is a data line; other full-width text a header",
       {"２０２３年調査", "５３３９０１００", "５３３９０２００．１２"}, 1, 2, {"２０２３年調査"},
       {{"53390100", 1}, {"53390200", 1}}},
      {"three to five digits are rejected without a count",
       {"533", "5339", "53394", "53390100"}, 1, 1, {"Sample"}, {{"53390100", 1}}},
      {"a code short of the precision is skipped without a count",
       {"533900", "53390100"}, 1, 1, {"Sample"}, {{"53390100", 1}}},
      {"comments: a line starting with ';' is ignored, a header keeps what stands before ';'",
       {"; 53390000", "ヤマネ ; 2019", "53390100;note"}, 1, 1, {"ヤマネ "},
       {{"53390000", 0}, {"53390100", 1}}},
      {"an empty text: one row with the file's name, no points",
       {}, 1, 0, {"Sample"}, {}},
  };
  // clang-format on
  for (const GroupCase& c : cases) {
    // Each case gets a new form, so groups, legend texts and pixels cannot leak from one case into
    // the next.
    MainForm form = SmallSheet();
    form.editor.Lines = c.lines;
    ClearAllPlot(form);
    // A text without a header takes its group name from this path with folder and extension
    // dropped, which is why cases expect "Sample".
    ReadAndPlot(form, "data/Sample.grd");
    EXPECT_EQ(form.state.GroupNo, c.groups) << c.why;
    EXPECT_EQ(form.state.PlotCount, c.count) << c.why;
    EXPECT_EQ(LegendTexts(form), c.legend) << c.why;
    for (const Drawn& d : c.drawn)
      EXPECT_EQ(GroupAt(form, d.code), d.group) << c.why << ": " << d.code;
    EXPECT_EQ(form.status.Panel(StatusPanel::kPlotCount), std::to_string(c.count)) << c.why;
  }
}

// The text has two headers, so rows 1 and 2 are renamed and rows 3 to 6 must keep what they had. A
// run writes a legend row only when it reaches that group.
TEST(ReadAndPlot, RowsAboveTheGroupCountKeepTheirTexts) {
  MainForm form = SmallSheet();
  for (int i = 1; i <= 6; ++i) form.legend.Row(i).LegString = "old " + std::to_string(i);
  form.editor.Lines = {"Group A", "53390000", "Group B"};
  ReadAndPlot(form, "Sample.grd");
  EXPECT_EQ(form.legend.Row(1).LegString, "Group A");
  EXPECT_EQ(form.legend.Row(2).LegString, "Group B");
  EXPECT_EQ(form.legend.Row(3).LegString, "old 3");
  EXPECT_EQ(form.legend.Row(6).LegString, "old 6");
}

// Two names are in play: the status panel takes the file name from the board's setting, while the
// unnamed group is called after the path given to the run, "somewhere/else.grd" becoming "else".
TEST(ReadAndPlot, StatusPanelOneNamesTheDataFileSettingNotTheRunsName) {
  MainForm form = SmallSheet();
  form.status.Panel(StatusPanel::kDataFile) = "before";
  form.editor.Lines = {"53390000"};
  ReadAndPlot(form, "somewhere/else.grd");
  EXPECT_EQ(form.status.Panel(StatusPanel::kDataFile), "ZKSample.grd");
  EXPECT_EQ(form.status.Panel(StatusPanel::kPlotCount), "1");
  EXPECT_EQ(form.legend.Row(1).LegString, "else");
}

Lines SevenGroups() {
  Lines lines;
  for (int g = 1; g <= 7; ++g) {
    lines.push_back("Group " + std::to_string(g));
    lines.push_back("5339" + std::to_string(g - 1) + "000");
  }
  return lines;
}

// The rectangle is half open, with x2 and y2 excluded, and is cut to the canvas first, so callers
// may pass coordinates beyond its edges. Pure black alone counts, which the group colours never
// are.
bool HasDarkPixelIn(const Canvas& canvas, int x1, int y1, int x2, int y2) {
  for (int y = std::max(y1, 0); y < std::min(y2, canvas.Height()); ++y) {
    for (int x = std::max(x1, 0); x < std::min(x2, canvas.Width()); ++x) {
      if (canvas.Pixels().Pixel(x, y) == kBlack) return true;
    }
  }
  return false;
}

// Too many groups is a warning and not an exception: the run stops at the header, keeps the six
// groups it has drawn, and still completes the legend, the title and the status bar.
TEST(ReadAndPlot, ASeventhHeaderEndsTheRunAfterTheLegendAndTitleAndWarnsWhy) {
  MainForm form = SmallSheet();
  form.legend.ShowLegend = true;
  form.board.ShowTitle = true;
  form.board.EditMapTitle = "三面分布図ZKSample";
  form.editor.Lines = SevenGroups();
  ClearAllPlot(form);
  ReadAndPlot(form, "Sample.grd");
  ASSERT_EQ(form.warnings.size(), 1u);
  const std::string& message = form.warnings[0];
  // Searching backwards from position 0 can match only at the start, so this checks that the
  // message begins with the file name and line number.
  EXPECT_EQ(message.rfind("Sample.grd の 13 行目「", 0), 0u) << message;
  EXPECT_NE(message.find("Group 7"), std::string::npos) << message;
  EXPECT_NE(message.find("最大6グループ"), std::string::npos) << message;
  EXPECT_EQ(form.state.GroupNo, 6);
  EXPECT_EQ(form.state.PlotCount, 6);
  EXPECT_EQ(GroupAt(form, "53395000"), 6);
  EXPECT_EQ(GroupAt(form, "53396000"), 0) << "the point after the seventh header";
  EXPECT_EQ(form.status.Panel(StatusPanel::kPlotCount), "6");
  EXPECT_EQ(form.status.Panel(StatusPanel::kDataFile), "ZKSample.grd");
  const Canvas& p = form.layers.CanvasP;
  EXPECT_TRUE(HasDarkPixelIn(p, 25, 25, 26, 300)) << "the legend frame's left edge";
  EXPECT_TRUE(HasDarkPixelIn(p, 0, p.Height() - 40, p.Width(), p.Height() - 12)) << "the title";
}

// Unlike a seventh header, a bad code throws. The markers drawn before it stay and the status bar
// is still written, but the legend and title, which come at the end of a run, are not drawn.
TEST(ReadAndPlot, AnUnreadableDataLineEndsTheRunNamingTheLineAndItsText) {
  MainForm form = SmallSheet();
  form.legend.ShowLegend = true;
  form.board.ShowTitle = true;
  form.editor.Lines = {"ヤマネ", "53390000", "5339 0100 ; typo", "53390200"};
  ClearAllPlot(form);
  // The message must quote the line as typed, including its comment, so that the user can find it
  // in the text.
  EXPECT_THROW_MSG(ReadAndPlot(form, "Sample.grd"), UserError,
                   testing::AllOf(testing::HasSubstr("Sample.grd"), testing::HasSubstr("3 行目"),
                                  testing::HasSubstr("5339 0100 ; typo")));
  EXPECT_EQ(GroupAt(form, "53390000"), 1) << "drawn before the error, stays";
  EXPECT_EQ(GroupAt(form, "53390200"), 0) << "after the error";
  EXPECT_EQ(form.state.PlotCount, 1);
  EXPECT_EQ(form.status.Panel(StatusPanel::kPlotCount), "1");
  EXPECT_EQ(form.status.Panel(StatusPanel::kDataFile), "ZKSample.grd");
  const Canvas& p = form.layers.CanvasP;
  EXPECT_FALSE(HasDarkPixelIn(p, 0, 0, p.Width(), p.Height())) << "no legend, no title";
}

TEST(ReadAndPlot, AControlCharacterInALineIsShownAndKeepsTheMessageWhole) {
  MainForm form = SmallSheet();
  // The literal is split after \0 because the digits that follow would otherwise be read as part
  // of one octal escape. The explicit length, 4 + 1 + 4 + 1 = 10, is needed too, since a string
  // built from a bare pointer would end at the NUL.
  form.editor.Lines = {"53390000", std::string("5339\0"
                                               "4611\x1F",
                                               10)};
  ClearAllPlot(form);
  try {
    ReadAndPlot(form, "nul2.grd");
    FAIL() << "no error";
  } catch (const UserError& e) {
    // what() returns a C string, so a raw NUL in the message would cut it off there. The control
    // characters therefore have to appear as written-out escapes, both in the quoted line and in
    // the mesh code.
    EXPECT_EQ(std::string(e.what()),
              "nul2.grd の 2 行目「5339\\04611\\x1F」を読めません: '\\0' は整数ではありません "
              "(メッシュコード \"5339\\04611\\x1F\")");
  }
}

TEST(ReadAndPlot, AnUnreadableLegendPositionStillWritesTheStatusBar) {
  MainForm form = SmallSheet();
  form.legend.ShowLegend = true;
  // The position is read when the legend is drawn, after the points, so the error comes late and
  // the count of 2 must still reach the status bar.
  form.legend.EditLabelX = "2x";
  form.editor.Lines = {"53390000", "53390100"};
  EXPECT_THROW(ReadAndPlot(form, "Sample.grd"), UserError);
  EXPECT_EQ(form.status.Panel(StatusPanel::kPlotCount), "2");
}

// Map type 1 has one view, type 2 has two and type 3 has three. PlotCount counts points and not
// markers, so it stays 1 while the coloured area grows.
TEST(ReadAndPlot, EveryViewOfTheMapTypeGetsAMarkerAndThePointCountsOnce) {
  const struct {
    int maps_type;
    int markers;
  } cases[] = {{1, 1}, {2, 2}, {3, 3}};
  for (const auto& c : cases) {
    MainForm form = SmallSheet(c.maps_type);
    // The suffix .12 gives the elevation that the profiles need; a point without one would appear
    // on the plan map alone.
    form.editor.Lines = {"53390000.12"};
    ClearAllPlot(form);
    ReadAndPlot(form, "Sample.grd");
    EXPECT_EQ(form.state.PlotCount, 1) << "type " << c.maps_type;
    int coloured = 0;
    for (const Color p : form.layers.CanvasP.Pixels().Pixels()) coloured += p == kGroupColors[1];
    // Each marker is a block of 16 pixels, because its rim has the fill's colour.
    EXPECT_EQ(coloured, 16 * c.markers) << "type " << c.maps_type;
  }
}

TEST(ReadAndPlot, ProfileMarkersStandAtTheirElevation) {
  MainForm form = SmallSheet(3);
  form.editor.Lines = {"53390000.12"};  // 1250 m
  ClearAllPlot(form);
  ReadAndPlot(form, "Sample.grd");
  const MapState& s = form.state;
  double lon, lat, elevation;
  ASSERT_TRUE(MeshToLatLon("53390000.12", 1, lon, lat, elevation));
  // Elevation starts at 0 m on this sheet, so the height above the base line is the scaled
  // elevation alone. It is rounded before it is taken from the base, and the two profiles share
  // it: one subtracts it from y, the other from x.
  const int height = RoundHalfEven(1250 * s.ScaleZ);
  const Raster& p = form.layers.CanvasP.Pixels();
  EXPECT_EQ(p.Pixel(RoundHalfEven(LonToX(s, lon)), s.WEBase - height), kGroupColors[1]);
  EXPECT_EQ(p.Pixel(s.SNBase - height, RoundHalfEven(LatToY(s, lat))), kGroupColors[1]);
}

// The meter is asked every 4096 points; a stop asked at its second look ends
// the run there as at the end of the text: the legend is still drawn. The
// same for the editor's lines, a streamed data file and a streamed table.
TEST(PlottingRun, AStopEndsTheRunWithWhatWasDrawnAndTheLegend) {
  TempDir dir;
  std::string grd, table = "KEY_CODE,T000847001\r\n";
  // Ten thousand equal codes are enough for looks at points 0, 4096 and 8192, with a rest that no
  // further look covers.
  for (int i = 0; i < 10000; ++i) {
    grd += "53394611\r\n";
    table += "53394611,1\r\n";
  }
  const std::string grd_path = dir.Write("many.grd", grd);
  const std::string table_path = dir.Write("many.csv", table);
  enum class Source { kEditor, kGrdFile, kTable };
  for (const Source source : {Source::kEditor, Source::kGrdFile, Source::kTable}) {
    for (const bool stop : {false, true}) {
      SCOPED_TRACE(testing::Message() << "source " << static_cast<int>(source) << " stop " << stop);
      MainForm form = SmallSheet();
      form.legend.ShowLegend = true;
      ScriptedUi ui;
      // With 1, the first look lets the run go on and the second one stops it; -1 lets the run go
      // to its end.
      ui.stop_after = stop ? 1 : -1;
      // Zero intervals keep the clock out of the test: a look at the meter is not held back
      // because too little time has passed.
      ProgressMeter meter(ui, std::chrono::milliseconds(0), std::chrono::milliseconds(0));
      if (source == Source::kEditor) {
        form.editor.Lines = std::vector<std::string>(10000, "53394611");
        ReadAndPlot(form, "many.grd", &meter);
      } else {
        const std::string& path = source == Source::kGrdFile ? grd_path : table_path;
        // A line of the .grd file takes 10 bytes, so a block holds about 400 of the 10000 lines
        // and the share of the file read grows in steps of about 4 percent.
        DataFileLines lines(path, 4096);  // small blocks, so the fraction moves
        StreamAndPlot(form, lines, path, &meter);
      }
      EXPECT_EQ(form.state.PlotCount, stop ? 4096 : 10000);
      EXPECT_EQ(form.status.Panels[3], stop ? "4096" : "10000");
      EXPECT_EQ(meter.Stopped(), stop);
      ASSERT_EQ(ui.progress.size(), stop ? 2u : 3u) << "points 0, 4096 and 8192";
      EXPECT_TRUE(std::is_sorted(ui.progress.begin(), ui.progress.end()));
      // The second look comes at point 4096 of 10000, a fraction of about 0.41. The range leaves
      // room for a file being read somewhat ahead of the points plotted.
      EXPECT_GT(ui.progress[1], 0.3);
      EXPECT_LT(ui.progress[1], 0.5);
      const Raster& p = form.layers.CanvasP.Pixels();
      // The markers are coloured, rim included, so black pixels can only come from the legend,
      // which must be drawn after a stop as well.
      const auto black = std::count(p.Pixels().begin(), p.Pixels().end(), kBlack);
      EXPECT_GT(black, 0) << "the legend's frame and text";
    }
  }
}

TEST(ClearAllPlot, BlanksThePlotLayerAndTheCountersButNotTheStatusBar) {
  MainForm form = SmallSheet();
  form.editor.Lines = {"53390000"};
  ReadAndPlot(form, "Sample.grd");
  // The pen is changed in colour, width, style and mode, so the checks below show that clearing
  // resets each of them to the plain black pen.
  SetPen(form.layers.CanvasP, kBlue, 2, PenStyle::kDot, PenMode::kMask);
  ClearAllPlot(form);
  EXPECT_TRUE(PlotLayerIsBlank(form));
  EXPECT_EQ(form.state.GroupNo, 0);
  EXPECT_EQ(form.state.PlotCount, 0);
  // The panel keeps the count of the last run until another run writes it, though PlotCount itself
  // is already 0.
  EXPECT_EQ(form.status.Panel(StatusPanel::kPlotCount), "1");
  const Pen& pen = form.layers.CanvasP.pen();
  EXPECT_EQ(pen.color, kBlack);
  EXPECT_EQ(pen.width, 1);
  EXPECT_EQ(pen.style, PenStyle::kSolid);
  EXPECT_EQ(pen.mode, PenMode::kCopy);
}

TEST(ReplotEditorTextAsMemo, ClearsThenPlotsTheTextAsMemoAlsoNamedAfterAnError) {
  MainForm form = SmallSheet();
  form.legend.ShowLegend = true;
  // A stray pixel stands in the middle of the layer. The text is empty, so only the clearing can
  // remove it.
  form.layers.CanvasP.Pixels().SetPixel(300, 300, kBlack);
  form.editor.Lines = {};
  // An empty text still gives one group, named "memo" after the run, and the status bar shows
  // "memo.grd" in place of the data file setting.
  ReplotEditorTextAsMemo(form);
  EXPECT_EQ(form.layers.CanvasP.Pixels().Pixel(300, 300), kWhite) << "cleared first";
  EXPECT_EQ(form.state.GroupNo, 1);
  EXPECT_EQ(form.legend.Row(1).LegString, "memo");
  EXPECT_EQ(form.status.Panel(StatusPanel::kDataFile), "memo.grd");
  EXPECT_EQ(form.status.Panel(StatusPanel::kPlotCount), "0");

  form.editor.Lines = {"ヤマネ", "53390000", "5339x000"};
  // A new setting makes the three possible names differ: "memo.grd" of the run before,
  // "ZKSample.grd" of the first setting and "points.grd", which the failed run has to show.
  form.board.EditGrdFile = "field/points.grd";
  EXPECT_THROW(ReplotEditorTextAsMemo(form), UserError);
  EXPECT_EQ(form.status.Panel(StatusPanel::kDataFile), "points.grd")
      << "a failed run shows the data file's name";
  EXPECT_EQ(form.status.Panel(StatusPanel::kPlotCount), "1");
}

TEST(PlotClipboardText, PlotsEveryCodeAsABlackCircleAndTouchesNothingElse) {
  MainForm form = SmallSheet();
  form.editor.Lines = {"Group A", "53390000"};
  ReadAndPlot(form, "Sample.grd");
  // The counters, panels and legend rows are copied before the clipboard is plotted, so the
  // comparisons at the end would show a change to any of them.
  const int groups = form.state.GroupNo, count = form.state.PlotCount;
  const auto panels = form.status.Panels;
  const auto rows = form.legend.Rows;

  // A whole data file with headers, empty lines and a too-short line.
  PlotClipboardText(form, "ヤマネ\r\n53390100\r\n\r\n53390200;note\r\n12\r\nGroup B\r\n53390300");
  // The codes before and after the header line "Group B" come out in the same black, so headers in
  // a pasted text neither start a group nor change the style.
  for (const char* code : {"53390100", "53390200", "53390300"}) {
    EXPECT_EQ(PlanPixel(form, code), kBlack) << code;
  }
  EXPECT_EQ(GroupAt(form, "53390000"), 1) << "nothing is cleared";
  EXPECT_EQ(form.state.GroupNo, groups);
  EXPECT_EQ(form.state.PlotCount, count);
  EXPECT_EQ(form.status.Panels, panels);
  EXPECT_EQ(form.legend.Rows, rows);
}

TEST(PlotClipboardText, AnUnreadableCodeStopsAtItsLine) {
  MainForm form = SmallSheet();
  // Lines of the pasted text are counted from 1. The code before the bad one stays drawn, and the
  // one after it is never reached.
  EXPECT_THROW_MSG(PlotClipboardText(form, "53390000\n5339x100\n53390200\n"), UserError,
                   testing::AllOf(testing::HasSubstr("2 行目"), testing::HasSubstr("5339x100")));
  EXPECT_EQ(PlanPixel(form, "53390000"), kBlack);
  EXPECT_EQ(PlanPixel(form, "53390200"), kWhite);
}

TEST(PlotClipboardText, AnEmptyTextDrawsNothing) {
  MainForm form = SmallSheet();
  PlotClipboardText(form, "");
  // Empty lines are skipped without an error, so a text of nothing else behaves like an empty one.
  PlotClipboardText(form, "\n\n");
  EXPECT_TRUE(PlotLayerIsBlank(form));
}

// A statistics table as they are published: CP932, two header rows, codes
// of 8 to 11 digits.
TEST(StreamAndPlot, AStatisticsTablePlotsAsTheSameCodesInAGrdFile) {
  TempDir dir;
  // The codes have 8, 9, 10, 11 and 8 digits, so finer subdivisions of a third-order cell are
  // plotted along with the plain ones.
  const std::vector<std::string> codes = {"53394611", "533946223", "5339463344", "53394644111",
                                          "53394510"};
  std::string table =
      "KEY_CODE,HTKSYORI,HTKSAKI,GASSAN,T000847001\r\n"
      ",秘匿処理,秘匿先情報,合算地域,人口（総数）\r\n";
  std::string grd;
  for (const std::string& code : codes) {
    // The code stands in the first column, and the other columns must not affect the plot. The
    // .grd file gets the same code alone on a line.
    table += code + ",0,,,64\r\n";
    grd += code + "\r\n";
  }
  const std::string table_path = dir.Write("estat.csv", EncodeText(table, TextEncoding::kCp932));
  const std::string grd_path = dir.Write("same.grd", grd);
  for (const int maps_type : {1, 3}) {
    // Each source has a form of its own with the same sheet, which makes the two plot layers
    // comparable pixel by pixel.
    MainForm from_table = SmallSheet(maps_type), from_grd = SmallSheet(maps_type);
    StreamAndPlot(from_table, table_path, table_path);
    StreamAndPlot(from_grd, grd_path, grd_path);
    EXPECT_EQ(from_table.state.PlotCount, 5);
    EXPECT_EQ(from_table.state.PlotCount, from_grd.state.PlotCount);
    EXPECT_TRUE(from_table.layers.CanvasP.Pixels().Pixels() ==
                from_grd.layers.CanvasP.Pixels().Pixels())
        << "map type " << maps_type;
    EXPECT_EQ(from_table.legend.Row(1).LegString, "estat");
  }
}

TEST(ReadAndPlot, TheEditorsTextIsReadAsTheTableItsFileNameSays) {
  MainForm form = SmallSheet();
  // The extension of this name, and not that of the name passed to the run, makes the text a
  // table, so "species,mesh" is read as a row of column names.
  form.state.GrdFileName = "records.csv";
  form.editor.Lines = {"species,mesh", "欅,5339-46-11", "楡,53394622"};
  ReadAndPlot(form, "memo.grd");
  // "species" is no group heading: one group, named as the run names it.
  EXPECT_EQ(LegendTexts(form), (std::vector<std::string>{"memo"}));
  EXPECT_EQ(GroupAt(form, "53394611"), 1);
  EXPECT_EQ(GroupAt(form, "53394622"), 1);
  // With a group column set, its values name the groups in the order in which they first appear:
  // the first row's value becomes group 1 and the second row's group 2.
  form.board.GroupColumn = "species";
  ClearAllPlot(form);
  ReadAndPlot(form, "memo.grd");
  EXPECT_EQ(LegendTexts(form), (std::vector<std::string>{"欅", "楡"}));
  EXPECT_EQ(GroupAt(form, "53394611"), 1);
  EXPECT_EQ(GroupAt(form, "53394622"), 2);
}

TEST(ReadAndPlot, CellMarkersFillTheirCellsAndPositionsAreCircles) {
  MainForm form = SmallSheet();
  // At this grid size the third-order code 53394611 stands for its second-order cell 533946, which
  // spans 139.75-139.875 E and 35 40' - 35 45' N.
  form.state.GridSize = 10;
  form.state.MarkStyles[1] = {MarkShape::kCell, 3, kGroupColors[1], kBlack};
  // A position is written latitude first. It belongs to no mesh cell, so a group styled with cells
  // draws it as a circle.
  form.editor.Lines = {"53394611", "35.9,140.6"};
  ReadAndPlot(form, "memo.grd");
  EXPECT_EQ(form.state.PlotCount, 2);
  const MapState& s = form.state;
  // Just inside the second-order cell's corners: the cell is filled.
  const auto pixel = [&](double lon, double lat) {
    return form.layers.CanvasP.Pixels().Pixel(RoundHalfEven(LonToX(s, lon)),
                                              RoundHalfEven(LatToY(s, lat)));
  };
  // Cells of 0.125 degrees lie 33 px apart, about 264 px per degree, so 0.01 degrees is between 2
  // and 3 px: far enough in from the corner to miss the outline.
  EXPECT_EQ(pixel(139.75 + 0.01, 35 + 2 / 3.0 + 0.01), kGroupColors[1]);
  EXPECT_EQ(pixel(139.875 - 0.01, 35.75 - 0.01), kGroupColors[1]);
  EXPECT_EQ(pixel(139.875 + 0.01, 35.75 + 0.01), kWhite);
  // The position: a circle of size 3 in the group's colours.
  EXPECT_EQ(pixel(140.6, 35.9), kGroupColors[1]);
  const int x = RoundHalfEven(LonToX(s, 140.6)), y = RoundHalfEven(LatToY(s, 35.9));
  EXPECT_EQ(form.layers.CanvasP.Pixels().Pixel(x, y - 3), kBlack) << "the rim";
  // The point 3 px right and 3 px down is about 4.2 px from the centre, outside a circle of radius
  // 3 but on the corner of a square.
  EXPECT_EQ(form.layers.CanvasP.Pixels().Pixel(x + 3, y + 3), kWhite) << "round, not square";
}

// Tens of thousands of points piled on a few cells of a small sheet, more
// markers than one batch holds: the run draws them on several threads, and
// the plot layer must be the one drawn marker by marker in reading order.
TEST(PlottingRun, ManyOverlappingMarkersComeOutAsDrawnOneByOne) {
  const struct {
    int maps_type;
    TMarkStyle styles[3];
  } sheets[] = {
      {1,
       {{MarkShape::kSquare, 2, 0x0000FF, 0x00FF00},
        {MarkShape::kCircle, 6, 0x00FF00, 0x0000FF},
        {MarkShape::kCross, 3, 0, 0}}},
      {2,
       {{MarkShape::kTriangleUp, 9, 0, 0x0000FF},
        {MarkShape::kDiamond, 5, 0x0000FF, 0},
        {MarkShape::kAsterisk, 4, 0xFF0000, 0}}},
      {3,
       {{MarkShape::kCircle, 3, 0, 0xFFFFFF},
        {MarkShape::kCell, 1, 0, 0x00FF00},
        {MarkShape::kTriangleDown, 14, 0x00FF00, 0}}},
  };
  // The fixed seed keeps the text the same from run to run, so a difference between the two
  // drawings can be reproduced.
  std::mt19937 random(5);
  const auto pick = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  std::vector<std::string> lines;
  for (int g = 1; g <= 3; ++g) {
    lines.push_back("group " + std::to_string(g));
    for (int i = 0; i < 12000; ++i) {
      // Two second-order cells of 100 codes each take 12000 points per group, about 60 to a code,
      // so the drawing order shows in the pixels. Suffixes 10 to 39 mean 1050 to 3950 m, below the
      // sheet's top of 4000 m.
      lines.push_back("53394" + std::to_string(pick(5, 6)) + std::to_string(pick(0, 9)) +
                      std::to_string(pick(0, 9)) + "." + std::to_string(pick(10, 39)));
    }
  }
  // With the shapes kept, and on the raster alone, whose batches run on
  // from one group into the next; on executors of 16, 2 and 1 threads.
  const struct {
    const decltype(sheets[0])& sheet;
    bool keep;
    int threads;
  } runs[] = {{sheets[0], true, 16},
              {sheets[1], true, 2},
              {sheets[2], true, 1},
              {sheets[0], false, 2},
              {sheets[2], false, 16}};
  for (const auto& [sheet, keep, threads] : runs) {
    // The executor is declared before the form whose layers use it, so it is destroyed after that
    // form.
    Executor executor(threads);
    MainForm run = SmallSheet(sheet.maps_type), one_by_one = SmallSheet(sheet.maps_type);
    run.layers.SetExecutor(executor);
    // Both forms need the same styles, because the comparison is about the order of drawing alone.
    for (MainForm* form : {&run, &one_by_one}) {
      for (int g = 1; g <= 3; ++g) form->state.MarkStyles[g] = sheet.styles[g - 1];
    }
    run.editor.Lines = lines;
    // This has to come before the run: it decides whether the canvas records shapes besides
    // painting the raster.
    run.layers.KeepShapes(keep);
    ReadAndPlot(run, "piled.grd");
    ASSERT_EQ(run.state.PlotCount, 36000);
    // Each group's markers in a named part of their own, in the file's order,
    // though a group's markers are drawn while the next group's are read.
    std::string parts;
    // The recorded shapes are folded into a short text: "<" and the name where a group begins, one
    // "*" for any stretch of marks or fills, and ">" where it ends. Shapes drawn outside their
    // group would put a "*" outside the brackets, and with shapes not kept the text is empty.
    for (const VectorItem& item : run.layers.CanvasP.Drawing().Items()) {
      if (const auto* begin = std::get_if<VectorGroupBegin>(&item)) parts += "<" + begin->name;
      if (std::holds_alternative<VectorGroupEnd>(item)) parts += ">";
      if (std::holds_alternative<VectorMarks>(item) || std::holds_alternative<VectorFill>(item)) {
        // Several batches in a row give a single star, so the result does not depend on how the
        // markers were divided.
        if (parts.empty() || parts.back() != '*') parts += "*";
      }
    }
    EXPECT_EQ(parts, keep ? "<markers-1*><markers-2*><markers-3*>" : "")
        << "map type " << sheet.maps_type << ", " << threads << " threads";

    // The reference drawing reads the same lines with the same reader, but calls the single-marker
    // functions directly, in reading order.
    EditorLines source(lines);
    DataReader reader(source, "piled.grd", ReadingFor(one_by_one, "piled.grd"));
    Surface& plot = one_by_one.layers.CanvasP;
    for (DataEvent e; reader.Next(e);) {
      // Group events need no action here, since each point carries its group number and the legend
      // is not compared.
      if (e.kind != DataEvent::Kind::kPoint) continue;
      const TMarkStyle& style = one_by_one.state.MarkStyles[e.group];
      if (style.Shape == MarkShape::kCell) {
        // The generated text contains mesh codes only, so a cell is expected with each point and
        // is used without a check.
        PlotCell(one_by_one.state, plot, *e.cell, e.elevation, style);
      } else {
        PlotPoint(one_by_one.state, plot, e.lon, e.lat, e.elevation, e.group);
      }
    }
    EXPECT_TRUE(run.layers.CanvasP.Pixels().Pixels() == one_by_one.layers.CanvasP.Pixels().Pixels())
        << "map type " << sheet.maps_type << (keep ? "" : ", raster alone") << ", " << threads
        << " threads";
    // The final pen colour and position are compared as well: a batched run must leave the canvas
    // as the last marker drawn singly would, for whatever is drawn next.
    EXPECT_EQ(run.layers.CanvasP.pen().color, one_by_one.layers.CanvasP.pen().color);
    EXPECT_EQ(run.layers.CanvasP.PenPos(), one_by_one.layers.CanvasP.PenPos());
  }
}

// What a run leaves: its message, counts, legend texts, plot layer and pen.
struct Outcome {
  // Empty when the run ended without an exception.
  std::string error;
  // PlotCount, GroupNo, and the summary's numbers of unfit lines and of points that at least one
  // view left out.
  int count = 0, groups = 0, unfit = 0, left_out = 0;
  std::vector<std::string> legend;
  PixelStore pixels;
  Color pen = kBlack;
  bool operator==(const Outcome&) const = default;
};

// The plot summary and pixels are taken from the form, but the message must be passed in, because
// an exception's text is kept nowhere in it.
Outcome OutcomeOf(const MainForm& form, std::string error) {
  return {std::move(error),
          form.state.PlotCount,
          form.state.GroupNo,
          form.plot_summary.lines_unfit,
          form.plot_summary.points_left_out,
          LegendTexts(form),
          form.layers.CanvasP.Pixels().Pixels(),
          form.layers.CanvasP.pen().color};
}

// Comparing field by field makes a failure name what differs. The pixels are compared inside
// EXPECT_TRUE, so a mismatch reports the case and does not print two rasters.
void ExpectSameOutcome(const Outcome& run, const Outcome& expected, const std::string& why) {
  EXPECT_EQ(run.error, expected.error) << why;
  EXPECT_EQ(run.count, expected.count) << why;
  EXPECT_EQ(run.groups, expected.groups) << why;
  EXPECT_EQ(run.unfit, expected.unfit) << why;
  EXPECT_EQ(run.left_out, expected.left_out) << why;
  EXPECT_EQ(run.legend, expected.legend) << why;
  EXPECT_TRUE(run.pixels == expected.pixels) << why;
  EXPECT_EQ(run.pen, expected.pen) << why;
}

// The run reading, converting and drawing each line as it comes, one event
// at a time on one thread: what a plotting run must come out as. Messages
// name `name`, and group 1 is named "many".
Outcome LineByLine(MainForm form, LineSource& source, const std::string& name = "many.grd") {
  // The form is a parameter by value, so this works on a copy: the caller's form stays unplotted
  // and can be given to the real run afterwards. The reader is created outside the try block
  // because its count of unfit lines is needed after an error too.
  DataReader reader(source, name, ReadingFor(form, name));
  MapState& s = form.state;
  // Group 1 exists from the start, since points may come before any header and a text may have
  // none.
  s.GroupNo = 1;
  form.legend.Row(1).LegString = "many";
  std::string error;
  try {
    for (DataEvent e; reader.Next(e);) {
      // A seventh header ends the reading without an error, leaving six groups and the points
      // before it.
      if (e.kind == DataEvent::Kind::kOverflow) break;
      if (e.kind == DataEvent::Kind::kGroup) {
        s.GroupNo = e.group;
        form.legend.Row(e.group).LegString = std::string(e.text);
        continue;
      }
      // A point counts as soon as it is read, whether or not a view shows it.
      ++s.PlotCount;
      const TMarkStyle& style = s.MarkStyles[static_cast<std::size_t>(e.group)];
      // A point given as a position has no cell, so it goes on to PlotPoint even when its group is
      // styled with cells.
      if (style.Shape == MarkShape::kCell && e.cell) {
        // PlotCell returns how many views left the cell out. The summary counts points, so two
        // missing views still add 1.
        if (PlotCell(s, form.layers.CanvasP, *e.cell, e.elevation, style) > 0) {
          ++form.plot_summary.points_left_out;
        }
        continue;
      }
      if (PlacesOf(s, e.lon, e.lat, e.elevation).left_out > 0) ++form.plot_summary.points_left_out;
      PlotPoint(s, form.layers.CanvasP, e.lon, e.lat, e.elevation, e.group);
    }
  } catch (const UserError& e) {
    // What was counted and drawn up to the bad line stays in the form and becomes part of the
    // outcome.
    error = e.what();
  }
  form.plot_summary.lines_unfit = reader.LinesUnfit();
  return OutcomeOf(form, error);
}

// The overload for lines held in memory, as in the editor; it passes them through the same reader
// as a file.
Outcome LineByLine(const MainForm& form, const Lines& lines, const std::string& name = "many.grd") {
  EditorLines source(lines);
  return LineByLine(form, source, name);
}

// A third-order code near Tokyo with an elevation band, drawn from `random`.
std::string RandomCode(std::mt19937& random) {
  // Each call draws one digit. The suffix after the point runs from 10 to 45, or 1050 to 4550 m,
  // so codes from 40 up lie above the 4000 m top of the sheet and are left out of the profiles.
  const auto digit = [&] {
    return std::to_string(std::uniform_int_distribution<int>(0, 9)(random));
  };
  return "53394" + std::to_string(std::uniform_int_distribution<int>(5, 6)(random)) + digit() +
         digit() + "." + std::to_string(std::uniform_int_distribution<int>(10, 45)(random));
}

// Texts of many rounds of lines, where the codes are converted on several
// threads ahead of the drawing: a bad line, a code of too low an order, a
// seventh group or a place outside the seas must end or skip as they do
// line by line, and a group named after a bad line must stay unnamed.
TEST(PlottingRun, ManyLinesEndAndSkipAsWhenReadLineByLine) {
  std::mt19937 random(11);
  const auto code = [&] { return RandomCode(random); };
  const auto codes = [&](Lines& lines, int n) {
    for (int i = 0; i < n; ++i) lines.push_back(code());
  };
  struct Case {
    const char* why;
    Lines lines;
  };
  std::vector<Case> cases;
  {
    Case c{"a bad code in a full-sized round, groups after it", {"A"}};
    codes(c.lines, 20000);
    c.lines.push_back("53390x00 ; typo");
    c.lines.push_back("B");
    codes(c.lines, 3000);
    cases.push_back(std::move(c));
  }
  {
    // The second round (lines 1025-3072) is handed on while the third,
    // holding the next group, is converted.
    Case c{"a bad code in an early round, a group in the round after it", {"A"}};
    codes(c.lines, 2000);
    c.lines.push_back("5339x100");
    codes(c.lines, 1500);
    c.lines.push_back("B");
    codes(c.lines, 9000);
    cases.push_back(std::move(c));
  }
  {
    // The first rounds are of 1024, 2048, 4096 and 8192 lines.
    Case c{"second-order codes skipped, a bad code as a round's last line", {}};
    // With the bad code added, the text up to there has 1024 + 2048 + 4096 + 8192 = 15360 lines,
    // so the failure falls on the last line of the fourth round. A seventh of the lines before it
    // are second-order codes, too coarse for this grid.
    for (int i = 0; i < 15359; ++i) c.lines.push_back(i % 7 == 0 ? "533946" : code());
    c.lines.push_back("53394x11");
    codes(c.lines, 100);
    cases.push_back(std::move(c));
  }
  {
    Case c{"seven groups over many rounds, places among the codes", {}};
    for (int g = 1; g <= 7; ++g) {
      c.lines.push_back("group " + std::to_string(g));
      codes(c.lines, 6000);
      c.lines.push_back("36.1, 139.9, 700");
    }
    cases.push_back(std::move(c));
  }
  {
    Case c{"a bad code before a place outside the seas: the bad code is reported", {"A"}};
    codes(c.lines, 5000);
    c.lines.push_back("5339x100");
    codes(c.lines, 1000);
    c.lines.push_back("10.0, 100.0");
    cases.push_back(std::move(c));
  }
  // Points are handed on in runs of a slice of 512 lines: a run ends at a
  // group, at a failure and at the slice's end.
  {
    Case c{"a bad code as the last line of a slice, after skipped codes", {"A"}};
    for (int i = 0; i < 1534; ++i) c.lines.push_back(i % 5 == 0 ? "533946" : code());
    c.lines.push_back("53394x11");
    codes(c.lines, 2000);
    cases.push_back(std::move(c));
  }
  {
    Case c{"a bad code as the first line of a slice", {}};
    // After 1024 lines, two full slices, the bad code is the first line of the next one, with no
    // point before it in that slice.
    codes(c.lines, 1024);
    c.lines.push_back("5339461x");
    codes(c.lines, 2000);
    cases.push_back(std::move(c));
  }
  {
    Case c{"a place outside the seas inside a run of points", {"A"}};
    codes(c.lines, 1700);
    c.lines.push_back("10.0, 100.0");
    codes(c.lines, 700);
    cases.push_back(std::move(c));
  }
  {
    // The sheet shows 139-141 E, 35-37 N: 6441 lies north of it. A marker
    // left out of every view leaves the pen as the marker before it did.
    Case c{"groups short and long, points left out, the last points all left out", {}};
    for (int g = 1; g <= 6; ++g) {
      c.lines.push_back("group " + std::to_string(g));
      const int n = g == 4 ? 1 : 300 * g;
      // Group 4 has a single line, and since i is 0 there, it is a code off the sheet. That code
      // lies near 141.34 E, beyond the east bound too, so the west-east profile leaves it out as
      // well.
      for (int i = 0; i < n; ++i) c.lines.push_back(i % 3 == 0 ? "64414277.05" : code());
    }
    for (int i = 0; i < 600; ++i) c.lines.push_back("64414277.05");
    cases.push_back(std::move(c));
  }
  for (const int maps_type : {1, 3}) {
    for (const Case& c : cases) {
      MainForm form = SmallSheet(maps_type);
      // Old legend texts would show up if a run raised the group count without naming the group.
      // Rims take the colours in reverse, group 1 that of group 6 and so on, so rim and fill
      // differ and the order of overlapping markers can be seen.
      for (int g = 1; g <= 6; ++g) {
        form.legend.Row(g).LegString = "old " + std::to_string(g);
        form.state.MarkStyles[static_cast<std::size_t>(g)].PenColor = kGroupColors[7 - g];
      }
      // Cells and circles among the squares make neighbouring groups use different kinds of
      // drawing.
      form.state.MarkStyles[2] = {MarkShape::kCell, 1, 0x00FF00, 0};
      form.state.MarkStyles[3] = {MarkShape::kCircle, 5, 0xFF0000, 0};
      // The expected outcome is worked out on a copy, so `form` is still blank when the real run
      // starts below.
      const Outcome expected = LineByLine(form, c.lines);
      // Guards against two runs that agree merely because both stopped near the beginning.
      EXPECT_GT(expected.count, 1000) << c.why;
      form.editor.Lines = c.lines;
      std::string error;
      try {
        ReadAndPlot(form, "many.grd");
      } catch (const UserError& e) {
        error = e.what();
      }
      ExpectSameOutcome(OutcomeOf(form, error), expected,
                        std::string(c.why) + ", map type " + std::to_string(maps_type));
    }
  }
}

// A table's rows name their groups in any order: points of alternating
// groups are handed on as runs of one group each.
TEST(PlottingRun, TableRowsOfAlternatingGroupsComeOutAsReadLineByLine) {
  Lines lines = {"code,group"};
  std::mt19937 random(3);
  for (int i = 0; i < 5000; ++i) {
    // One number fixes both code and group: 67 gives 53394676 in group b. Shares of 60, 30 and 10
    // percent make groups change often from row to row.
    const int pick = std::uniform_int_distribution<int>(0, 99)(random);
    const std::string code = "53394" + std::to_string(5 + pick % 2) + std::to_string(pick % 10) +
                             std::to_string(pick / 10);
    const char* group = pick < 60 ? "a" : pick < 90 ? "b" : "c";
    lines.push_back((i == 4000 ? "53394x11" : i % 97 == 0 ? "533946" : code) + "," + group);
  }
  MainForm form = SmallSheet(1);
  form.board.EditGrdFile = "many.csv";
  form.state.MarkStyles[2] = {MarkShape::kCircle, 4, 0x00FF00, 0xFF0000};
  const Outcome expected = LineByLine(form, lines, "many.csv");
  EXPECT_GT(expected.count, 3000);
  EXPECT_NE(expected.error, "");
  form.editor.Lines = lines;
  // The real run learns from this setting that the editor holds a table; the reference was told by
  // the name passed to it.
  form.state.GrdFileName = "many.csv";
  std::string error;
  try {
    ReadAndPlot(form, "many.csv");
  } catch (const UserError& e) {
    error = e.what();
  }
  ExpectSameOutcome(OutcomeOf(form, error), expected, "alternating groups");
}

// The reading thread hands a run's lines that start with a digit to the
// threads that convert the round, which cut their comments and read their
// positions and codes: the points, groups, skipped lines and messages must
// be those of reading every line on one thread, through the file reader's
// line ends, encodings and block boundaries.
TEST(PlottingRun, StreamedFilesComeOutAsReadByOneThread) {
  std::mt19937 random(17);
  const auto code = [&] { return RandomCode(random); };
  // Every kind of line but headers, among the codes: comments, fillers,
  // full-width digits, places with and without an elevation, second-order
  // codes, text after the elevation.
  const Lines kinds = {"; a comment",
                       "",
                       "53394611.12 ; a code and a comment",
                       "12",
                       "1;",
                       "5 ",
                       "５３３９４６１１．２０",
                       "36.1, 139.9",
                       "35.5 140.5 1200",
                       ";53394611",
                       "533946",
                       "53394611N.07",
                       "53394611.12 高い"};
  // Headers at lines 300 and 600: a blank before digits, two Japanese
  // characters.
  const auto text = [&](int n, const std::string& end, const Lines& extra) {
    // The first line is a header. In each stretch of 40 lines after it, the first 13 take one of
    // the special kinds and the other 27 are random codes, except where i is 300 or 600.
    std::string t = "高山帯" + end;
    for (int i = 0; i < n; ++i) {
      const auto kind = static_cast<std::size_t>(i % 40);
      t += (i == 300              ? " 53394611"
            : i == 600            ? "丹沢"
            : kind < kinds.size() ? kinds[kind]
                                  : code()) +
           end;
    }
    for (const std::string& line : extra) t += line + end;
    return t;
  };
  // Plain code lines go to the converting threads in runs of many lines.
  const auto runs = [&](int n, int bad) {
    std::string t = "高山帯\n";
    for (int i = 0; i < n; ++i) t += (i == bad ? "53394x11" : code()) + "\n";
    return t + "第二群\n" + code() + "\n";
  };
  struct Case {
    const char* why;
    std::string bytes;
    // Whether the reference run must end with an error. A seventh group ends the text quietly:
    // `text` already has three groups, BBB, CCC and DDD make six, and the run stops at EEE before
    // it reaches the bad code.
    bool fails;
    bool whole_reads = false;  // reads as from a file, else of up to 7 bytes
  } cases[] = {
      {"LF", text(1500, "\n", {}), false},
      {"long runs over slices and rounds", runs(20000, -1), false, true},
      {"a bad code inside a run of a late round", runs(20000, 12345), true, true},
      {"CR LF, a bad code's line named", text(900, "\r\n", {"53394x11", "53394611"}), true},
      {"CR CR LF: a line and an empty one", text(900, "\r\r\n", {}), false},
      {"CR alone, no end at the end", text(700, "\r", {}) + "53394622", false},
      {"CP932 headers among the codes",
       EncodeText(text(1100, "\r\n", {"亜高山帯", "53394611"}), TextEncoding::kCp932), false},
      {"UTF-16, a place outside the seas",
       EncodeText(text(800, "\n", {"10.0, 100.0", "53394611"}), TextEncoding::kUtf16Le), true},
      {"a seventh group, a bad code after it",
       text(700, "\n", {"BBB", "53394611", "CCC", "DDD", "EEE", "FFF", "53394612", "53394x11"}),
       false},
  };
  for (const Case& c : cases) {
    // Small blocks put boundaries inside codes, line ends and multi-byte characters, and the odd
    // sizes 17 and 33 also split two-byte UTF-16 units. Each text must give the same result
    // whatever the block size.
    for (const std::size_t block : {16, 17, 33, 4096}) {
      const std::string why = std::string(c.why) + ", block " + std::to_string(block);
      MainForm form = SmallSheet(3);
      form.state.MarkStyles[2] = {MarkShape::kCell, 1, 0x00FF00, 0};
      // Reading uses a source up, so the reference and the real run each ask for a new one over
      // the same bytes. Pieces of at most 7 bytes are shorter than one code, so a code needs more
      // than one read.
      const auto source = [&]() -> std::unique_ptr<ByteSource> {
        if (c.whole_reads) return std::make_unique<WholeSource>(c.bytes);
        return std::make_unique<PieceSource>(c.bytes, 7);
      };
      DataFileLines one_thread(source(), "many.grd", block);
      const Outcome expected = LineByLine(form, one_thread);
      // A wrongly decoded text could make both runs agree on almost no points, which this rules
      // out.
      EXPECT_GT(expected.count, 400) << why;
      DataFileLines lines(source(), "many.grd", block);
      std::string error;
      try {
        StreamAndPlot(form, lines, "many.grd");
      } catch (const UserError& e) {
        error = e.what();
      }
      ExpectSameOutcome(OutcomeOf(form, error), expected, why);
      // Equal outcomes alone would also accept two runs that both missed an error or both reported
      // a false one, so the presence of an error is checked against the case.
      EXPECT_EQ(!expected.error.empty(), c.fails) << why << ": " << expected.error;
    }
  }
}

}  // namespace
}  // namespace zelkov

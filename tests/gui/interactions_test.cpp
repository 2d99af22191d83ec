// The window's interactions: legend panel, data editor, file drop, clipboard,
// mouse on the sheet, background picture, title and font commands.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/unsaved_work.h"
#include "export/image_io.h"
#include "geometry/projection.h"
#include "gui/data_editor_window.h"
#include "gui/editor_text_box.h"
#include "gui/legend_panel.h"
#include "gui/main_window.h"
#include "gui/map_view.h"
#include "gui/qt_convert.h"
#include "mesh/mesh_code.h"
#include "model/palettes.h"
#include "support/scripted_ui.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

// Green and magenta keep the same value whether a colour is stored red first or blue first, so
// comparisons against them do not depend on the channel order.
constexpr Color kGreen = 0x00FF00;
constexpr Color kMagenta = 0xFF00FF;  // the default swatch colour

// Reads the bytes unconverted, so two files can be compared exactly. A file that cannot be opened
// gives an empty string instead of an error, so a search for some text in it then fails.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The window on a settings file of its own: a three-view A6 sheet of the
// Tokyo area, third-order precision, no division lines or title; a data file
// with two groups.
class Interactions : public testing::Test {
 protected:
  // The process id and the test's name make the directory unique, so tests running in parallel do
  // not meet in it. It is a member initialiser, run anew for each test because GoogleTest builds a
  // new fixture object every time.
  fs::path dir_ =
      fs::temp_directory_path() / ("zelkov_gui_ia_" + std::to_string(::getpid()) + "_" +
                                   testing::UnitTest::GetInstance()->current_test_info()->name());
  // Borrowed: the object belongs to the window from SetUp on, so this pointer is of no use after
  // TearDown has reset window_.
  ScriptedUi* ui_ = nullptr;
  std::unique_ptr<MainWindow> window_;

  // The files must be on disk before Create runs, since the settings file is passed as its
  // argument and names the other two. Each unnamed stream closes at the end of its own statement,
  // which flushes the text in time.
  void SetUp() override {
    fs::create_directories(dir_ / "bin");
    std::ofstream(dir_ / "tokyo.mdt") << "*H-MAP\n0,0\n139.72,35.62\n139.80,35.70\n*END\n";
    // A line of text opens a group and the codes after it are its points: two in the first group,
    // one in the second. Hence the GroupNo of 2 and the PlotCount of 3 that the tests expect after
    // a plain drawing.
    std::ofstream(dir_ / "points.grd")
        << "東京駅周辺\n53394611\n53394622\n第二群データ\n53394633\n";
    std::ofstream(dir_ / "z.ini") << "[DataFile]\nTitle=テスト図\nMapFile=" +
                                         (dir_ / "tokyo.mdt").string() +
                                         "\nGrdFile=" + (dir_ / "points.grd").string() +
                                         "\n[Map]\nGY1=35.60\nGY2=35.75\nGX1=139.70\nGX2=139.85\n"
                                         "GH2=3900\nMapsType=3\nSheetSize=2\nGridSize=1\n"
                                         "MScale=0\nShowTitle=0\n";
    // The raw pointer has to be taken before the move below, which empties this unique_ptr.
    // Through it a test queues the answers to dialogs and reads back what was asked.
    auto ui = std::make_unique<ScriptedUi>();
    ui_ = ui.get();
    // The program path lies inside the test's directory, so the zelkov_m.ini written beside it on
    // quitting lands there too.
    window_ = std::make_unique<MainWindow>(
        ProgramPaths{(dir_ / "bin" / "zelkov_m").string(), "", ""}, std::move(ui));
    const std::vector<std::string> args = {(dir_ / "z.ini").string()};
    window_->Create(args);
    // Qt reports a child as visible only while all its ancestors are shown, so every isVisible
    // check on a panel or board depends on this call.
    window_->show();
  }
  void TearDown() override {
    // The window goes first, so nothing of it is left working with the files when the directory is
    // removed.
    window_.reset();
    fs::remove_all(dir_);
  }

  // Searches all descendants of the window by object name and type. A miss is recorded with EXPECT
  // because ASSERT cannot be used in a function that returns a value; the test then runs on with a
  // null pointer.
  template <typename W = QWidget>
  W* Find(const char* name) {
    W* w = window_->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QAction* Item(const char* name) { return Find<QAction>(name); }
  void Click(const char* name) { QTest::mouseClick(Find(name), Qt::LeftButton); }
  // Draws from the setting board and stops at the first message the program showed. The ASSERT
  // leaves only this helper, not the calling test, and it looks at all messages so far, so call it
  // before provoking one.
  void Draw() {
    Click("DrawMapBtn");
    ASSERT_TRUE(ui_->messages.empty()) << ui_->messages.front();
  }
  // The tests read four of the panels: 1 has the data file's name, 3 the number of points, 9 the
  // sheet's size in pixels and 11 the position last clicked.
  std::string Panel(int i) { return FromQString(window_->StatusPanelText(i)); }
  MainForm& Form() { return window_->Form(); }
  const MapState& State() { return Form().state; }
  MapView* View() { return Find<MapView>("CanvasP"); }
  DataEditorWindow* Editor() { return window_->DataEditor(); }
  // The search starts at the editor window, not at the main window as Find does.
  QToolButton* EditorButton(const char* name) {
    auto* b = Editor()->findChild<QToolButton*>(name);
    EXPECT_NE(b, nullptr) << name;
    return b;
  }

  // The plan map pixel of a mesh code's third-order centre.
  QPoint PlanPixel(const char* code) {
    double lon = 0, lat = 0, elevation = 0;
    EXPECT_TRUE(MeshToLatLon(code, 1, lon, lat, elevation));
    return QPoint(static_cast<int>(std::lround(LonToX(State(), lon))),
                  static_cast<int>(std::lround(LatToY(State(), lat))));
  }
  // Colours of the plot layer within `r` pixels of `p`.
  std::vector<Color> PlotColoursAround(QPoint p, int r) {
    std::vector<Color> colours;
    const Raster& plot = Form().layers.CanvasP.Pixels();
    for (int y = p.y() - r; y <= p.y() + r; ++y) {
      for (int x = p.x() - r; x <= p.x() + r; ++x) colours.push_back(plot.Pixel(x, y));
    }
    return colours;
  }
  int CountOnPlot(Color c) {
    const auto& px = Form().layers.CanvasP.Pixels().Pixels();
    return static_cast<int>(std::count(px.begin(), px.end(), c));
  }
  void Drop(const std::vector<fs::path>& files, QWidget* target = nullptr) {
    if (!target) target = window_.get();
    auto* mime = new QMimeData;
    QList<QUrl> urls;
    for (const fs::path& f : files) urls << QUrl::fromLocalFile(ToQString(f.string()));
    mime->setUrls(urls);
    // As the desktop delivers a drop: the drag enters, then the files drop.
    QDragEnterEvent enter(QPoint(600, 300), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(600, 300), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    delete mime;
  }
};

// ---- Legend panel ----

TEST_F(Interactions, LegendPanelIsHiddenUntilAskedForAndHoldsItsLists) {
  auto* panel = Find<LegendPanel>("MrkEdPanel");
  EXPECT_FALSE(panel->isVisible());
  // Two menu items open the same panel; the other one is tried at the end, after the cancel button
  // has closed it.
  Item("EditMarkItem2")->trigger();
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->geometry(), QRect(25, 25, 419, 226));
  for (int n = 1; n <= 6; ++n) {
    const std::string i = std::to_string(n);
    auto* mark = Find<QComboBox>(("CBoxMark" + i).c_str());
    auto* size = Find<QComboBox>(("CBoxSize" + i).c_str());
    // The counts are asserted because the fixed indexes below rely on them: with 12 sizes the last
    // index is 11.
    ASSERT_EQ(mark->count(), 10) << n;
    ASSERT_EQ(size->count(), 12) << n;
    EXPECT_EQ(mark->itemText(2), "□");
    EXPECT_EQ(size->itemText(11), "20");
    EXPECT_TRUE(size->isEditable()) << "a size can be typed";
    EXPECT_EQ(Find<QCheckBox>(("MarkRim" + i).c_str())->text(), "縁");
  }
  EXPECT_EQ(Find<QCheckBox>("ShowLegend")->text(), "凡例表示");
  EXPECT_EQ(Find<QCheckBox>("LegendFrame")->text(), "枠表示");
  EXPECT_EQ(Find<QPushButton>("BtnCancel")->text(), "取消");
  Click("BtnCancel");
  EXPECT_FALSE(panel->isVisible());
  Item("EditMarkItem")->trigger();
  EXPECT_TRUE(panel->isVisible());
}

TEST_F(Interactions, PositionEditsTakeAtMostTheirLength) {
  Item("EditMarkItem")->trigger();
  // Ten characters go into each field, more than either takes, so the surplus has to be dropped.
  // Selecting the old text first makes the typing replace it; otherwise its characters would use
  // up part of the limit.
  for (const auto& [name, limit] : {std::pair{"EditLabelX", 8}, std::pair{"EditLabelY", 6}}) {
    auto* edit = Find<QLineEdit>(name);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "1234567890");
    EXPECT_EQ(edit->text().size(), limit) << name;
  }
  // The form's copy follows the keystrokes directly, with no redraw or button in between.
  EXPECT_EQ(Form().legend.EditLabelX, "12345678");
  EXPECT_EQ(Form().legend.EditLabelY, "123456");
}

TEST_F(Interactions, RedrawAppliesTheRowsOfTheDrawnGroupsToTheMarkers) {
  Draw();
  ASSERT_EQ(State().GroupNo, 2);
  const QPoint first = PlanPixel("53394611");
  const QPoint second = PlanPixel("53394633");
  // With no green on the sheet beforehand, any green found later must come from the swatch chosen
  // below.
  ASSERT_EQ(CountOnPlot(kGreen), 0);
  // A copy, since State() returns a reference and the redraw could change the style behind it.
  const TMarkStyle sixth = State().MarkStyles[6];

  Item("EditMarkItem")->trigger();
  Find<QComboBox>("CBoxMark1")->setCurrentIndex(2);  // □
  // The answer has to be in place before the click, because the colour dialog is answered while
  // the click is being handled.
  ui_->color_answer = kGreen;
  Click("MrkColor1");
  auto* size = Find<QComboBox>("CBoxSize1");
  // findText gives -1 for a missing entry, which would clear the selection instead of choosing a
  // size.
  size->setCurrentIndex(size->findText("10"));
  Find<QComboBox>("CBoxMark6")->setCurrentIndex(8);  // no group 6 in the data
  Click("BtnReDraw");
  ASSERT_TRUE(ui_->messages.empty()) << ui_->messages.front();

  EXPECT_EQ(State().MarkStyles[1], (TMarkStyle{MarkShape::kSquare, 10, kGreen, kBlack}));
  EXPECT_EQ(State().MarkStyles[6], sixth) << "rows above GroupNo are not applied";
  EXPECT_FALSE(Find("MrkEdPanel")->isVisible());
  // Group 1's square of half extent 10: green inside, black rim.
  for (Color c : PlotColoursAround(first, 2)) EXPECT_EQ(c, kGreen);
  // The rim runs exactly at the half extent: with size 10 the pixel ten to the left of the centre
  // is black, while the pixels within two of the centre are fill.
  EXPECT_EQ(Form().layers.CanvasP.Pixels().Pixel(first.x() - 10, first.y()), kBlack);
  // Group 2 keeps its own marker.
  for (Color c : PlotColoursAround(second, 1)) EXPECT_NE(c, kGreen);
  EXPECT_EQ(FromQColor(View()->Picture().pixelColor(first)), kGreen) << "shown on screen";
}

TEST_F(Interactions, PaletteSetsTheSixSwatchesAndRedrawAppliesThem) {
  Draw();
  Item("EditMarkItem")->trigger();
  auto* palette = Find<QComboBox>("PaletteBox");
  ASSERT_EQ(palette->count(), 4);
  EXPECT_EQ(FromQString(palette->itemText(0)), "現在の色");
  const Color before = Form().legend.Row(1).SwatchColor;
  palette->activated(0);
  EXPECT_EQ(Form().legend.Row(1).SwatchColor, before) << "the colours as they are";
  palette->activated(2);  // greys
  EXPECT_EQ(Form().legend.Row(1).SwatchColor, 0x202020u);
  EXPECT_EQ(Form().legend.Row(6).SwatchColor, 0x000000u) << "black, never white";
  Click("BtnReDraw");
  EXPECT_EQ(State().MarkStyles[1].FillColor, 0x202020u);
  for (Color c : PlotColoursAround(PlanPixel("53394611"), 1)) EXPECT_NE(c, before);
}

// A palette chosen while two groups are drawn colours a fourth group that a
// later data file brings, as its swatch shows.
TEST_F(Interactions, APaletteReachesGroupsTheDataBringsLater) {
  Draw();
  ASSERT_EQ(State().GroupNo, 2);
  Item("EditMarkItem")->trigger();
  Find<QComboBox>("PaletteBox")->activated(1);  // Okabe-Ito
  const Color fourth = (*kPalettes[1].colors)[3];
  EXPECT_EQ(Form().legend.Row(4).SwatchColor, fourth);
  Click("BtnReDraw");
  std::ofstream(dir_ / "four.grd") << "一\n53394611\n二\n53394622\n三\n53394633\n四\n53394644\n";
  Drop({dir_ / "four.grd"});
  ASSERT_TRUE(ui_->messages.empty()) << ui_->messages.front();
  ASSERT_EQ(State().GroupNo, 4);
  EXPECT_EQ(State().MarkStyles[4].FillColor, fourth);
  const std::vector<Color> around = PlotColoursAround(PlanPixel("53394644"), 1);
  EXPECT_NE(std::find(around.begin(), around.end(), fourth), around.end());
  EXPECT_EQ(std::find(around.begin(), around.end(), kMagenta), around.end())
      << "not the colour the fourth group had before";
}

TEST_F(Interactions, PointsExportWritesWhatTheSheetShows) {
  Draw();
  ui_->save_answers.push_back((dir_ / "out.geojson").string());
  Item("ExportPointsItem")->trigger();
  ASSERT_TRUE(ui_->messages.empty()) << ui_->messages.front();
  std::ifstream in(dir_ / "out.geojson");
  // The braces keep this a variable: with parentheses the same text could be read as the
  // declaration of a function.
  const std::string json{std::istreambuf_iterator<char>(in), {}};
  // The search includes the blank after the colon, so it fixes the layout of the written JSON as
  // well as its content.
  EXPECT_NE(json.find("\"legend\": \"第二群データ\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"code\": \"53394633\""), std::string::npos) << json;
}

TEST_F(Interactions, UncheckedRimGivesSolidMarkers) {
  Draw();
  const QPoint p = PlanPixel("53394611");
  // A reach of six pixels has to include the rim of the default marker; the next assertion makes
  // sure of that before the rim is taken away.
  auto colours = PlotColoursAround(p, 6);
  ASSERT_NE(std::find(colours.begin(), colours.end(), kBlack), colours.end()) << "rim at first";
  Item("EditMarkItem")->trigger();
  Click("MarkRim1");
  EXPECT_FALSE(Form().legend.Row(1).Rim);
  Click("BtnReDraw");
  colours = PlotColoursAround(p, 6);
  EXPECT_EQ(std::find(colours.begin(), colours.end(), kBlack), colours.end());
  // Magenta must still be there, or the check for missing black would also pass on a sheet where
  // the marker had vanished altogether.
  EXPECT_NE(std::find(colours.begin(), colours.end(), kMagenta), colours.end());
  // A marker without a rim is stored as one whose pen has the colour of its fill, so the outline
  // is still drawn but cannot be told apart.
  EXPECT_EQ(State().MarkStyles[1].PenColor, State().MarkStyles[1].FillColor);
}

TEST_F(Interactions, TypedLegendTextIsReplacedByTheDataAtTheNextRun) {
  Draw();
  Item("EditMarkItem")->trigger();
  auto* text = Find<QLineEdit>("LegString1");
  EXPECT_EQ(text->text(), "東京駅周辺") << "the panel shows the data's texts";
  text->setFocus();
  text->selectAll();
  QTest::keyClicks(text, "typed");
  // Typing does reach the form, but the redraw reads the data again and its group names overwrite
  // the row, so typed text lasts only until then.
  EXPECT_EQ(Form().legend.Row(1).LegString, "typed");
  Click("BtnReDraw");
  EXPECT_EQ(text->text(), "東京駅周辺");
}

TEST_F(Interactions, LegendSwitchRedrawsWithoutTheLegend) {
  Draw();
  // Black also occurs in marker rims and the map's lines, so the test can only ask for fewer black
  // pixels afterwards, not for none.
  const int with_legend = CountOnPlot(kBlack);
  Item("ShowLegendItem")->trigger();
  EXPECT_FALSE(Item("ShowLegendItem")->isChecked());
  // The menu item and the check box stand for one setting and must agree whichever of them is
  // used. The item also redraws at once, without a button.
  EXPECT_FALSE(Find<QCheckBox>("ShowLegend")->isChecked());
  EXPECT_LT(CountOnPlot(kBlack), with_legend);
}

TEST_F(Interactions, TitleItemRedrawsTheWholeSheetWithTheTitlesMargin) {
  Draw();
  // The number is copied before the trigger, since State() will describe the new sheet afterwards.
  // Only the height may grow: panel 9 must still start with a width of 1240.
  const int height = State().SheetHeight;
  Item("ShowTitleItem")->trigger();
  EXPECT_TRUE(Item("ShowTitleItem")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("ShowTitle")->isChecked());
  EXPECT_GT(State().SheetHeight, height) << "the title's bottom margin";
  EXPECT_EQ(Panel(9), "1240×" + std::to_string(State().SheetHeight));
}

TEST_F(Interactions, FontCommandGivesTheSheetTheChosenFace) {
  Draw();
  ui_->font_answer = Font{"IPAGothic", 16};
  Item("SelectLegFont")->trigger();
  ASSERT_TRUE(ui_->messages.empty()) << ui_->messages.front();
  EXPECT_EQ(Form().sheet_font.name, "IPAGothic");
  EXPECT_EQ(State().FontSize, 16);
  EXPECT_EQ(Form().layers.CanvasP.font().name, "IPAGothic");
  // The settings beside the program are looked at only after quitting. The font goes to that file,
  // not to the z.ini the window was started with.
  Click("QuitBtn");
  const std::string ini = ReadAll(dir_ / "bin" / "zelkov_m.ini");
  EXPECT_NE(ini.find("FontName=IPAGothic"), std::string::npos) << ini;
  EXPECT_NE(ini.find("FontSize=16"), std::string::npos) << ini;
}

// ---- Mouse on the sheet ----

TEST_F(Interactions, ClickReadsThePositionInEveryView) {
  Draw();
  const MapState& s = State();
  // Keeps the height cases clear of rounding. At 5 px per hundred metres, 1234 m lies 1.7 px above
  // the 1200 m step and 50 m lies 2.5 px from either step, while rounding to a pixel shifts a
  // point by half a pixel at most.
  ASSERT_GT(s.ScaleZ * 100, 5) << "5 px or more per hundred metres";
  const int x = static_cast<int>(std::lround(LonToX(s, 139.7671)));
  const int y = static_cast<int>(std::lround(LatToY(s, 35.6812)));
  // The plan gives all eight digits. A side view knows one direction only, so the digits of the
  // other become stars, and the height follows in whole hundreds of metres: 1234 m reads .12 and
  // 50 m reads .00. A point outside the views clears the panel.
  const struct {
    QPoint at;
    const char* text;
  } cases[] = {
      {{x, y}, "53394611"},
      {{x, s.WEBase - static_cast<int>(std::lround(1234 * s.ScaleZ))}, "**39*6*1.12"},
      {{s.SNBase - static_cast<int>(std::lround(50 * s.ScaleZ)), y}, "53**4*1*.00"},
      {{3, 3}, ""},
  };
  for (const auto& c : cases) {
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, c.at);
    EXPECT_EQ(Panel(11), c.text) << c.at.x() << "," << c.at.y();
  }
  // The last case left the panel empty, so the code can only be back if this click was taken.
  QTest::mouseClick(View(), Qt::LeftButton, Qt::ControlModifier, QPoint(x, y));
  EXPECT_EQ(Panel(11), "53394611") << "control does not matter";
  // This point clears the panel on a left click, so the unchanged text shows that the right button
  // was ignored.
  QTest::mouseClick(View(), Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
  EXPECT_EQ(Panel(11), "53394611") << "a right click does nothing";
}

TEST_F(Interactions, ShiftPressMovesTheLegendThereAndRedraws) {
  Draw();
  Item("EditMarkItem")->trigger();
  // The spot must be white first, or the black found there after the press would prove nothing.
  ASSERT_EQ(Form().layers.CanvasP.Pixels().Pixel(300, 40), kWhite);
  // The left press alone moves the legend and redraws; the checks run before the release. With the
  // right button it is the other way round: the press is ignored and the release moves it.
  QTest::mousePress(View(), Qt::LeftButton, Qt::ShiftModifier, QPoint(300, 40));
  EXPECT_EQ(Find<QLineEdit>("EditLabelX")->text(), "300");
  EXPECT_EQ(Find<QLineEdit>("EditLabelY")->text(), "40");
  EXPECT_EQ(Form().layers.CanvasP.Pixels().Pixel(300, 40), kBlack) << "the frame's corner";
  EXPECT_EQ(Form().layers.CanvasP.Pixels().Pixel(25, 25), kWhite) << "gone from the old place";
  EXPECT_FALSE(Find("SettingBoard")->isVisible());
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::ShiftModifier, QPoint(300, 40));

  QTest::mousePress(View(), Qt::RightButton, Qt::ShiftModifier, QPoint(500, 60));
  EXPECT_EQ(Find<QLineEdit>("EditLabelX")->text(), "300") << "a right press does nothing";
  QTest::mouseRelease(View(), Qt::RightButton, Qt::ShiftModifier, QPoint(500, 60));
  EXPECT_EQ(Find<QLineEdit>("EditLabelX")->text(), "500") << "a shift-right release moves it";
  EXPECT_EQ(Form().layers.CanvasP.Pixels().Pixel(500, 60), kBlack);
}

// ---- File drop ----

TEST_F(Interactions, DropTakesOnlyAFirstFileEndingInDotGrd) {
  Draw();
  std::ofstream(dir_ / "more.grd") << "追加データ\n53394644\n";
  fs::copy_file(dir_ / "more.grd", dir_ / "more.GRD");
  fs::copy_file(dir_ / "more.grd", dir_ / "more");
  const std::vector<std::string> lines = Form().editor.Lines.ToVector();
  for (const char* name : {"more.GRD", "more"}) {
    Drop({dir_ / name});
    EXPECT_EQ(Form().editor.Lines, lines) << name;
    EXPECT_EQ(State().PlotCount, 3) << name;
    EXPECT_EQ(Find<QLineEdit>("EditGrdFile")->text(), ToQString((dir_ / "points.grd").string()));
  }
  EXPECT_TRUE(ui_->messages.empty());
  Drop({dir_ / "more.grd", dir_ / "points.grd"});
  ASSERT_TRUE(ui_->messages.empty()) << ui_->messages.front();
  EXPECT_EQ(State().PlotCount, 1);
  EXPECT_EQ(Panel(3), "1");
  EXPECT_EQ(Panel(1), "more.grd");
  EXPECT_EQ(Find<QLineEdit>("EditGrdFile")->text(), ToQString((dir_ / "more.grd").string()));
  EXPECT_EQ(Editor()->TextBox()->toPlainText(), "追加データ\n53394644\n");
}

// ---- Data editor ----

TEST_F(Interactions, EditorWindowShowsNearTheTopWithItsTools) {
  DataEditorWindow* editor = Editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(editor->isVisible());
  Item("EdDataItem")->trigger();
  EXPECT_TRUE(editor->isVisible());
  EXPECT_FALSE(editor->isModal());
  EXPECT_EQ(editor->windowTitle(), "Form2");
  EXPECT_EQ(editor->size(), QSize(394, 522));
  EXPECT_EQ(editor->frameGeometry().top(), editor->screen()->geometry().top() + 6);
  const std::pair<const char*, const char*> buttons[] = {
      {"BtnClear", "new"},     {"BtnEdCut", "cut"},        {"BtnEdCopy", "copy"},
      {"BtnEdPaste", "paste"}, {"BtnReDrawMap", "redraw"}, {"BtnEdSave", "save"},
      {"BtnEdExit", "exit"}};
  const char* hints[] = {"白紙化する", "文字列削除",   "文字列複写",      "文字列貼付",
                         "再描画",     "データを保存", "エディタを閉じる"};
  for (std::size_t i = 0; i < std::size(buttons); ++i) {
    QToolButton* b = EditorButton(buttons[i].first);
    EXPECT_EQ(b->text(), buttons[i].second);
    EXPECT_EQ(b->toolTip(), hints[i]);
    EXPECT_EQ(b->height(), 23);
  }
  QPlainTextEdit* memo = editor->TextBox();
  EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_TRUE(editor->Box()->LineBar()->isVisible()) << "the bar over all the lines";
  EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(memo->font().pixelSize(), 13);
  EXPECT_TRUE(memo->font().family().contains("Mincho") || memo->font().family().contains("明朝"))
      << FromQString(memo->font().family());
  EXPECT_EQ(editor->StatusText(0), "NoData");

  EditorButton("BtnEdExit")->click();
  EXPECT_FALSE(editor->isVisible());
  Item("EdDataItem")->trigger();
  editor->close();
  EXPECT_FALSE(editor->isVisible());
  EXPECT_TRUE(window_->isVisible()) << "closing the editor ends nothing";
}

TEST_F(Interactions, EditorShowsTheDrawnFileAndTypingReachesTheModel) {
  Draw();
  QPlainTextEdit* memo = Editor()->TextBox();
  EXPECT_EQ(memo->toPlainText(), "東京駅周辺\n53394611\n53394622\n第二群データ\n53394633\n");
  QTextCursor caret = memo->textCursor();
  caret.movePosition(QTextCursor::End);
  // textCursor returns a copy, so moving it does nothing until it is set back on the text box.
  memo->setTextCursor(caret);
  memo->setFocus();
  QTest::keyClicks(memo, "53394644");
  EXPECT_EQ(Form().editor.Lines.back(), "53394644");
  EXPECT_EQ(Form().editor.Lines.size(), 6u);
  EXPECT_EQ(Editor()->StatusText(0), "5");
  EXPECT_EQ(Editor()->StatusText(1), "8");

  caret.movePosition(QTextCursor::Start);
  memo->setTextCursor(caret);
  EXPECT_EQ(Editor()->StatusText(0), "0");
  EXPECT_EQ(Editor()->StatusText(1), "0");

  EditorButton("BtnReDrawMap")->click();
  ASSERT_TRUE(ui_->messages.empty()) << ui_->messages.front();
  // Three points from the file and the one typed. The panel names memo.grd because the plot came
  // from the editor's text and not from a file.
  EXPECT_EQ(State().PlotCount, 4) << "the edited text is plotted";
  EXPECT_EQ(Panel(1), "memo.grd");
  EXPECT_TRUE(memo->toPlainText().endsWith("\n53394644")) << "the text stays as typed";
}

// Two million lines: the box holds a few thousand of them, its bar runs over
// all, and an edit changes only its own line in the model. The file is
// dropped on the editor, after typed text was asked about.
TEST_F(Interactions, ALargeFileDroppedOnTheEditorIsHeldInPartAndEditedByLine) {
  constexpr std::size_t kLines = 2'000'000;
  {
    std::ofstream out(dir_ / "large.grd", std::ios::binary);
    out << "大きな群\n";
    for (std::size_t i = 1; i < kLines; ++i) out << (i % 1000 == 0 ? "53394611\n" : "; 5339\n");
  }
  Draw();
  Item("EdDataItem")->trigger();
  EditorTextBox* box = Editor()->Box();
  box->setFocus();
  QTest::keyClicks(box, "typed");
  ui_->answers = {Answer::kNo};
  Drop({dir_ / "large.grd"}, box->viewport());
  ASSERT_TRUE(ui_->messages.empty()) << ui_->messages.front();
  EXPECT_EQ(ui_->questions, std::vector<std::string>{kUnsavedDataQuestion});
  ASSERT_EQ(Form().editor.Lines.size(), kLines);
  EXPECT_EQ(State().PlotCount, 1999);
  EXPECT_EQ(Panel(1), "large.grd");
  EXPECT_LE(box->document()->blockCount(), static_cast<int>(EditorTextBox::kHeldLines));
  EXPECT_EQ(box->document()->firstBlock().text(), "大きな群") << "the name was not typed in";
  QScrollBar* bar = box->LineBar();
  EXPECT_GT(bar->maximum(), static_cast<int>(kLines) - 100);

  bar->setValue(1'000'000);
  EXPECT_EQ(box->FirstHeldLine() + box->verticalScrollBar()->value(), 1'000'000u);
  EXPECT_EQ(box->cursorForPosition(QPoint(1, 1)).block().text(), "53394611");

  QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(box->CaretLine(), kLines) << "the empty line after the last line end";
  QTest::keyClick(box, Qt::Key_Up);
  QTest::keyClick(box, Qt::Key_End);
  QTest::keyClicks(box, "0");
  EXPECT_EQ(Form().editor.Lines.back(), "; 53390");
  EXPECT_EQ(Form().editor.Lines[kLines - 2], "; 5339");
  EXPECT_EQ(Form().editor.Lines.size(), kLines);
  EXPECT_EQ(Editor()->StatusText(0), QString::number(kLines - 1));
  // Backspace at the first line the box holds joins it to the line before,
  // which the box does not hold yet.
  const std::size_t joined = box->FirstHeldLine();
  ASSERT_GT(joined, 0u);
  QTextCursor first(box->document());
  box->setTextCursor(first);
  QTest::keyClick(box, Qt::Key_Backspace);
  EXPECT_EQ(Form().editor.Lines.size(), kLines - 1);
  EXPECT_EQ(box->CaretLine(), joined - 1);
  EXPECT_EQ(Form().editor.Lines[joined - 1],
            std::string(joined % 1000 == 1 ? "53394611" : "; 5339") +
                (joined % 1000 == 0 ? "53394611" : "; 5339"));

  QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(box->CaretLine(), 0u);
  EXPECT_EQ(box->verticalScrollBar()->value(), 0);
  EXPECT_TRUE(Form().editor.Modified);

  // Select all takes the lines the box does not hold too.
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text().count('\n'), static_cast<qsizetype>(kLines - 1));
  QTest::keyClick(box, Qt::Key_Delete);
  EXPECT_TRUE(Form().editor.Lines.empty());
  EXPECT_TRUE(box->toPlainText().isEmpty());
}

TEST_F(Interactions, CopyTakesTheWholeTextAndCutOnlyTheSelection) {
  Draw();
  QPlainTextEdit* memo = Editor()->TextBox();
  const QString whole = memo->toPlainText();
  QTextCursor caret = memo->textCursor();
  caret.setPosition(0);
  caret.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);  // "東京駅周辺"
  memo->setTextCursor(caret);
  EditorButton("BtnEdCopy")->click();
  // The editor uses the application's real clipboard, whereas the plotting and picture commands
  // below go through the scripted one in ui_.
  EXPECT_EQ(QApplication::clipboard()->text(), whole);
  EXPECT_EQ(memo->toPlainText(), whole) << "copy changes nothing";

  caret.setPosition(0);
  caret.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
  memo->setTextCursor(caret);
  EditorButton("BtnEdCut")->click();
  EXPECT_EQ(QApplication::clipboard()->text(), "東京駅周辺");
  // The group's name is five characters long, so what is left begins with its line break. That is
  // why the model's first line is empty and not gone.
  EXPECT_EQ(memo->toPlainText(), whole.mid(5));
  EXPECT_EQ(Form().editor.Lines.front(), "") << "the model follows";

  caret.movePosition(QTextCursor::End);
  memo->setTextCursor(caret);
  EditorButton("BtnEdPaste")->click();
  EXPECT_TRUE(memo->toPlainText().endsWith("東京駅周辺"));
  EditorButton("BtnClear")->click();
  EXPECT_TRUE(memo->toPlainText().isEmpty());
  EXPECT_TRUE(Form().editor.Lines.empty());
  EXPECT_EQ(State().PlotCount, 3) << "none of these plots anything";
}

TEST_F(Interactions, EditorSaveWritesTheText) {
  Draw();
  const fs::path out = dir_ / "edited.grd";
  ui_->save_answers.push_back(out.string());
  EditorButton("BtnEdSave")->click();
  ASSERT_EQ(ui_->save_requests.size(), 1u);
  EXPECT_EQ(ui_->save_requests[0].filter_index, 5);
  // The dialog proposes a fixed name, not that of the file being edited.
  EXPECT_EQ(ui_->save_requests[0].file_name, "noname.grd");
  EXPECT_EQ(ReadAll(out), ReadAll(dir_ / "points.grd"));
  // Saving elsewhere does not change which data file the drawing belongs to.
  EXPECT_EQ(State().GrdFileName, (dir_ / "points.grd").string());
}

TEST_F(Interactions, ReadingADataFileFillsTheEditor) {
  Draw();
  std::ofstream(dir_ / "more.grd") << "追加データ\n53394644\n";
  // Queued before the trigger, because the command asks for the file while it runs.
  ui_->open_answers.push_back((dir_ / "more.grd").string());
  Item("NewPlotItem")->trigger();
  ASSERT_TRUE(ui_->messages.empty()) << ui_->messages.front();
  EXPECT_EQ(Editor()->TextBox()->toPlainText(), "追加データ\n53394644\n");
  // The new file replaces the points already there: 1, not 3 and 1 more.
  EXPECT_EQ(State().PlotCount, 1);
  // The map's title is the one from the settings followed by the data file's name without its
  // extension.
  EXPECT_EQ(Find<QLineEdit>("EditMapTitle")->text(), "テスト図more");
}

// ---- Clipboard ----

TEST_F(Interactions, ClipboardPointsAreBlackCirclesAndLeaveTheCount) {
  Draw();
  const QPoint p = PlanPixel("53394644");
  // Asserted white beforehand, so the black found at the same pixels afterwards can only be the
  // new point.
  for (Color c : PlotColoursAround(p, 1)) ASSERT_EQ(c, kWhite);
  // The heading and the empty line plot nothing; only the code in the middle becomes a circle. It
  // is left out of the count, which stays at the file's 3.
  ui_->clipboard_text = "見出し行\n53394644\n\n";
  Item("PlotClipBoard")->trigger();
  ASSERT_TRUE(ui_->messages.empty()) << ui_->messages.front();
  for (Color c : PlotColoursAround(p, 1)) EXPECT_EQ(c, kBlack);
  EXPECT_EQ(State().PlotCount, 3);
  EXPECT_EQ(Panel(3), "3");
}

TEST_F(Interactions, ClipboardPictureIsTheWholeSheet) {
  Draw();
  Item("CopyEMFItem")->trigger();
  EXPECT_EQ(ui_->clipboard_picture.Width(), State().SheetWidth);
  EXPECT_EQ(ui_->clipboard_picture.Height(), State().SheetHeight);
  // The same sheet is offered as SVG beside the picture.
  EXPECT_EQ(ui_->clipboard_svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(ui_->clipboard_svg.find("<g id=\"plot-layer\""), std::string::npos);
}

// ---- Background picture ----

TEST_F(Interactions, PngBackgroundLiesUnderTheRedrawnBaseMap) {
  Draw();
  const MapState& s = State();
  // A copy of the whole layer, since the base map is redrawn in place and the frame is compared
  // with its earlier pixels below.
  const Raster before = Form().layers.CanvasM.Pixels();
  const fs::path png = dir_ / "bg.png";
  WritePng(Raster(s.SheetWidth, s.SheetHeight, kGreen), png.string());
  ui_->open_answers.push_back(png.string());
  Item("LoadBaseMapItem")->trigger();
  ASSERT_TRUE(ui_->messages.empty()) << ui_->messages.front();
  ASSERT_EQ(ui_->open_requests.size(), 1u);
  EXPECT_EQ(ui_->open_requests[0].filter_index, 5);
  // The name box suggests bitmaps, yet the PNG is accepted all the same.
  EXPECT_EQ(ui_->open_requests[0].file_name, "*.bmp");
  EXPECT_EQ(ui_->open_requests[0].initial_folder, dir_.string() + "/");
  const Raster& m = Form().layers.CanvasM.Pixels();
  EXPECT_EQ(m.Width(), s.SheetWidth);
  EXPECT_EQ(m.Pixel(s.MapLeft + 5, s.MapTop + 5), kGreen) << "inside the map";
  // Five pixels further in the picture shows, but on the map's left edge the old pixel is back:
  // the lines are drawn after the background.
  EXPECT_EQ(m.Pixel(s.MapLeft, s.MapTop + 5), before.Pixel(s.MapLeft, s.MapTop + 5))
      << "the frame over it";
  EXPECT_EQ(FromQColor(View()->Picture().pixelColor(s.MapLeft + 5, s.MapTop + 5)), kGreen);
  EXPECT_EQ(State().PlotCount, 3) << "the points stay";

  const fs::path junk = dir_ / "junk.bmp";
  std::ofstream(junk) << "no picture";
  ui_->open_answers.push_back(junk.string());
  Item("LoadBaseMapItem")->trigger();
  // The unreadable file gives one message that names it, and the picture loaded before stays in
  // place.
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_NE(ui_->messages[0].find("junk.bmp"), std::string::npos) << ui_->messages[0];
  EXPECT_EQ(Form().layers.CanvasM.Pixels().Pixel(s.MapLeft + 5, s.MapTop + 5), kGreen);
}

// ---- Zoom, keys, questions ----

TEST_F(Interactions, ReadOutAndLegendMovesUseSheetPixelsAtEveryZoom) {
  Draw();
  const MapState& s = State();
  const QPoint tokyo(static_cast<int>(std::lround(LonToX(s, 139.7671))),
                     static_cast<int>(std::lround(LatToY(s, 35.6812))));
  const QSize sheet(s.SheetWidth, s.SheetHeight);
  // The factors are compared exactly, so even 1/3 must be kept as given and not rounded to a
  // percentage.
  for (const double zoom : {0.125, 0.25, 1.0 / 3, 0.5, 0.75, 1.0, 1.5, 2.0, 4.0}) {
    window_->ZoomTo(zoom);
    ASSERT_EQ(View()->Zoom(), zoom);
    // Sizes are rounded up so that no part of the sheet is cut off: a width of 1240 at 1/3 is
    // 413.3 and becomes 414.
    EXPECT_EQ(View()->size(), QSize(static_cast<int>(std::ceil(sheet.width() * zoom)),
                                    static_cast<int>(std::ceil(sheet.height() * zoom))))
        << zoom;
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, View()->ViewPointOf(tokyo));
    EXPECT_EQ(Panel(11), "53394611") << "zoom " << zoom;
    // Below 1 a screen pixel covers several sheet pixels: the one hit is at
    // most that far from the one aimed at, and the legend goes exactly there.
    const QPoint aim(300, 40);
    const QPoint click = View()->ViewPointOf(aim);
    const QPoint hit = View()->SheetPixelAt(click);
    // At 0.125 the hit may be 8 sheet pixels off, at 0.75 it may be 2, since 1.33 is rounded up.
    // From 1 upwards a sheet pixel has at least one screen pixel of its own and must be hit
    // exactly.
    const int spread = zoom < 1 ? static_cast<int>(std::ceil(1 / zoom)) : 0;
    EXPECT_LE(std::abs(hit.x() - aim.x()), spread) << zoom;
    EXPECT_LE(std::abs(hit.y() - aim.y()), spread) << zoom;
    QTest::mousePress(View(), Qt::LeftButton, Qt::ShiftModifier, click);
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::ShiftModifier, click);
    EXPECT_EQ(FromQString(Find<QLineEdit>("EditLabelX")->text()), std::to_string(hit.x()))
        << "zoom " << zoom;
    EXPECT_EQ(FromQString(Find<QLineEdit>("EditLabelY")->text()), std::to_string(hit.y()))
        << "zoom " << zoom;
    EXPECT_EQ(View()->Zoom(), zoom) << "a redraw keeps the zoom";
  }
}

TEST_F(Interactions, ZoomCommandsStepFitAndReturnToPixels) {
  Draw();
  QScrollArea* area = window_->MapWindow();
  // Sets a known starting point, whatever zoom the drawing began with.
  Item("Zoom100Item")->trigger();
  EXPECT_EQ(View()->Zoom(), 1.0);
  Item("ZoomInItem")->trigger();
  EXPECT_EQ(View()->Zoom(), 1.5);
  Item("ZoomOutItem")->trigger();
  Item("ZoomOutItem")->trigger();
  // Two steps down from 1.5 pass through 1 and end at 0.75.
  EXPECT_EQ(View()->Zoom(), 0.75);
  Item("ZoomFitItem")->trigger();
  const QSize shown = View()->size();
  const QSize room = area->viewport()->size();
  EXPECT_TRUE(shown.width() <= room.width() && shown.height() <= room.height())
      << shown.width() << "x" << shown.height() << " in " << room.width() << "x" << room.height();
  // One side must reach the window's edge, with a pixel allowed for rounding; together with the
  // check above this rules out a fit that is too small.
  EXPECT_TRUE(shown.width() >= room.width() - 1 || shown.height() >= room.height() - 1)
      << "the sheet fills the window one way";
  EXPECT_EQ(Find<QLabel>("ZoomLabel")->text(),
            QStringLiteral("%1%").arg(std::lround(View()->Zoom() * 100)));
  // Twenty steps are more than the range has, so the last ones must leave the zoom exactly at its
  // limit.
  for (int i = 0; i < 20; ++i) Item("ZoomOutItem")->trigger();
  EXPECT_EQ(View()->Zoom(), MapView::kMinZoom);
  for (int i = 0; i < 20; ++i) Item("ZoomInItem")->trigger();
  EXPECT_EQ(View()->Zoom(), MapView::kMaxZoom);
}

TEST_F(Interactions, ControlWheelZoomsAboutTheMouseAndAPlainWheelScrolls) {
  Draw();
  window_->ZoomTo(1.0);
  const QPoint sheet_pixel(400, 500);
  const QPointF at = View()->ViewPointOf(sheet_pixel);
  // The global position is worked out at each call, because zooming and scrolling move the view
  // between them. The delta is in Qt's units, where 120 is one notch of the wheel.
  auto wheel = [&](Qt::KeyboardModifiers keys, int delta) {
    const QPointF global = View()->mapToGlobal(at);
    QWheelEvent event(at, global, QPoint(), QPoint(0, delta), Qt::NoButton, keys, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(View(), &event);
  };
  // Taken before zooming: this is the fixed spot in the window, and the same sheet pixel has to
  // lie under it afterwards, give or take one.
  const QPoint window_point = View()->mapTo(window_->MapWindow()->viewport(), at.toPoint());
  wheel(Qt::ControlModifier, 120);
  EXPECT_EQ(View()->Zoom(), 1.5);
  const QPoint now_under =
      View()->SheetPixelAt(View()->mapFrom(window_->MapWindow()->viewport(), window_point));
  EXPECT_LE(std::abs(now_under.x() - sheet_pixel.x()), 1);
  EXPECT_LE(std::abs(now_under.y() - sheet_pixel.y()), 1);
  wheel(Qt::ControlModifier, 60);
  EXPECT_EQ(View()->Zoom(), 1.5) << "half a notch waits for the other half";
  // Takes back the half notch still waiting. Left in, it would add up with the next turn to -180,
  // one whole notch, instead of the two that lead from 1.5 through 1 to 0.75.
  wheel(Qt::ControlModifier, -60);
  wheel(Qt::ControlModifier, -240);
  EXPECT_EQ(View()->Zoom(), 0.75);
  wheel(Qt::NoModifier, -120);
  EXPECT_EQ(View()->Zoom(), 0.75) << "without control the wheel only scrolls";
}

TEST_F(Interactions, EnterInABoardFieldDrawsTheSheet) {
  auto* edit = Find<QLineEdit>("EditGX2");
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, "139.80");
  QTest::keyClick(edit, Qt::Key_Return);
  ASSERT_TRUE(ui_->messages.empty()) << ui_->messages.front();
  // An exact comparison works here, as the typed text and the literal stand for the same nearest
  // double.
  EXPECT_EQ(State().GX2, 139.80);
  EXPECT_EQ(Panel(9).rfind("1240×", 0), 0u) << Panel(9);
  EXPECT_FALSE(Find("SettingBoard")->isVisible());
  // Brings the setting board back, so that the second key has something to hide. Qt has separate
  // codes for the main Return key and the keypad's Enter, hence the two tries.
  Item("AllReSetItem")->trigger();
  QTest::keyClick(Find<QLineEdit>("EditWLat"), Qt::Key_Enter);
  EXPECT_FALSE(Find("SettingBoard")->isVisible()) << "the keypad's Enter too";
}

// Text typed into the editor, then a command that would replace it.
TEST_F(Interactions, TypedDataIsAskedAboutBeforeARedrawReplacesIt) {
  Draw();
  const std::string file_text = ReadAll(dir_ / "points.grd");
  QPlainTextEdit* memo = Editor()->TextBox();
  struct Case {
    const char* item;  // the command that redraws
    Answer answer;
    bool replaced;
  };
  const Case cases[] = {
      {"ReDrawItem", Answer::kCancel, false},
      {"ReDrawItem", Answer::kNo, true},
      {"CombineMapItem", Answer::kCancel, false},
      {"CombineMapItem", Answer::kNo, true},
  };
  for (const Case& c : cases) {
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, "53394644");
    ASSERT_TRUE(Form().editor.Modified);
    // The list keeps growing over the test, so it is emptied each round for the count to mean this
    // command alone.
    ui_->questions.clear();
    ui_->answers = {c.answer};
    Item(c.item)->trigger();
    ASSERT_EQ(ui_->questions.size(), 1u) << c.item;
    EXPECT_EQ(ui_->questions[0], kUnsavedDataQuestion);
    EXPECT_EQ(memo->toPlainText().endsWith("53394644"), !c.replaced) << c.item;
    // Both ways end at 3: after cancel nothing is drawn, and after no the file is read again
    // without the typed code.
    EXPECT_EQ(State().PlotCount, 3) << "the file's points, still or again";
    // After a cancel the typed code is still there. The text and the flag are put back so that the
    // next round starts from the file's state and only its own typing raises the flag.
    if (!c.replaced) memo->setPlainText(ToQString(file_text));
    Form().editor.Modified = false;
  }
  // Yes saves through the editor's save dialog first.
  QTest::keyClicks(memo, "53394655");
  const fs::path kept = dir_ / "kept.grd";
  ui_->answers = {Answer::kYes};
  ui_->save_answers = {kept.string()};
  Click("DrawMapBtn");
  EXPECT_NE(ReadAll(kept).find("53394655"), std::string::npos);
  // The typed text went to the new file, but the drawing still reads points.grd, so the editor
  // returns to that file's text.
  EXPECT_EQ(memo->toPlainText(), ToQString(file_text));
  EXPECT_FALSE(Form().editor.Modified);
}

TEST_F(Interactions, ClosingAsksAboutTypedDataAndChangedSettings) {
  Draw();
  const fs::path ini = dir_ / "z.ini";
  const std::string ini_before = ReadAll(ini);
  QTest::keyClicks(Editor()->TextBox(), "53394644");
  Item("AllReSetItem")->trigger();
  auto* title = Find<QLineEdit>("EditTitle");
  title->setFocus();
  // Moves the cursor to the end without selecting, so the X is added to the title and does not
  // replace it.
  title->end(false);
  QTest::keyClicks(title, "X");
  ASSERT_EQ(Form().board.EditTitle, "テスト図X");

  // The data question comes first and the settings question second, and the answers are used in
  // that order.
  ui_->answers = {Answer::kNo, Answer::kCancel};
  EXPECT_FALSE(window_->close()) << "cancel at the settings question keeps the window";
  EXPECT_EQ(ui_->questions,
            (std::vector<std::string>{kUnsavedDataQuestion, kUnsavedSettingsQuestion}));
  EXPECT_TRUE(window_->isVisible());
  // No at the first question must not drop the flag while the second can still stop the closing;
  // otherwise the next attempt would lose the text without asking.
  EXPECT_TRUE(Form().editor.Modified) << "the edits still count as unsaved";
  EXPECT_EQ(ReadAll(ini), ini_before);

  ui_->questions.clear();
  ui_->answers = {Answer::kCancel};
  EXPECT_FALSE(window_->close());
  EXPECT_EQ(ui_->questions.size(), 1u) << "cancel at the data question asks nothing more";

  ui_->questions.clear();
  ui_->answers = {Answer::kNo, Answer::kYes};
  EXPECT_TRUE(window_->close());
  EXPECT_FALSE(window_->isVisible());
  EXPECT_NE(ReadAll(ini).find("Title=テスト図X"), std::string::npos) << "saved where read";
}

TEST_F(Interactions, ClosingWithoutChangesAsksNothingAndNoMeansNothingWritten) {
  const fs::path ini = dir_ / "z.ini";
  const std::string ini_before = ReadAll(ini);
  Draw();  // a drawing changes no setting
  EXPECT_TRUE(window_->close());
  EXPECT_TRUE(ui_->questions.empty());

  // Closing only hid the window, so the same one can be shown again for the second half.
  window_->show();
  Item("AllReSetItem")->trigger();
  Find<QCheckBox>("ShowTitle")->click();
  ui_->answers = {Answer::kNo};
  EXPECT_TRUE(window_->close());
  // Only the settings question comes, since the editor's text was not touched.
  EXPECT_EQ(ui_->questions.size(), 1u);
  EXPECT_EQ(ReadAll(ini), ini_before);
}

TEST_F(Interactions, MissingTerrainIsAskedForBehindAHiddenBoard) {
  auto* map_file = Find<QLineEdit>("EditMapFile");
  map_file->setFocus();
  map_file->selectAll();
  QTest::keyClicks(map_file, "nowhere.mdt");
  std::vector<bool> board_shown;
  // Runs while a dialog is up and notes whether the board could be seen at that moment, which
  // cannot be checked after the click has returned.
  ui_->on_dialog = [&] { board_shown.push_back(Find("SettingBoard")->isVisible()); };
  Click("DrawMapBtn");
  // Comparing the whole list also proves that exactly one dialog came up.
  EXPECT_EQ(board_shown, std::vector<bool>{false});
  ASSERT_EQ(ui_->open_requests.size(), 1u);
  EXPECT_EQ(ui_->open_requests[0].filter_index, kFilterMdt);
  EXPECT_EQ(ui_->open_requests[0].file_name, "") << "the name box keeps its last text";
}

TEST_F(Interactions, AFailedEditorRedrawLeavesPanelOneOnTheDataFile) {
  Draw();
  // The letter in the second line spoils the mesh code, so the redraw stops with one error.
  Editor()->TextBox()->setPlainText("群\n5339x611\n");
  EditorButton("BtnReDrawMap")->click();
  EXPECT_EQ(ui_->kinds, std::vector<MessageKind>{MessageKind::kError});
  // A redraw from the editor that succeeds puts memo.grd here, so the name may change only once
  // the text has been plotted.
  EXPECT_EQ(Panel(1), "points.grd");
}

}  // namespace
}  // namespace zelkov

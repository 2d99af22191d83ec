#include "gui/main_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/plot_commands.h"
#include "app/startup.h"
#include "cli/render_options.h"
#include "export/picture_export.h"
#include "gui/board_widgets.h"
#include "gui/core_texts.h"
#include "gui/data_editor_window.h"
#include "gui/map_view.h"
#include "gui/qt_convert.h"
#include "gui/qt_ui_services.h"
#include "gui/settings_board.h"
#include "support/scripted_ui.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

// Reads in binary so that picture bytes arrive unchanged. A file that cannot be opened gives an
// empty string, so a missing output shows up as a failed comparison in the caller, not as an
// exception.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The window started on a settings file of its own, with a tiny terrain and
// data file beside it. The sheet is the A6 three-view of 122-149 x 24-46
// without title: 1240 x 1221 pixels.
class Window : public testing::Test {
 protected:
  // The process id and the test's name keep parallel runs and neighbouring tests out of each
  // other's files. The test info is already set when this initializer runs, because gtest sets it
  // before it constructs the fixture.
  fs::path dir_ =
      fs::temp_directory_path() / ("zelkov_gui_" + std::to_string(::getpid()) + "_" +
                                   testing::UnitTest::GetInstance()->current_test_info()->name());
  // Not owned: it points into the window started last. It dangles once window_ is reset, until
  // Start sets it again.
  ScriptedUi* ui_ = nullptr;
  std::unique_ptr<MainWindow> window_;

  // Each stream is a temporary that closes at the end of its statement, so the files are complete
  // on disk before Start reads them.
  void SetUp() override {
    fs::create_directories(dir_ / "bin");
    std::ofstream(dir_ / "japan.mdt") << "*H-MAP\n0,0\n130.0,31.0\n135.0,34.0\n140.0,38.0\n*END\n";
    std::ofstream(dir_ / "points.grd") << "; test points\nテスト\n533945\n";
    // Later tests count on these values: coast width 2 becomes 1 after one toggle, line colour 255
    // reappears on the colour button, and sheet size 2 is the checked A6.
    std::ofstream(dir_ / "z.ini") << "[DataFile]\nTitle=テスト図\nMapFile=" +
                                         (dir_ / "japan.mdt").string() +
                                         "\nGrdFile=" + (dir_ / "points.grd").string() +
                                         "\n[Map]\nGY1=24\nGY2=46\nGX1=122\nGX2=149\n"
                                         "MapsType=3\nSheetSize=2\nGridSize=5\nMScale=2\n"
                                         "WithAdmin=1\nShowTitle=0\nWcoastL=2\n"
                                         "MapLineColor=255\n";
    // Only the folder bin exists; no program file is put there. The path matters because the
    // program's own settings file is expected beside it, as bin/zelkov_m.ini.
    Start(dir_ / "bin" / "zelkov_m");
  }
  // The window goes first, so that its folder still exists while it is being destroyed.
  void TearDown() override {
    window_.reset();
    fs::remove_all(dir_);
  }

  // May be called again within a test to act as the next program start. The new window is
  // constructed before the assignment destroys the old one, so a test that needs the old one gone
  // first must reset window_ itself.
  void Start(const fs::path& program) {
    auto ui = std::make_unique<ScriptedUi>();
    // The raw pointer has to be taken before the move below empties the unique_ptr.
    ui_ = ui.get();
    window_ = std::make_unique<MainWindow>(ProgramPaths{program.string(), "", ""}, std::move(ui));
    const std::vector<std::string> args = {(dir_ / "z.ini").string()};
    window_->Create(args);
    window_->show();
  }

  // Searches all descendants by object name and by type, so a widget of another class under the
  // right name counts as missing. A miss records a failure but does not stop the test: the caller
  // gets null and must assert on it before use if it wants to stop cleanly.
  template <typename W = QWidget>
  W* Find(const char* name) {
    W* w = window_->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QAction* Item(const char* name) { return Find<QAction>(name); }
  // The event goes straight to the named widget, at its centre. The target need not be visible:
  // the settings file test clicks a board button after the board has been hidden.
  void Click(const char* name) { QTest::mouseClick(Find(name), Qt::LeftButton); }
  // Clears an edit and types `text` into it, as an input method commits it.
  void Retype(const char* edit_name, const char* text) {
    // Selecting everything and pressing Delete leaves the edit empty, so an empty `text` simply
    // clears the field. The commit event then delivers the whole UTF-8 text at once, Japanese
    // included, which also lets a test offer more characters than the field accepts in a single
    // step.
    auto* edit = Find<QLineEdit>(edit_name);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8(text));
    QApplication::sendEvent(edit, &commit);
  }
  std::string Panel(int i) { return FromQString(window_->StatusPanelText(i)); }
  // The reference belongs to the current window, so do not keep it across a reset or another
  // Start.
  MainForm& Form() { return window_->Form(); }
};

// Checks the state before any drawing: the sheet still has its initial width of 1000, not the 1240
// a drawing gives it. The map title joins the base title from the settings with the data file's
// name without its ending: テスト図 and points.grd give テスト図points.
TEST_F(Window, StartShowsTheSettingsFileOnTheBoardAndMenus) {
  EXPECT_EQ(FromQString(window_->windowTitle()), kMainCaption);
  EXPECT_EQ(Find<QLineEdit>("EditTitle")->text(), "テスト図");
  EXPECT_EQ(Find<QLineEdit>("EditMapTitle")->text(), "テスト図points");
  EXPECT_EQ(Find<QLineEdit>("EditGX2")->text(), "149");
  EXPECT_EQ(Find<QLineEdit>("EditIniFile")->text(), "Zelkov_M.ini") << "form text at start";
  for (const char* on : {"CombineMap", "SheetSizeA6", "GScale5", "MScale2"}) {
    EXPECT_TRUE(Find<QRadioButton>(on)->isChecked()) << on;
  }
  for (const char* off : {"HorizonMap", "SheetSizeA5", "GScale10", "MScale1"}) {
    EXPECT_FALSE(Find<QRadioButton>(off)->isChecked()) << off;
  }
  EXPECT_TRUE(Find<QCheckBox>("WithAdmin")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("ShowTitle")->isChecked());
  auto* coast = Find<ColorCaptionButton>("MapColorBtn");
  EXPECT_EQ(coast->Caption(), "━━━");
  // The 255 is MapLineColor from the settings file.
  EXPECT_EQ(coast->FontColor(), 255u);
  for (const char* on :
       {"ShowA6SizeItem", "PlotSize5Item", "MScale2Item", "AdminLineItem", "CombineMapItem"}) {
    EXPECT_TRUE(Item(on)->isChecked()) << on;
  }
  EXPECT_FALSE(Item("ShowTitleItem")->isChecked());
  EXPECT_FALSE(Item("ShowA5SizeItem")->isChecked());

  QWidget* board = Find("SettingBoard");
  EXPECT_TRUE(board->isVisible());
  // Measured from the map view's viewport, so the height of the menu bar and the window's own
  // position do not enter into it.
  EXPECT_EQ(QRect(board->mapTo(window_->MapWindow()->viewport(), QPoint()), board->size()),
            QRect(34, 20, 510, 412));
  EXPECT_EQ(Find("StatusBar1")->height(), 21);
  EXPECT_EQ(Panel(9), "600ｘ800") << "nothing drawn yet";
  EXPECT_EQ(Form().layers.CanvasM.Width(), 1000);
}

// The limit holds for what the user enters, not for what the program sets: a long path must
// survive being shown and then edited by one character.
TEST_F(Window, EditsTakeAtMostTheirLengthButKeepLongerProgramTexts) {
  const std::pair<const char*, int> limits[] = {
      {"EditTitle", 80}, {"EditMapTitle", 80}, {"EditIniFile", 36}, {"EditMapFile", 36},
      {"EditGY1", 10},   {"EditGX2", 10},      {"EditWLat", 6},     {"EditGH2", 6},
      {"EditWEle", 6},   {"EditWidthMm", 6}};
  for (const auto& [name, limit] : limits) {
    EXPECT_EQ(Find<BoardEdit>(name)->MaxChars(), limit) << name;
  }
  // Fourteen characters are offered in one commit and the first ten are kept.
  Retype("EditGY1", "12345678901234");
  EXPECT_EQ(Form().board.EditGY1, "1234567890") << "a paste is cut to the limit";
  auto* gy1 = Find<QLineEdit>("EditGY1");
  // With the field full, a key in the middle must neither push out the last character nor move the
  // cursor.
  gy1->setCursorPosition(3);
  QTest::keyClicks(gy1, "9");
  EXPECT_EQ(Form().board.EditGY1, "1234567890") << "a full edit takes no more";
  EXPECT_EQ(gy1->cursorPosition(), 3);
  // The terrain path from the settings file is longer than 36 characters.
  auto* map_file = Find<QLineEdit>("EditMapFile");
  // Guards the premise: with a path of 36 characters or fewer, the steps below would prove nothing
  // about longer texts.
  ASSERT_GT(Form().board.EditMapFile.size(), 36u);
  EXPECT_EQ(FromQString(map_file->text()), Form().board.EditMapFile);
  map_file->end(false);
  QTest::keyClick(map_file, Qt::Key_Backspace);
  // Backspace takes off just the last character, japan.mdt to japan.md. Cutting the text back to
  // the limit on the first edit would lose most of the path's end.
  EXPECT_EQ(Form().board.EditMapFile, (dir_ / "japan.md").string());
}

// A change to either source renews the map title. From other/Sample.grd only Sample is used,
// without folder or ending, and the file need not exist, since nothing is read until a drawing.
TEST_F(Window, TypingTheBaseTitleRenewsTheMapTitle) {
  Retype("EditTitle", "分布");
  EXPECT_EQ(Form().board.EditTitle, "分布");
  EXPECT_EQ(Find<QLineEdit>("EditMapTitle")->text(), "分布points");
  Retype("EditGrdFile", "other/Sample.grd");
  EXPECT_EQ(Find<QLineEdit>("EditMapTitle")->text(), "分布Sample");
}

TEST_F(Window, DrawingLaysOutTheSheetAndShowsIt) {
  Click("DrawMapBtn");
  // The streamed text is evaluated only if the assertion fails, so front() is never called on an
  // empty list.
  ASSERT_TRUE(ui_->messages.empty()) << ui_->messages.front();
  EXPECT_TRUE(ui_->open_requests.empty()) << "both files exist";
  EXPECT_EQ(Form().layers.CanvasM.Width(), 1240);
  EXPECT_EQ(Form().layers.CanvasM.Height(), 1221);
  EXPECT_EQ(Form().layers.CanvasP.Width(), 1240);
  EXPECT_EQ(Panel(9), "1240×1221");
  EXPECT_EQ(Panel(1), "points.grd");
  EXPECT_EQ(Panel(5), "japan.mdt");
  EXPECT_EQ(Panel(7), "5km mesh");
  EXPECT_EQ(Panel(3), std::to_string(Form().state.PlotCount));
  EXPECT_FALSE(Find("SettingBoard")->isVisible());
  // The busy state has to be back at zero when a command ends; the error test below expects the
  // same after a failed drawing.
  EXPECT_EQ(ui_->busy_depth, 0);

  auto* view = Find<MapView>("CanvasP");
  EXPECT_EQ(view->size(), QSize(1240, 1221));
  // Merges the layers afresh and compares the result with what the view shows, at the sheet's
  // first and last pixels and at two corners of the map frame. The last pixel is (1239, 1220)
  // because the sheet is 1240 x 1221.
  const Raster merged = MergeLayers(Form().layers);
  const MapState& s = Form().state;
  for (const QPoint p : {QPoint(0, 0), QPoint(s.MapLeft, s.MapTop), QPoint(s.MapRight, s.MapBottom),
                         QPoint(1239, 1220)}) {
    EXPECT_EQ(FromQColor(view->Picture().pixelColor(p)), merged.Pixel(p.x(), p.y()))
        << p.x() << "," << p.y();
  }
}

// The choice reaches the model at once but the menus only at the next drawing. A4 is twice as wide
// as A6, so the sheet grows from 1240 to 2480 pixels.
TEST_F(Window, SheetSizeChosenOnTheBoardChecksItsMenuItem) {
  Click("SheetSizeA4");
  EXPECT_TRUE(Form().board.SheetSize.IsChecked(4));
  EXPECT_FALSE(Item("ShowA4SizeItem")->isChecked()) << "menus follow at the drawing";
  Click("DrawMapBtn");
  EXPECT_TRUE(Item("ShowA4SizeItem")->isChecked());
  EXPECT_FALSE(Item("ShowA6SizeItem")->isChecked());
  EXPECT_EQ(Form().layers.CanvasM.Width(), 2480);
}

TEST_F(Window, DivisionLineItemRedrawsWithABoundEditedMeanwhile) {
  Click("DrawMapBtn");
  const std::string first = Panel(9);
  Item("AllReSetItem")->trigger();
  QWidget* board = Find("SettingBoard");
  EXPECT_TRUE(board->isVisible());
  // Reopened from the menu, the board stands at (60, 50), not at the (34, 20) it has at the start.
  EXPECT_EQ(board->mapTo(window_->MapWindow()->viewport(), QPoint()), QPoint(60, 50));
  // A region: third-order lines over the whole country would lie more than
  // one a pixel and are refused.
  Retype("EditGX1", "138");
  Retype("EditGX2", "140");
  Retype("EditGY1", "34");
  Retype("EditGY2", "37");
  Item("MScale3Item")->trigger();
  ASSERT_TRUE(ui_->messages.empty()) << ui_->messages.front();
  // The typed bounds were never confirmed with the draw button. Choosing the menu item must read
  // them from the board before it redraws.
  EXPECT_EQ(Form().state.GX2, 140.0);
  EXPECT_EQ(Form().state.MScale, 3);
  EXPECT_TRUE(Item("MScale3Item")->isChecked());
  EXPECT_FALSE(Item("MScale2Item")->isChecked());
  EXPECT_TRUE(Find<QRadioButton>("MScale3")->isChecked());
  EXPECT_NE(Panel(9), first) << "a narrower span gives another height";
  EXPECT_FALSE(board->isVisible());

  // The checked item clicked again stays checked.
  Item("MScale3Item")->trigger();
  EXPECT_TRUE(Item("MScale3Item")->isChecked());
  EXPECT_EQ(Form().state.MScale, 3);
}

TEST_F(Window, WidthToggleClickedTwiceRestoresCaptionAndWidth) {
  const struct {
    const char* label;
    const char* button;
    // A pointer to member lets one loop read a different width field for each row.
    int MapState::*width;
  } rows[] = {{"WCoastLine", "MapColorBtn", &MapState::WcoastL},
              {"WAdminLine", "SubColorBtn", &MapState::WadminL},
              {"WMeshLine", "MshColorBtn", &MapState::WmeshL}};
  for (const auto& row : rows) {
    auto* button = Find<ColorCaptionButton>(row.button);
    const QString caption = button->Caption();
    const int width = Form().state.*row.width;
    Click(row.label);
    // The widths are 1 and 2, so 3 - width names the other one: 2 gives 1, and 1 gives 2. A third
    // width would break this arithmetic.
    EXPECT_EQ(Form().state.*row.width, 3 - width) << row.label;
    EXPECT_NE(button->Caption(), caption) << row.label;
    Click(row.label);
    EXPECT_EQ(Form().state.*row.width, width) << row.label;
    EXPECT_EQ(button->Caption(), caption) << row.label;
  }
}

TEST_F(Window, ColourButtonTakesTheChosenColour) {
  // The answer must be in place before the click, because the colour is asked for while the click
  // is handled. Pure green has the same value whether red or blue comes first, so the check does
  // not depend on the channel order.
  ui_->color_answer = 0x00FF00;
  Click("MshColorBtn");
  EXPECT_EQ(Find<ColorCaptionButton>("MshColorBtn")->FontColor(), 0x00FF00u);
  EXPECT_EQ(Form().state.MshLineColor, 0x00FF00u);
}

// The message has to quote the text that could not be read, and the board stays open so that it
// can be corrected. The count is still 1 after the second drawing, which shows that this one
// raised no message.
TEST_F(Window, AnErrorIsShownAndTheNextCommandWorks) {
  Retype("EditGY1", "south");
  Click("DrawMapBtn");
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_NE(ui_->messages[0].find("south"), std::string::npos) << ui_->messages[0];
  EXPECT_EQ(ui_->busy_depth, 0);
  EXPECT_TRUE(Find("SettingBoard")->isVisible());
  Retype("EditGY1", "24");
  Click("DrawMapBtn");
  EXPECT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(Panel(9), "1240×1221");
}

TEST_F(Window, BrowsingForASettingsFileReadsItOntoTheBoard) {
  // Hides the board first, so that finding it visible at the end proves that reading the file
  // brought it back.
  Click("BtnSettingCancel");
  const fs::path other = dir_ / "other.ini";
  std::ofstream(other) << "[DataFile]\nTitle=別の図\n[Map]\nSheetSize=4\n";
  ui_->open_answers.push_back(other.string());
  Click("BtnGetIniFile");
  ASSERT_EQ(ui_->open_requests.size(), 1u);
  EXPECT_EQ(ui_->open_requests[0].filter_index, kFilterIni);
  EXPECT_EQ(ui_->open_requests[0].initial_folder, (dir_ / "bin").string() + "/");
  EXPECT_EQ(Find<QLineEdit>("EditIniFile")->text(), ToQString(other.string()));
  EXPECT_EQ(Find<QLineEdit>("EditTitle")->text(), "別の図");
  EXPECT_TRUE(Find<QRadioButton>("SheetSizeA4")->isChecked());
  // Here the menu follows at once, without a drawing, unlike a size chosen with the board's radio
  // buttons.
  EXPECT_TRUE(Item("ShowA4SizeItem")->isChecked());
  QWidget* board = Find("SettingBoard");
  EXPECT_TRUE(board->isVisible());
  EXPECT_EQ(board->mapTo(window_->MapWindow()->viewport(), QPoint()), QPoint(60, 50));
}

TEST_F(Window, CancellingTheBoardHidesIt) {
  Click("BtnSettingCancel");
  EXPECT_FALSE(Find("SettingBoard")->isVisible());
  // The widget and the model keep separate visibility flags, and both must change.
  EXPECT_FALSE(Form().board.Visible);
}

TEST_F(Window, QuitWritesTheProgramsSettingsFileAndCloses) {
  Retype("EditTitle", "終了前");
  Click("QuitBtn");
  // The file written is named after the program and lies in its folder; it is not the z.ini given
  // at the start.
  const fs::path own = dir_ / "bin" / "zelkov_m.ini";
  ASSERT_TRUE(fs::exists(own));
  EXPECT_NE(ReadAll(own).find("Title=終了前"), std::string::npos);
  EXPECT_FALSE(window_->isVisible());
}

TEST_F(Window, QuitThatCannotWriteShowsWhyAndStaysOpen) {
  // A program folder that does not exist sends the settings to the config
  // folder, which here lies under a plain file.
  std::ofstream(dir_ / "plain");
  // The value is copied because setenv may invalidate the pointer getenv returned. Afterwards
  // `old` serves only to tell a variable that was unset from one that was set but empty.
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string kept = old ? old : "";
  ::setenv("XDG_CONFIG_HOME", (dir_ / "plain").c_str(), 1);
  // The variable is changed and the first window destroyed before the second start, so that the
  // new window runs entirely under the changed environment.
  window_.reset();
  Start(dir_ / "nowhere" / "zelkov_m");
  Item("MenuQuitItem")->trigger();
  // Restored before the assertions, because a failing ASSERT returns from the test at once and
  // would leave the changed variable to the tests that follow.
  if (old)
    ::setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_NE(ui_->messages[0].find("書き込めません"), std::string::npos) << ui_->messages[0];
  EXPECT_TRUE(window_->isVisible());
}

// In contrast to quitting, which writes the settings file, a plain close with nothing changed must
// leave none behind.
TEST_F(Window, TitleBarCloseWritesNothing) {
  window_->close();
  EXPECT_FALSE(fs::exists(dir_ / "bin" / "zelkov_m.ini"));
}

TEST_F(Window, PngSaveProposesTheDataFileName) {
  Click("DrawMapBtn");
  const fs::path out = dir_ / "sheet.png";
  ui_->save_answers.push_back(out.string());
  Item("SaveToPNGItem")->trigger();
  ASSERT_EQ(ui_->save_requests.size(), 1u);
  EXPECT_EQ(ui_->save_requests[0].filter_index, 3);
  // The proposal is the data file's own path with its ending replaced, points.grd to points.png in
  // the same folder. The scripted answer names another file, so the existence check shows that the
  // answer was followed.
  EXPECT_EQ(ui_->save_requests[0].file_name, (dir_ / "points.png").string());
  EXPECT_TRUE(fs::exists(out));
}

TEST_F(Window, ThePrintedWidthTypedOnTheBoardIsTheResolutionTheSavedSheetSays) {
  // The PNG's pHYs chunk: pixels per metre, the same both ways.
  const auto per_metre = [](const fs::path& png) {
    const std::string b = ReadAll(png);
    const std::size_t at = b.find("pHYs");
    // Four bytes of value must follow the four letters of the chunk name. A file without the
    // chunk, or cut off inside it, gives 0, which matches neither expected number.
    if (at == std::string::npos || at + 8 > b.size()) return 0u;
    unsigned v = 0;
    // The number is stored with its highest byte first. The cast to unsigned char keeps bytes
    // above 127 from turning negative and spoiling the bits already gathered.
    for (std::size_t i = at + 4; i < at + 8; ++i) v = v << 8 | static_cast<unsigned char>(b[i]);
    return v;
  };
  // With no width typed the sheet says 300 dots per inch: 300 / 0.0254 is 11811 per metre. With 85
  // mm it is 1240 / 0.085, about 14588. The first pair spells out its type so that the list's
  // element type can be deduced; the second takes it over.
  for (const auto& [typed, expected] : {std::pair{"", 11811u}, {"85", 14588u}}) {
    Retype("EditWidthMm", typed);
    EXPECT_EQ(Form().board.EditWidthMm, typed);
    Click("DrawMapBtn");
    const fs::path out = dir_ / "sheet.png";
    ui_->save_answers.push_back(out.string());
    Item("SaveToPNGItem")->trigger();
    EXPECT_EQ(per_metre(out), expected) << "1240 px over " << typed << " mm";
  }
}

TEST_F(Window, VectorSavesUseTheirDialogEntriesAndTheDataFileName) {
  Click("DrawMapBtn");
  const struct {
    const char* item;
    int entry;
    const char* ext;
    const char* starts_with;
  } cases[] = {{"SaveToPDFItem", 7, ".pdf", "%PDF-"}, {"SaveToSVGItem", 8, ".svg", "<?xml"}};
  for (const auto& c : cases) {
    // Forgets the previous round's request, so that the count of 1 and the index 0 below speak of
    // this format alone.
    ui_->save_requests.clear();
    const fs::path out = dir_ / (std::string("sheet") + c.ext);
    ui_->save_answers.push_back(out.string());
    Item(c.item)->trigger();
    ASSERT_EQ(ui_->save_requests.size(), 1u) << c.item;
    EXPECT_EQ(ui_->save_requests[0].filter_index, c.entry) << c.item;
    EXPECT_EQ(ui_->save_requests[0].file_name, (dir_ / (std::string("points") + c.ext)).string());
    std::ifstream in(out, std::ios::binary);
    // Filled with zero bytes beforehand, so a missing or shorter file leaves zeros in place and
    // fails the comparison.
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, c.starts_with) << c.item;
  }
}

// How each format's files start, to tell that a save wrote that format.
std::string_view MagicOf(PictureFormat format) {
  switch (format) {
    case PictureFormat::kPng:
      return "\x89PNG";
    case PictureFormat::kEmf:
      // The length is given because a view built from the literal alone ends at the first zero
      // byte and would compare one byte instead of four.
      return std::string_view("\x01\0\0\0", 4);  // the EMF header record
    case PictureFormat::kPdf:
      return "%PDF-";
    case PictureFormat::kSvg:
      return "<?xml";
    case PictureFormat::kTiff:
      return std::string_view("II*\0", 4);  // a little-endian classic TIFF
  }
  return "";
}

// Runs over the format table itself, so a new entry is checked on the command line, in the dialog
// and in the menu without a change to the loop.
TEST_F(Window, EveryPictureFormatRoundTripsThroughTheCommandLineTheDialogAndTheMenu) {
  const QStringList filters = QtNameFilters(SaveDialogFilter());
  const std::string help = RenderHelp();
  Click("DrawMapBtn");
  for (const PictureFormatInfo& f : PictureFormats()) {
    SCOPED_TRACE(f.name);
    const std::string first(ExtensionsOf(f).front());
    // The command line: --format takes the name in any case, and every
    // ending, in any case, names the format.
    EXPECT_NE(help.find(f.name), std::string::npos);
    std::string upper = f.name;
    // toupper is undefined for negative values, hence the detour through unsigned char.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The name "-" has no ending, so the format can come only from the name passed beside it.
    EXPECT_EQ(OutputFormat("-", f.name), f.format);
    EXPECT_EQ(OutputFormat("sheet" + first, upper), f.format);
    for (std::string_view ext : ExtensionsOf(f)) {
      std::string typed = "Sheet" + std::string(ext);
      for (char& c : typed) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      const std::vector<std::string> args = {"-o", typed};
      EXPECT_EQ(ParseRenderOptions(args).output_format, f.format) << typed;
    }
    // The dialog: the format's entry names it and gives its ending to a
    // name typed without one.
    ASSERT_GE(f.dialog_entry, 1);
    ASSERT_LE(f.dialog_entry, filters.size());
    // Dialog entries count from 1 and the list from 0: PNG, which is entry 3, is filters[2].
    const QString filter = filters[f.dialog_entry - 1];
    EXPECT_TRUE(filter.startsWith(CoreText(f.dialog_name) + " (")) << FromQString(filter);
    // Endings in the table carry their dot and the dialog's default suffix does not, so .png is
    // compared as png.
    EXPECT_EQ(DefaultSuffixOf(filter), ToQString(first.substr(1)));
    // The window: its menu item asks through that entry for the data file's
    // name with the ending, and writes the format there.
    QAction* item = Item(f.menu_item);
    // Find has already recorded a missing item; this stops the test before the null pointer is
    // used.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), CoreText(f.menu_caption));
    ui_->save_requests.clear();
    const fs::path out = dir_ / ("chosen" + first);
    ui_->save_answers.push_back(out.string());
    item->trigger();
    ASSERT_EQ(ui_->save_requests.size(), 1u);
    EXPECT_EQ(ui_->save_requests[0].filter_index, f.dialog_entry);
    EXPECT_EQ(ui_->save_requests[0].file_name, (dir_ / ("points" + first)).string());
    const std::string_view magic = MagicOf(f.format);
    EXPECT_EQ(ReadAll(out).substr(0, magic.size()), magic);
  }
}

TEST_F(Window, MenusHoldEveryItemInOrder) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
      {"ファイル(&F)",
       {"NewPlotItem", "RecentFilesMenu", "EdDataItem", "OpenIniFileItem", "SaveIniFileItem",
        "SaveToEMFItem", "SaveToPNGItem", "SaveToPDFItem", "SaveToSVGItem", "SaveToTIFFItem",
        "ExportPointsItem", "AtlasItem", "LoadBaseMapItem", "MenuQuitItem"}},
      {"描画編集(&E)",
       {"AllReSetItem", "EditMarkItem", "ClearPlotItem", "PlotClipBoard", "CopyEMFItem",
        "SelectLegFont", "DrawMapItem", "ReDrawItem"}},
      {"表示設定(&M)",
       {"ShowTitleItem", "ShowLegendItem", "EditMarkItem2", "CombineMapItem", "HorizonMapItem",
        "ProfileMapItem", "MScale0Item", "MScale4Item", "MScale1Item", "MScale2Item", "MScale3Item",
        "AdminLineItem", "ZoomInItem", "ZoomOutItem", "ZoomFitItem", "Zoom100Item"}},
      {"打点精度(&P)",
       {"PlotSize10Item", "PlotSize5Item", "PlotSize2Item", "PlotSize1Item", "PlotSize12Item",
        "PlotSize14Item", "PlotSize0Item", "Jis2kmItem", "SnapToCellItem"}},
      {"地図サイズ(&S)",
       {"ShowW4SizeItem", "ShowW6SizeItem", "ShowA6SizeItem", "ShowA5SizeItem", "ShowA4SizeItem"}},
      {"ヘルプ(&H)", {"WebHelpItem", "HelpVersionItem"}},
  };
  const QList<QAction*> menus = window_->menuBar()->actions();
  // Must stop on a mismatch, since the loop below indexes both lists by the same number.
  ASSERT_EQ(menus.size(), static_cast<qsizetype>(expected.size()));
  for (std::size_t m = 0; m < expected.size(); ++m) {
    EXPECT_EQ(FromQString(menus[m]->text()), expected[m].first);
    std::vector<std::string> names;
    for (QAction* item : menus[m]->menu()->actions()) {
      // Separators are skipped, so items may be regrouped freely but not reordered, added or
      // dropped. A submenu appears through its action, so RecentFilesMenu is the object name of
      // both that action and the menu other tests look up.
      if (!item->isSeparator()) names.push_back(FromQString(item->objectName()));
    }
    EXPECT_EQ(names, expected[m].second) << expected[m].first;
  }
}

TEST_F(Window, ShortcutsAreShownInTheMenusAndMenusKeepTheirLetters) {
  const std::pair<const char*, const char*> keys[] = {
      {"DrawMapItem", "F5"},     {"ReDrawItem", "Ctrl+R"},   {"SaveToPNGItem", "Ctrl+S"},
      {"NewPlotItem", "Ctrl+O"}, {"MenuQuitItem", "Ctrl+Q"}, {"EdDataItem", "Ctrl+D"},
      {"ZoomInItem", "Ctrl++"},  {"ZoomOutItem", "Ctrl+-"},  {"ZoomFitItem", "Ctrl+0"},
      {"Zoom100Item", "Ctrl+1"},
  };
  for (const auto& [name, key] : keys) {
    // The portable form spells the keys the same on every platform and in every language. In
    // "Ctrl++" the second plus is the key itself. shortcut() gives only the first key of an item,
    // which is why the second save key is looked up in shortcuts() below.
    EXPECT_EQ(Item(name)->shortcut().toString(QKeySequence::PortableText).toStdString(), key)
        << name;
  }
  EXPECT_TRUE(Item("SaveToPNGItem")->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_E)))
      << "the former key still saves";
  for (QAction* menu : window_->menuBar()->actions()) {
    EXPECT_FALSE(QKeySequence::mnemonic(menu->text()).isEmpty()) << FromQString(menu->text());
  }
}

// ---- Keyboard and layout ----

// Tab from the first field: the controls come as one reads the board, the
// line colours and widths among them.
TEST_F(Window, TabGoesLeftToRightAndTopToBottomAndReachesEveryControl) {
  // Keyboard focus exists only in the active window; without this, focusWidget() could return null
  // in the loop.
  QApplication::setActiveWindow(window_.get());
  Find("EditTitle")->setFocus();
  std::vector<std::string> visited = {"EditTitle"};
  // The bound ends the walk if Tab goes round without ever reaching the draw button.
  for (int i = 0; i < 80 && visited.back() != "DrawMapBtn"; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited.push_back(FromQString(QApplication::focusWidget()->objectName()));
  }
  std::vector<std::string> order(std::begin(SettingsBoard::kTabOrder),
                                 std::end(SettingsBoard::kTabOrder));
  std::size_t at = 0;
  for (const std::string& name : visited) {
    // Each search begins at the place of the previous control, so a jump backwards finds nothing
    // and fails. Controls that Tab passes over are allowed here; the list after the loop names
    // those that must be reached.
    const auto found =
        std::find(order.begin() + static_cast<std::ptrdiff_t>(at), order.end(), name);
    ASSERT_NE(found, order.end()) << name << " out of reading order";
    at = static_cast<std::size_t>(found - order.begin());
  }
  for (const char* name :
       {"EditMapTitle", "ShowTitle", "BtnGetIniFile", "MapColorBtn", "WCoastLine", "SubColorBtn",
        "WAdminLine", "MshColorBtn", "WMeshLine", "IsMapFrame", "EditGY1", "EditGY2", "EditWLat",
        "EditGX1", "EditWEle", "EditWidthMm", "QuitBtn", "DrawMapBtn"}) {
    EXPECT_NE(std::find(visited.begin(), visited.end(), name), visited.end()) << name;
  }
  // Space on a width toggle and Enter on a colour button work as clicks.
  Find("WCoastLine")->setFocus();
  QTest::keyClick(Find("WCoastLine"), Qt::Key_Space);
  // The settings file starts this width at 2, so one toggle gives 1.
  EXPECT_EQ(Form().state.WcoastL, 1);
  ui_->color_answer = 0x00FF00;
  QTest::keyClick(Find("MapColorBtn"), Qt::Key_Return);
  EXPECT_EQ(Form().board.MapColorBtn.FontColor, 0x00FF00u);
}

TEST_F(Window, EscClosesTheLegendPanelThenTheBoard) {
  QApplication::setActiveWindow(window_.get());
  Item("EditMarkItem")->trigger();
  // The focus is put on the board on purpose: Esc must still close the legend panel first and
  // leave the board for the second press.
  Find("EditGX1")->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(Find("MrkEdPanel")->isVisible());
  EXPECT_TRUE(Find("SettingBoard")->isVisible());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(Find("SettingBoard")->isVisible());
  EXPECT_FALSE(Form().board.Visible);
}

TEST_F(Window, ControlKeysOpenSaveQuitAndClose) {
  QApplication::setActiveWindow(window_.get());
  Click("DrawMapBtn");
  // No answers are queued for opening or saving, so these keys are judged by the requests they
  // cause.
  QTest::keyClick(window_.get(), Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(ui_->open_requests.size(), 1u);
  EXPECT_EQ(ui_->open_requests[0].filter_index, kFilterGrd);
  QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(ui_->save_requests.size(), 1u);
  EXPECT_TRUE(ui_->save_requests[0].file_name.ends_with("points.png")) << "the picture, as PNG";
  QTest::keyClick(window_.get(), Qt::Key_W, Qt::ControlModifier);
  EXPECT_FALSE(window_->isVisible()) << "nothing changed: closed without a question";
  EXPECT_TRUE(ui_->questions.empty());

  window_->show();
  // Closing took the window off the screen, and shortcuts work only in an active window, so it is
  // shown and activated again before the next key.
  QApplication::setActiveWindow(window_.get());
  QTest::keyClick(window_.get(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(window_->isVisible());
  EXPECT_TRUE(fs::exists(dir_ / "bin" / "zelkov_m.ini")) << "quitting wrote the settings";
}

// The data files opened last and the windows' places outlive the window.
TEST_F(Window, RecentFilesAndWindowPlacesAreRememberedForTheNextStart) {
  Click("DrawMapBtn");
  std::ofstream(dir_ / "more.grd") << "追加\n533946\n";
  ui_->open_answers.push_back((dir_ / "more.grd").string());
  Item("NewPlotItem")->trigger();
  window_->setGeometry(70, 80, 900, 600);
  window_->DataEditor()->ShowAtTop();
  window_->DataEditor()->move(300, 6);
  const QRect editor_place = window_->DataEditor()->geometry();
  // The frame's edge is kept as well as the inner geometry, because the later check compares the
  // place of the frame once the editor is shown again.
  const int editor_frame_left = window_->DataEditor()->frameGeometry().left();
  ui_->answers = {Answer::kNo};  // the settings now name another data file
  // close() returns false if the window refuses, and without a finished close there would be
  // nothing remembered to test.
  ASSERT_TRUE(window_->close());

  // The same program path as before, so this start finds what the first window left. Its settings
  // argument still names points.grd, though more.grd was opened last.
  Start(dir_ / "bin" / "zelkov_m");
  EXPECT_EQ(window_->geometry(), QRect(70, 80, 900, 600));
  EXPECT_EQ(window_->DataEditor()->geometry().left(), editor_place.left());
  EXPECT_EQ(window_->DataEditor()->size(), editor_place.size());
  window_->DataEditor()->ShowAtTop();
  // Within the frame's width, which a platform knows only once it shows a
  // window: not sent to the screen's right edge.
  EXPECT_LE(std::abs(window_->DataEditor()->frameGeometry().left() - editor_frame_left), 4)
      << "kept when shown";
  const QList<QAction*> recent = Find<QMenu>("RecentFilesMenu")->actions();
  ASSERT_EQ(recent.size(), 2);
  EXPECT_TRUE(recent[0]->text().endsWith("more.grd")) << FromQString(recent[0]->text());
  EXPECT_TRUE(recent[1]->text().endsWith("points.grd"));
  recent[1]->trigger();
  EXPECT_EQ(Form().state.GrdFileName, (dir_ / "points.grd").string());
  EXPECT_EQ(Form().editor.LoadedFrom, (dir_ / "points.grd").string());
  // The menu is asked again because `recent` was collected before the trigger, which moves the
  // reopened file to the top.
  EXPECT_TRUE(Find<QMenu>("RecentFilesMenu")->actions()[0]->text().endsWith("points.grd"));
}

// A window narrower and lower than the board: the board scrolls within the
// room left, and the status panels keep their texts whole, side by side.
TEST_F(Window, ANarrowWindowScrollsTheBoardAndKeepsThePanelsApart) {
  Click("DrawMapBtn");
  // Sets the eight-digit count in the state and in the status text, which are separate, then has
  // the window take them over. This gives panel 3 a long text without plotting that many points.
  Form().state.PlotCount = 99'999'999;
  Form().status.Panel(StatusPanel::kPlotCount) = "99999999";
  window_->RefreshFromModel();
  Item("AllReSetItem")->trigger();
  window_->resize(600, 380);
  // Lets the pending resize and layout events run; the geometries read below would otherwise be
  // out of date.
  QApplication::processEvents();
  EXPECT_LT(window_->width(), 900) << "the panels let the window be this narrow";
  auto* area = Find<QScrollArea>("SettingBoardArea");
  EXPECT_LT(area->height(), SettingsBoard::kHeight);
  ASSERT_TRUE(area->verticalScrollBar()->isVisible());
  area->ensureWidgetVisible(Find("DrawMapBtn"));
  const QPoint button = Find("DrawMapBtn")->mapTo(area->viewport(), QPoint(0, 0));
  EXPECT_TRUE(area->viewport()->rect().contains(button)) << "the lowest row can be reached";

  std::vector<QLabel*> panels;
  for (int i = 0; i < StatusBar::kPanels; ++i) {
    panels.push_back(Find<QLabel>(("StatusPanel" + std::to_string(i)).c_str()));
  }
  for (std::size_t i = 0; i < panels.size(); ++i) {
    if (i + 1 < panels.size()) {
      // QRect::right() is the last column inside the rectangle, so neighbours that touch without
      // overlapping still pass.
      EXPECT_LE(panels[i]->geometry().right(), panels[i + 1]->geometry().left()) << i;
    }
    // Panels 1 and 5 hold the data and terrain file names, which can be of any length, so only
    // these two may be cut short.
    const bool may_shorten = i == 1 || i == 5;
    if (!may_shorten) {
      // The contents rectangle leaves out the label's frame and margins, so this compares the
      // text's width with the room really left for it.
      EXPECT_GE(panels[i]->contentsRect().width(),
                panels[i]->fontMetrics().horizontalAdvance(panels[i]->text()))
          << i << " " << FromQString(panels[i]->text());
    }
  }
  EXPECT_EQ(panels[3]->text(), "99999999");
}

}  // namespace
}  // namespace zelkov

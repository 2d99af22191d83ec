#include "settings/board_commands.h"

#include <gtest/gtest.h>

#include <memory>

#include "settings/set_parameter.h"
#include "support/in_language.h"

namespace zelkov {
namespace {

// Scripted answers for the dialogs a board command opens.
class ScriptedUi : public UiServices {
 public:
  std::optional<std::string> open_answer;
  // Both answers start empty, which a handler sees as a cancelled dialog; a test sets one to play
  // a user who made a choice.
  std::optional<Color> color_answer;
  FileDialogRequest last_open;
  std::optional<std::string> ChooseOpenFile(const FileDialogRequest& r) override {
    // The request is kept even when the answer is a cancel, and a later dialog overwrites it.
    last_open = r;
    return open_answer;
  }
  std::optional<std::string> ChooseSaveFile(const FileDialogRequest&) override { return {}; }
  std::optional<Color> ChooseColor(Color) override { return color_answer; }
  std::optional<Font> ChooseFont(const Font&) override { return {}; }
  void ShowMessage(const std::string&, const std::string&, MessageKind) override {}
  Answer AskYesNoCancel(const std::string&, const std::string&) override { return Answer::kNo; }
  void SetBusy(bool) override {}
  std::optional<std::string> ClipboardText() override { return {}; }
  void SetClipboardPicture(const Raster&) override {}
  bool OpenUrl(const std::string&) override { return false; }
};

// Fixes the three line widths at 1, so that the first click on a toggle has a known result.
MainForm StartedForm() {
  MainForm form;
  InitializeVariables(form);
  form.state.WcoastL = form.state.WadminL = form.state.WmeshL = 1;
  return form;
}

// The toggle behaves as 3 minus the width: 1 gives 2, 2 gives 1. The caption follows the new
// width, heavy for 2 and light for 1.
TEST(BoardCommands, WidthTogglesFlipAndComeBack) {
  MainForm form = StartedForm();
  WAdminLineClick(form);
  EXPECT_EQ(form.state.WadminL, 2);
  EXPECT_EQ(form.board.SubColorBtn.Caption, "━━━");
  WAdminLineClick(form);
  EXPECT_EQ(form.state.WadminL, 1);
  EXPECT_EQ(form.board.SubColorBtn.Caption, "------");
  WMeshLineClick(form);
  EXPECT_EQ(form.board.MshColorBtn.Caption, "━━━");
  EXPECT_EQ(form.board.MapColorBtn.Caption, "───") << "each toggle changes its own button";
  // The same arithmetic holds outside 1 and 2: 3 - 5 = -2. The caption still has to be one of the
  // two, and it is the heavy one.
  form.state.WcoastL = 5;  // a stored odd width
  WCoastLineClick(form);
  EXPECT_EQ(form.state.WcoastL, -2);
  EXPECT_EQ(form.board.MapColorBtn.Caption, "━━━");
}

TEST(BoardCommands, TitleFollowsBaseTitleAndDataFileName) {
  MainForm form = StartedForm();
  form.board.EditGrdFile = "samples/ZKSample.grd";
  EditGrdFileChange(form.board);
  EXPECT_EQ(form.board.EditMapTitle, "三面分布図ZKSample");
  form.board.EditTitle = "蝶類 ";
  // Only the last extension is dropped, so the inner ".v2" stays in the title. The blank comes
  // from the base title itself, since the Japanese join adds none.
  form.board.EditGrdFile = "records.v2.grd";
  EditTitleChange(form.board);
  EXPECT_EQ(form.board.EditMapTitle, "蝶類 records.v2");
}

// The board's buttons and the menu marks show the same choices, so a menu click has to move the
// board too; otherwise the next SetParameter would read the old button.
TEST(BoardCommands, MenuItemsCheckTheirButtonAndAskForANewDrawing) {
  MainForm form = StartedForm();
  EXPECT_EQ(SheetSizeItemClick(form, 4), Redraw::kNew);
  EXPECT_TRUE(form.board.SheetSize.IsChecked(4));
  EXPECT_EQ(MapTypeItemClick(form, 2), Redraw::kNew);
  EXPECT_TRUE(form.board.MapType.IsChecked(2));
  EXPECT_EQ(form.state.MapsType, MapType::kProfiles);
  MScaleItemClick(form, 3);
  MScaleItemClick(form, 3);
  EXPECT_TRUE(form.menus.MScaleItems.IsChecked(3)) << "clicking the checked item keeps it checked";
  EXPECT_EQ(AdminLineItemClick(form), Redraw::kNew);
  EXPECT_TRUE(form.board.WithAdmin);
  PlotSizeItemClick(form, 12);
  // A bound edited on the board reaches the drawing the menu command starts.
  form.board.EditGX2 = "146.5";
  // SetParameter turns the board into drawing values: the text "146.5" becomes a number, precision
  // code 12 is stored as it is, and sheet code 4 becomes a width of 2480.
  SetParameter(form);
  EXPECT_EQ(form.state.GX2, 146.5);
  EXPECT_EQ(form.state.GridSize, 12);
  EXPECT_EQ(form.state.SheetWidth, 2480);
}

TEST(BoardCommands, BrowseAndColourDialogsChangeNothingWhenCancelled) {
  MainForm form = StartedForm();
  ScriptedUi ui;
  // A copy rather than a reference, so the clicks below cannot change what they are compared with.
  const Board before = form.board;
  BtnGetMapFileClick(form, ui);
  BtnGetDataFileClick(form, ui);
  MshColorBtnClick(form, ui);
  EXPECT_EQ(form.board.EditMapFile, before.EditMapFile);
  EXPECT_EQ(form.board.EditGrdFile, before.EditGrdFile);
  EXPECT_EQ(form.board.MshColorBtn, before.MshColorBtn);

  ui.open_answer = "field/2026/moths.grd";
  // The dialog opens in the folder of the file in form.state, not in that of the board's field;
  // the folder keeps its closing slash.
  form.state.GrdFileName = "field/2025/old.grd";
  BtnGetDataFileClick(form, ui);
  EXPECT_EQ(ui.last_open.filter_index, kFilterGrd);
  EXPECT_EQ(ui.last_open.initial_folder, "field/2025/");
  EXPECT_EQ(ui.last_open.file_name, "*.grd");
  EXPECT_EQ(form.board.EditGrdFile, "field/2026/moths.grd");
  EXPECT_EQ(form.board.EditMapTitle, "三面分布図moths");

  // Colours hold red in the low byte, so 0x0000FF is red. The choice must reach both the state and
  // the button that shows it.
  ui.color_answer = 0x0000FF;
  SubColorBtnClick(form, ui);
  EXPECT_EQ(form.state.SubLineColor, 0x0000FFu);
  EXPECT_EQ(form.board.SubColorBtn.FontColor, 0x0000FFu);
}

TEST(BoardCommands, CancelHidesAndShowBoardPlacesIt) {
  MainForm form = StartedForm();
  BtnSettingCancelClick(form);
  EXPECT_FALSE(form.board.Visible);
  AllReSetItemClick(form);
  EXPECT_TRUE(form.board.Visible);
  EXPECT_EQ(form.board.Left, 60);
  EXPECT_EQ(form.board.Top, 50);
}

}  // namespace
}  // namespace zelkov

namespace zelkov {
namespace {

// The default title is the program's language's, and an English title takes
// the data file's name after a blank; in Japanese they join as they always did.
TEST(MapTitle, TheDefaultTitleAndItsJoinInTheProgramsLanguage) {
  // Held by pointer so that the test can end the English part midway. The guard must exist before
  // the Board below, whose default title is set on construction.
  auto in_english = std::make_unique<InLanguage>(Language::kEnglish);
  Board english;
  EXPECT_EQ(english.EditTitle, "Distribution map");
  EXPECT_EQ(english.EditMapTitle, "Distribution map ZKSample");
  const struct {
    const char *title, *file, *joined;
  } cases[] = {
      {"Moths of", "data/kanto.grd", "Moths of kanto"},
      {"Moths: ", "kanto.csv", "Moths: kanto"},  // a blank of its own is enough
      {"", "kanto.grd", "kanto"},
      {"Moths", "", "Moths"},
  };
  // A blank is added only between two non-empty parts, and only if the title does not already end
  // in one.
  for (const auto& c : cases) {
    english.EditTitle = c.title;
    english.EditGrdFile = c.file;
    EditTitleChange(english);
    EXPECT_EQ(english.EditMapTitle, c.joined) << c.title << "|" << c.file;
  }
  // Ends the guard, which sets Japanese again before the next Board is made.
  in_english.reset();
  Board japanese;
  EXPECT_EQ(japanese.EditMapTitle, "三面分布図ZKSample");
  japanese.EditTitle = "Moths of";
  japanese.EditGrdFile = "kanto.grd";
  EditTitleChange(japanese);
  EXPECT_EQ(japanese.EditMapTitle, "Moths ofkanto");
}

}  // namespace
}  // namespace zelkov

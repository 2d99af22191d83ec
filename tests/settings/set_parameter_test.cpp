/*
 * Checks SetParameter, the step that turns what the settings board shows into the values a drawing
 * uses. It parses the text fields and radio groups into form.state, then brings the status panels
 * and menu marks in line. Fields are taken in a fixed order and a bad one throws a UserError, so
 * the state may be left partly updated. The tests rely on start values that differ from the
 * board's defaults, which shows whether a value was copied or left alone. Two small text helpers,
 * PrecisionText and NamePart, are checked at the end.
 */
#include "settings/set_parameter.h"

#include <gtest/gtest.h>

#include "geometry/projection.h"
#include "platform/error.h"
#include "platform/path_parts.h"
#include "support/expect_throw.h"

namespace zelkov {
namespace {

MainForm StartedForm() {
  MainForm form;
  InitializeVariables(form);
  return form;
}

// The start state and the board's defaults differ on purpose here: GX2 goes from 149 to 150 and
// GH2 from 3800 to 3900, so the change can only come from SetParameter.
TEST(SetParameter, BeforeTheFirstDrawingTheStateHoldsItsStartValues) {
  MainForm form = StartedForm();
  EXPECT_EQ(form.state.GX2, 149.0);
  EXPECT_EQ(form.state.GH2, 3800.0);
  SetParameter(form);
  EXPECT_EQ(form.state.GX2, 150.0);
  EXPECT_EQ(form.state.GH2, 3900.0);
  // The Mercator bound is derived from the northern latitude of 46 and has to be refreshed along
  // with it.
  EXPECT_EQ(form.state.MY2, MercY(46.0));
  EXPECT_EQ(form.state.WLat, 120);
  EXPECT_EQ(form.state.WEle, 1000);
  EXPECT_EQ(form.state.MapsType, MapType::kThreeView);
  EXPECT_EQ(form.state.SheetWidth, 1750);
  EXPECT_EQ(form.state.GridSize, 10);
  EXPECT_EQ(form.state.SubLineColor, 0x808080u);
  EXPECT_EQ(form.status.Panel(StatusPanel::kDataFile), "ZKSample.grd");
  EXPECT_EQ(form.status.Panel(StatusPanel::kMapFile), "三面図日本全国.mdt");
  EXPECT_EQ(form.status.Panel(StatusPanel::kPrecision), "10km mesh");
}

// The order of reading is latitudes, then longitudes, then the sheet size. GY1 and GY2 are
// therefore already new when GX1 fails, while sheet code 4 never becomes 2480 and the width stays
// at its start value of 1000.
TEST(SetParameter, BadFieldStopsThereKeepingTheFieldsBeforeIt) {
  MainForm form = StartedForm();
  form.board.EditGY1 = "30";
  form.board.EditGY2 = "40";
  form.board.EditGX1 = "12O.5";  // a letter O
  form.board.EditGX2 = "140";
  form.board.SheetSize.Check(4);
  // The message must quote the text as typed and name the field, here the western longitude bound,
  // so the user can find it.
  EXPECT_THROW_MSG(
      SetParameter(form), UserError,
      testing::AllOf(testing::HasSubstr("'12O.5'"), testing::HasSubstr("経度範囲 西")));
  EXPECT_EQ(form.state.GY1, 30);
  EXPECT_EQ(form.state.GY2, 40);
  EXPECT_EQ(form.state.GX1, 122.0) << "the bad field and those after it are untouched";
  EXPECT_EQ(form.state.GX2, 149.0);
  EXPECT_EQ(form.state.SheetWidth, 1000);
}

// Japanese input methods often produce full-width characters, so digits, the decimal point and the
// sign all have to be accepted in that form.
TEST(SetParameter, FullWidthDigitsReadAsTheirAsciiForms) {
  MainForm form = StartedForm();
  form.board.EditGY1 = "３５．５";
  form.board.EditGX1 = "＋１３９";
  form.board.EditGX2 = "１４１";
  form.board.EditWLon = "３０";
  SetParameter(form);
  EXPECT_EQ(form.state.GY1, 35.5);
  EXPECT_EQ(form.state.GX1, 139.0);
  EXPECT_EQ(form.state.GX2, 141.0);
  EXPECT_EQ(form.state.WLon, 30);
}

// An empty or blank field is valid and stores 0. Text that is no number is quoted back as typed,
// while a number out of range is shown with its unit.
TEST(SetParameter, ThePrintedWidthIsMillimetresAPageCanTake) {
  const struct {
    const char* typed;
    double mm;  // 0: refused (or empty: the sheet at 300 dpi)
    const char* named;
  } cases[] = {
      {"", 0, nullptr},         {"  ", 0, nullptr},      {"85", 85, nullptr},
      {"１７０", 170, nullptr}, {"85.5", 85.5, nullptr}, {"8５mm", 0, "'8５mm'"},
      {"5", 0, "5 mm"},         {"6000", 0, "6000 mm"},  {"-85", 0, "-85 mm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    MainForm form = StartedForm();
    // 99 is no expected result, so it tells the outcomes apart: a refused width leaves it in
    // place, and an empty field must replace it with 0.
    form.state.WidthMm = 99;
    form.board.EditWidthMm = c.typed;
    if (c.named) {
      EXPECT_THROW_MSG(SetParameter(form), UserError,
                       testing::AllOf(testing::HasSubstr(c.named), testing::HasSubstr("印刷幅")));
      EXPECT_EQ(form.state.WidthMm, 99);
    } else {
      SetParameter(form);
      EXPECT_EQ(form.state.WidthMm, c.mm);
    }
  }
}

// The groups differ when empty: map type and sheet width keep the value in the state, but
// precision falls to 0, which is itself a valid code, and the status panel and menu follow it.
TEST(SetParameter, RadioGroupsWithNothingChecked) {
  MainForm form = StartedForm();
  form.state.MapsType = MapType::kProfiles;
  form.board.MapType.Clear();
  form.board.GScale.Clear();
  form.board.SheetSize.Clear();
  SetParameter(form);
  EXPECT_EQ(form.state.MapsType, MapType::kProfiles) << "map type keeps its last value";
  EXPECT_EQ(form.state.GridSize, 0) << "no precision means degrees";
  EXPECT_EQ(form.status.Panel(StatusPanel::kPrecision), "Lat./Lon.");
  EXPECT_TRUE(form.menus.PlotSizeItems.IsChecked(0));
  EXPECT_EQ(form.state.SheetWidth, 1000);
}

TEST(SetParameter, MarksTheMenusAfterTheBoard) {
  MainForm form = StartedForm();
  form.board.SheetSize.Check(4);
  form.board.MapType.Check(1);
  form.board.MScale.Check(3);
  form.board.WithAdmin = true;
  form.board.GScale.Check(14);
  SetParameter(form);
  EXPECT_EQ(form.state.SheetWidth, 2480);
  EXPECT_TRUE(form.menus.SheetSizeItems.IsChecked(4));
  EXPECT_TRUE(form.menus.MapTypeItems.IsChecked(1));
  EXPECT_TRUE(form.menus.MScaleItems.IsChecked(3));
  EXPECT_TRUE(form.menus.AdminLineItem);
  EXPECT_EQ(form.state.GridSize, 14);
  EXPECT_EQ(form.status.Panel(StatusPanel::kPrecision), "250m mesh");
}

TEST(SetParameter, EachSheetSizeGivesItsWidth) {
  const std::pair<int, int> widths[] = {{0, 600}, {1, 800}, {2, 1240}, {3, 1750}, {4, 2480}};
  for (const auto& [code, width] : widths) {
    MainForm form = StartedForm();
    form.board.SheetSize.Check(code);
    SetParameter(form);
    EXPECT_EQ(form.state.SheetWidth, width) << code;
    EXPECT_TRUE(form.menus.SheetSizeItems.IsChecked(code)) << code;
  }
  // A fresh form, so the width is still the start value of 1000. Falling back to the default
  // button, code 3, would have given 1750.
  MainForm form = StartedForm();
  form.board.SheetSize.Check(5);
  SetParameter(form);
  EXPECT_EQ(form.state.SheetWidth, 1000) << "a code of no size keeps the width";
  EXPECT_TRUE(form.menus.SheetSizeItems.IsChecked(3)) << "and the menu as it was";
}

// Codes up to 10 are kilometres, but 12 and 14 stand for 500 m and 250 m, so the text cannot be
// built from the number. An unlisted code such as 3 gives no text.
TEST(SetParameter, PrecisionTexts) {
  const std::pair<int, const char*> cases[] = {
      {0, "Lat./Lon."},  {1, "1km mesh"},   {2, "2km mesh"},  {5, "5km mesh"},
      {10, "10km mesh"}, {12, "500m mesh"}, {14, "250m mesh"}};
  for (const auto& [code, text] : cases) EXPECT_EQ(PrecisionText(code), text);
  EXPECT_FALSE(PrecisionText(3));
}

// Settings may hold Windows paths, so a backslash separates names on every platform; a path with
// no separator is returned whole.
TEST(SetParameter, NamePartOfEitherSeparator) {
  EXPECT_EQ(NamePart("data/ZKSample.grd"), "ZKSample.grd");
  EXPECT_EQ(NamePart("C:\\maps\\三面図.mdt"), "三面図.mdt");
  EXPECT_EQ(NamePart("plain.grd"), "plain.grd");
}

}  // namespace
}  // namespace zelkov

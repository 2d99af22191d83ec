/*
 * Turns the rows of the legend panel into the mark styles used for plotting, and opens, cancels
 * and toggles the panel. The tests run on a MainForm filled by FormWithRows, whose state, legend
 * and menus the commands share. ApplyLegendRows is the step that copies rows into MarkStyles, as
 * far as GroupNo, and then hides the panel; ToggleLegend applies them too, while cancelling does
 * not. GroupNo therefore has to be set before rows are applied.
 */
#include "legend/legend_commands.h"

#include <gtest/gtest.h>

#include "model/main_form.h"
#include "platform/error.h"
#include "support/expect_throw.h"

namespace zelkov {
namespace {

constexpr Color kRed = 0x0000FF;
constexpr Color kGreen = 0x00FF00;

// The text must match an item exactly. The empty text is item 0, and the plus and asterisk in the
// list are full-width, so the ASCII characters give -1, as does a symbol with a space before it.
TEST(MarkItemIndex, IsTheIndexOfTheItemOrMinusOne) {
  const struct {
    const char* text;
    int index;
  } cases[] = {{"", 0},   {"○", 1}, {"□", 2},  {"△", 3},  {"▽", 4},   {"＋", 5}, {"×", 6},
               {"＊", 7}, {"◇", 8}, {"●", -1}, {"o", -1}, {" ○", -1}, {"+", -1}, {"*", -1}};
  for (const auto& c : cases) EXPECT_EQ(MarkItemIndex(c.text), c.index) << "'" << c.text << "'";
}

// Six rows that differ in mark, size, colour and rim. InitializeVariables runs first, so the
// styles start at their defaults and a test can tell an applied row from an untouched one. Several
// sizes carry a leading space, which the conversion has to accept.
MainForm FormWithRows() {
  MainForm form;
  InitializeVariables(form);
  const LegendRow rows[] = {
      {1, " 4", kRed, true, "a"},   {3, "10", kGreen, false, "b"}, {-1, "20", kRed, true, "c"},
      {8, " 0", kGreen, true, "d"}, {5, "16", kRed, false, "e"},   {6, " 2", kGreen, true, "f"},
  };
  for (int i = 1; i <= 6; ++i) form.legend.Row(i) = rows[i - 1];
  return form;
}

TEST(ApplyLegendRows, AppliesRowsUpToTheGroupCountAndHidesThePanel) {
  MainForm form = FormWithRows();
  // Six rows are filled but four groups exist, so rows 5 and 6 must leave their styles at the
  // default.
  form.state.GroupNo = 4;
  form.legend.Visible = true;
  ApplyLegendRows(form.state, form.legend);
  const MarkStyleTable& m = form.state.MarkStyles;
  EXPECT_EQ(m[1], (TMarkStyle{MarkShape::kCircle, 4, kRed, kBlack})) << "rim: black outline";
  EXPECT_EQ(m[2], (TMarkStyle{MarkShape::kTriangleUp, 10, kGreen, kGreen}))
      << "no rim: outline in the fill colour";
  EXPECT_EQ(m[3], (TMarkStyle{FromCode<MarkShape>(-1), 20, kRed, kBlack}))
      << "a typed text matching no item";
  // A size of 0 is accepted and stored as it is.
  EXPECT_EQ(m[4], (TMarkStyle{MarkShape::kDiamond, 0, kGreen, kBlack}));
  EXPECT_EQ(m[5], TMarkStyle{}) << "above GroupNo: not applied";
  EXPECT_EQ(m[6], TMarkStyle{});
  EXPECT_EQ(m[0], (TMarkStyle{MarkShape::kCircle, 4, 0, 0})) << "the clipboard style never changes";
  EXPECT_FALSE(form.legend.Visible);
}

TEST(ApplyLegendRows, AfterClearingThePlotAppliesNoRow) {
  MainForm form = FormWithRows();
  form.state.GroupNo = 0;
  ApplyLegendRows(form.state, form.legend);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(form.state.MarkStyles[i], TMarkStyle{}) << i;
}

// Rows are converted and stored one after another, with no rollback. The error in row 3 leaves
// rows 1 and 2 applied, row 4 is never reached, and the panel is still visible because hiding
// comes after the last row.
TEST(ApplyLegendRows, ABadSizeStopsAtItsRowAfterApplyingTheRowsBefore) {
  MainForm form = FormWithRows();
  form.state.GroupNo = 6;
  form.legend.Row(3).SizeText = "大";
  form.legend.Visible = true;
  EXPECT_THROW_MSG(ApplyLegendRows(form.state, form.legend), UserError,
                   testing::AllOf(testing::HasSubstr("3"), testing::HasSubstr("大")));
  EXPECT_EQ(form.state.MarkStyles[1].Size, 4);
  EXPECT_EQ(form.state.MarkStyles[2].Size, 10);
  EXPECT_EQ(form.state.MarkStyles[3], TMarkStyle{});
  EXPECT_EQ(form.state.MarkStyles[4], TMarkStyle{});
  EXPECT_TRUE(form.legend.Visible) << "the panel stays up";
}

TEST(ApplyLegendRows, ASizeBeyondTheLimitIsRefusedNamingRowAndValue) {
  MainForm form = FormWithRows();
  form.state.GroupNo = 6;
  // 201 is the first value refused and 200 the last accepted. The same form is used for all three
  // calls, so a refused size must not block a later, corrected one.
  for (const char* size : {"100000", "201"}) {
    form.legend.Row(5).SizeText = size;
    EXPECT_THROW_MSG(ApplyLegendRows(form.state, form.legend), UserError,
                     testing::Eq("凡例 5 行目の大きさ: マーカーの大きさ " + std::string(size) +
                                 " は大きすぎます（200 まで）"));
  }
  form.legend.Row(5).SizeText = "200";
  ApplyLegendRows(form.state, form.legend);
  EXPECT_EQ(form.state.MarkStyles[5].Size, 200);
}

TEST(LegendPanel, OpensAtItsPlaceAndCancelHidesItKeepingTheRows) {
  MainForm form = FormWithRows();
  // A place other than 25, 25 shows that opening moves the panel and does not keep its last
  // position.
  form.legend.Left = 300;
  form.legend.Top = 200;
  EditMarkItemClick(form.legend);
  EXPECT_TRUE(form.legend.Visible);
  EXPECT_EQ(form.legend.Left, 25);
  EXPECT_EQ(form.legend.Top, 25);
  // An edit that has not been applied stays in the row after cancelling, while the mark styles
  // keep their values.
  form.legend.Row(2).SizeText = "12";
  const MarkStyleTable before = form.state.MarkStyles;
  BtnCancelClick(form.legend);
  EXPECT_FALSE(form.legend.Visible);
  EXPECT_EQ(form.legend.Row(2).SizeText, "12");
  EXPECT_EQ(form.state.MarkStyles, before);
}

// The menu item and the legend's own switch must change together. Row 1's style is checked after
// switching off, which shows that the rows are applied in that direction as well.
TEST(ToggleLegend, TogglesTheSwitchAndAppliesTheRows) {
  MainForm form = FormWithRows();
  form.state.GroupNo = 1;
  form.menus.ShowLegendItem = true;
  form.legend.ShowLegend = true;
  ToggleLegend(form.menus, form.state, form.legend);
  EXPECT_FALSE(form.menus.ShowLegendItem);
  EXPECT_FALSE(form.legend.ShowLegend);
  EXPECT_EQ(form.state.MarkStyles[1], (TMarkStyle{MarkShape::kCircle, 4, kRed, kBlack}));
  ToggleLegend(form.menus, form.state, form.legend);
  EXPECT_TRUE(form.legend.ShowLegend);
}

}  // namespace
}  // namespace zelkov

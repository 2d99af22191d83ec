/*
 * Checks what mouse presses and releases on the sheet do: with Shift they move the legend and ask
 * for a new sheet, and a plain left press writes the position to the status bar. The handlers are
 * called directly with pixel coordinates, so no window is involved. The fixture prepares just
 * enough map state for a position to be worked out, and tests compare the returned Redraw value,
 * the legend's text fields and the position panel.
 */
#include "app/sheet_mouse.h"

#include <gtest/gtest.h>

#include "geometry/page_layout.h"
#include "geometry/projection.h"
#include "mesh/position_readout.h"

namespace zelkov {
namespace {

class SheetMouse : public testing::Test {
 protected:
  MainForm form_;
  void SetUp() override {
    InitializeVariables(form_);
    // Fills in by hand what a full drawing would supply. MY1 and MY2 are derived from GY1 and GY2,
    // and ReplaceMaps comes after them because it works from this state.
    MapState& s = form_.state;
    s.MapsType = MapType::kThreeView;
    s.SheetWidth = 1240;
    s.GH2 = 3900;
    s.MY1 = MercY(s.GY1);
    s.MY2 = MercY(s.GY2);
    ReplaceMaps(s, false, form_.layers);
    // A marker that tells a panel nobody touched from one that was emptied.
    form_.status.Panel(StatusPanel::kPosition) = "old";
  }
  // The midpoint between the map's edges, a point inside the map for whatever layout ReplaceMaps
  // chose. It is meaningful only after SetUp.
  int PlanX() const { return (form_.state.MapLeft + form_.state.MapRight) / 2; }
  int PlanY() const { return (form_.state.MapTop + form_.state.MapBottom) / 2; }
};

TEST_F(SheetMouse, ShiftLeftPressMovesTheLegendAndAsksForANewSheet) {
  EXPECT_EQ(CanvasPMouseDown(form_, MouseButton::kLeft, true, 300, 40), Redraw::kNew);
  EXPECT_EQ(form_.legend.EditLabelX, "300");
  EXPECT_EQ(form_.legend.EditLabelY, "40");
  EXPECT_EQ(form_.status.Panel(StatusPanel::kPosition), "old") << "no read-out";
}

TEST_F(SheetMouse, ShiftRightReleaseMovesTheLegendToo) {
  EXPECT_EQ(CanvasPMouseUp(form_, MouseButton::kRight, true, 310, 45), Redraw::kNew);
  EXPECT_EQ(form_.legend.EditLabelX, "310");
  EXPECT_EQ(form_.legend.EditLabelY, "45");
}

// The two legend gestures differ in timing: Shift with the left button acts on the press, and
// Shift with the right button on the release. Their opposite halves are listed here and must do
// nothing, or one gesture would ask for two new sheets.
TEST_F(SheetMouse, OtherButtonsAndReleasesDoNothing) {
  const struct {
    bool press;
    MouseButton button;
    bool shift;
    const char* why;
  } cases[] = {
      {false, MouseButton::kLeft, true, "shift-left release"},
      {false, MouseButton::kLeft, false, "left release"},
      {false, MouseButton::kRight, false, "plain right release"},
      {true, MouseButton::kRight, true, "shift-right press"},
      {true, MouseButton::kRight, false, "right press"},
      {true, MouseButton::kMiddle, false, "middle press"},
      {false, MouseButton::kMiddle, true, "shift-middle release"},
  };
  for (const auto& c : cases) {
    const Redraw r = c.press ? CanvasPMouseDown(form_, c.button, c.shift, PlanX(), PlanY())
                             : CanvasPMouseUp(form_, c.button, c.shift, PlanX(), PlanY());
    EXPECT_EQ(r, Redraw::kNone) << c.why;
    // 25 is the legend's default position, so this shows that it did not move, although the
    // pointer was at the centre of the map.
    EXPECT_EQ(form_.legend.EditLabelX, "25") << c.why;
    EXPECT_EQ(form_.status.Panel(StatusPanel::kPosition), "old") << c.why;
  }
}

TEST_F(SheetMouse, PlainLeftPressReadsThePosition) {
  EXPECT_EQ(CanvasPMouseDown(form_, MouseButton::kLeft, false, PlanX(), PlanY()), Redraw::kNone);
  EXPECT_EQ(form_.status.Panel(StatusPanel::kPosition),
            PositionReadout(form_.state, PlanX(), PlanY()));
  EXPECT_EQ(form_.status.Panel(StatusPanel::kPosition).size(), 8u)
      << form_.status.Panel(StatusPanel::kPosition);
  // Pixel (2, 2) lies outside the map. The panel is cleared instead of keeping the last position,
  // which would no longer match the click.
  CanvasPMouseDown(form_, MouseButton::kLeft, false, 2, 2);
  EXPECT_EQ(form_.status.Panel(StatusPanel::kPosition), "") << "a margin empties the panel";
  EXPECT_EQ(form_.legend.EditLabelX, "25");
}

}  // namespace
}  // namespace zelkov

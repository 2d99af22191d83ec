/*
 * Drives ProgressMeter against a scripted display that records each fraction shown. The two times
 * are the delay before the first display and the least interval between displays; zero or a minute
 * makes the outcome independent of the machine's speed.
 */
#include "platform/progress.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/scripted_ui.h"

namespace zelkov {
namespace {

using std::chrono::milliseconds;

TEST(ProgressMeter, NothingShowsBeforeTheDelay) {
  ScriptedUi ui;
  {
    ProgressMeter meter(ui, milliseconds(60000));
    EXPECT_TRUE(meter.Update(0.5));
  }
  EXPECT_TRUE(ui.progress.empty()) << "a short drawing neither shows nor ends a display";
}

TEST(ProgressMeter, ShowsNowAndThenAndEndsTheDisplay) {
  ScriptedUi ui;
  {
    ProgressMeter meter(ui, milliseconds(0), milliseconds(60000));
    EXPECT_TRUE(meter.Update(0.25));
    EXPECT_TRUE(meter.Update(0.5)) << "within the interval: not shown";
  }
  // The inner block destroys the meter first, and its destructor sends the -1 that ends the
  // display.
  EXPECT_EQ(ui.progress, (std::vector<double>{0.25, -1}));
  ui.progress.clear();
  {
    ProgressMeter meter(ui, milliseconds(0), milliseconds(0));
    meter.Update(-3);
    meter.Update(7);
  }
  EXPECT_EQ(ui.progress, (std::vector<double>{0, 1, -1})) << "fractions are kept within 0..1";
}

TEST(ProgressMeter, AStopStaysAsked) {
  ScriptedUi ui;
  ui.stop_after = 1;
  ProgressMeter meter(ui, milliseconds(0), milliseconds(0));
  EXPECT_TRUE(meter.Update(0.1));
  EXPECT_FALSE(meter.Update(0.2));
  // The display would now agree to go on, so the refusal below must come from the meter's own
  // memory.
  ui.stop_after = -1;
  EXPECT_FALSE(meter.Update(0.3));
  EXPECT_TRUE(meter.Stopped());
}

}  // namespace
}  // namespace zelkov

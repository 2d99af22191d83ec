/*
 * Thins out frequent Update calls by comparing the clock with two deadlines, one for the display
 * and one for keeping the window responsive.
 */
#include "platform/progress.h"

#include <algorithm>

namespace zelkov {

ProgressMeter::ProgressMeter(UiServices& ui, std::chrono::milliseconds delay,
                             std::chrono::milliseconds interval)
    : ui_(ui),
      interval_(interval),
      show_at_(Clock::now() + delay),
      next_(show_at_),
      next_pump_(Clock::now() + kResponsiveInterval) {}

ProgressMeter::~ProgressMeter() {
  if (shown_) ui_.ShowProgress(-1);
}

bool ProgressMeter::Update(double fraction) {
  const Clock::time_point now = Clock::now();
  // next_ starts at the end of the delay, so this test covers delay and interval alike.
  if (now < next_) {
    if (now >= next_pump_) {
      next_pump_ = now + kResponsiveInterval;
      ui_.KeepResponsive();
    }
    return !stopped_;
  }
  next_ = now + interval_;
  next_pump_ = now + kResponsiveInterval;
  // With a span of 0.5 to 1, fraction 0.5 shows 0.75.
  const double done = span_from_ + std::clamp(fraction, 0.0, 1.0) * (span_to_ - span_from_);
  ui_.ShowProgress(std::clamp(done, 0.0, 1.0));
  shown_ = true;
  stopped_ = stopped_ || ui_.StopRequested();
  return !stopped_;
}

}  // namespace zelkov

/*
 * Limits progress reports to one per interval and remembers a stop request, which is polled only
 * when a report goes out.
 */
#include "platform/progress.h"

#include <algorithm>

namespace zelkov {

ProgressMeter::ProgressMeter(UiServices& ui, std::chrono::milliseconds delay,
                             std::chrono::milliseconds interval)
    : ui_(ui), interval_(interval), next_(Clock::now() + delay) {}

ProgressMeter::~ProgressMeter() {
  // A meter that ended before its first report has no display to close.
  if (shown_) ui_.ShowProgress(-1);
}

bool ProgressMeter::Update(double fraction) {
  const Clock::time_point now = Clock::now();
  if (now < next_) return !stopped_;
  next_ = now + interval_;
  ui_.ShowProgress(std::clamp(fraction, 0.0, 1.0));
  shown_ = true;
  stopped_ = stopped_ || ui_.StopRequested();
  return !stopped_;
}

}  // namespace zelkov

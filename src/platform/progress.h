#pragma once
#include <chrono>

#include "platform/ui_services.h"

namespace zelkov {

// The progress of one drawing. Nothing shows for the first kProgressDelay:
// most drawings end sooner. After that UiServices::ShowProgress gets the
// fraction done at most every kProgressInterval, and the display ends when
// the meter goes away.
class ProgressMeter {
 public:
  static constexpr std::chrono::milliseconds kProgressDelay{500};
  static constexpr std::chrono::milliseconds kProgressInterval{100};

  explicit ProgressMeter(UiServices& ui, std::chrono::milliseconds delay = kProgressDelay,
                         std::chrono::milliseconds interval = kProgressInterval);
  ~ProgressMeter();
  ProgressMeter(const ProgressMeter&) = delete;
  ProgressMeter& operator=(const ProgressMeter&) = delete;

  // Cheap enough to call every few thousand lines. False once the user has
  // asked to stop.
  bool Update(double fraction);
  bool Stopped() const { return stopped_; }

 private:
  using Clock = std::chrono::steady_clock;
  UiServices& ui_;
  std::chrono::milliseconds interval_;
  Clock::time_point next_;
  bool shown_ = false;
  bool stopped_ = false;
};

}  // namespace zelkov

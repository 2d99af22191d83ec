#pragma once
#include <chrono>

#include "platform/ui_services.h"

namespace zelkov {

// The progress of one drawing. Nothing shows for the first kProgressDelay:
// most drawings end sooner. After that UiServices::ShowProgress gets the
// fraction done at most every kProgressInterval, and the display ends when
// the meter goes away. In between, UiServices::KeepResponsive is called
// every kResponsiveInterval, from the start, so that the window keeps
// painting while the command runs.
class ProgressMeter {
 public:
  static constexpr std::chrono::milliseconds kProgressDelay{500};
  static constexpr std::chrono::milliseconds kProgressInterval{100};
  static constexpr std::chrono::milliseconds kResponsiveInterval{20};

  explicit ProgressMeter(UiServices& ui, std::chrono::milliseconds delay = kProgressDelay,
                         std::chrono::milliseconds interval = kProgressInterval);
  ~ProgressMeter();
  ProgressMeter(const ProgressMeter&) = delete;
  ProgressMeter& operator=(const ProgressMeter&) = delete;

  // Cheap enough to call every few thousand lines. False once the user has
  // asked to stop.
  bool Update(double fraction);
  bool Stopped() const { return stopped_; }

  // A command of several steps gives each its share of the display: the
  // fractions Update gets from now on stand for [from, to] of the whole.
  void SetSpan(double from, double to) {
    span_from_ = from;
    span_to_ = to;
  }

 private:
  using Clock = std::chrono::steady_clock;
  UiServices& ui_;
  std::chrono::milliseconds interval_;
  Clock::time_point show_at_;
  Clock::time_point next_;
  Clock::time_point next_pump_;
  double span_from_ = 0.0;
  double span_to_ = 1.0;
  bool shown_ = false;
  bool stopped_ = false;
};

}  // namespace zelkov

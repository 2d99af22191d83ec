#include "platform/stop_signals.h"

#include <signal.h>

#include <array>

namespace zelkov {
namespace {

constexpr std::array<int, 3> kStopSignals = {SIGINT, SIGTERM, SIGHUP};

// Set from the handler: lock-free atomics are safe to write there.
std::atomic<bool> requested{false};
std::atomic<int> first_signal{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

std::array<struct sigaction, kStopSignals.size()> before;

void OnStopSignal(int signal) {
  int none = 0;
  if (first_signal.compare_exchange_strong(none, signal)) {
    requested.store(true);
    return;
  }
  // Asked twice: the user wants out now. The signal is blocked while its
  // handler runs, so it ends the process once this returns.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

StopSignals::StopSignals() {
  requested = false;
  first_signal = 0;
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
    ::sigaction(kStopSignals[i], &action, &before[i]);
  }
}

StopSignals::~StopSignals() {
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
    ::sigaction(kStopSignals[i], &before[i], nullptr);
  }
}

const std::atomic<bool>& StopSignals::Requested() const { return requested; }

int StopSignals::Signal() const { return first_signal.load(); }

}  // namespace zelkov

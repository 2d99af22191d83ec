#pragma once
#include <atomic>

namespace zelkov {

// While it lives, SIGINT, SIGTERM and SIGHUP ask the running command to stop
// instead of ending the process: the first one sets Requested() and is
// remembered; a second one ends the process as the signal does by default.
// A long command (the atlas) checks Requested() between steps, cleans up and
// exits with ExitStatus(). One at a time; the handlers before it come back
// when it ends.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  const std::atomic<bool>& Requested() const;
  // The signal that asked, or 0.
  int Signal() const;
  // 128 + the signal, as a shell reports a process the signal ended: 130
  // for SIGINT, 143 for SIGTERM, 129 for SIGHUP.
  int ExitStatus() const { return 128 + Signal(); }
};

}  // namespace zelkov

#pragma once
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <thread>

namespace zelkov {

// Gives the processor to any other thread that has work, if there is one.
void YieldProcessor();

// Spins until `ready()` or for up to `most`, and says whether it came. With
// `yield`, the spinning thread lets a thread with work have its processor
// now and then. The waits of parallel work spin before they sleep: on a
// virtual machine a thread that slept took from a tenth of a millisecond to
// six to wake (its processor had halted).
template <class Ready>
bool SpinUntil(std::chrono::microseconds most, const Ready& ready, bool yield = false) {
  const auto until = std::chrono::steady_clock::now() + most;
  for (;;) {
    for (int spin = 0; spin < 32; ++spin) {
      if (ready()) return true;
      __builtin_ia32_pause();
    }
    if (yield) YieldProcessor();
    if (std::chrono::steady_clock::now() >= until) return ready();
  }
}

// Threads that parallel work may use: the machine's hardware threads, at
// least 1 and at most kMaxWorkers.
inline constexpr int kMaxWorkers = 32;
int WorkerCount();
// Of those, the threads no other work of the machine seems to keep busy (by
// its load average), at least 1: for work whose threads wait on one
// another, where a thread that loses its processor holds up the rest.
int IdleWorkerCount();
// The share of the one-minute load average that a process using
// `cpu_seconds` of processor time over the last `seconds` adds to `share`,
// its share before: the kernel's own exponential average, so that
// IdleWorkerCount can leave the process's own threads out of the load.
double OwnShareOfLoad(double share, double seconds, double cpu_seconds);

// The threads of RunParallel and RunTogether come from a pool kept for the
// whole process: WorkerCount() - 1 workers, started when first needed and
// shared by every caller, so that two parallel jobs at once (a round of
// lines converted while a batch of markers is drawn) share the cores rather
// than each taking all of them. A job gets the workers free at the time,
// and does with fewer, or with none, when others have them.

// Runs task(0) .. task(count - 1), each exactly once, on up to WorkerCount()
// threads, or `max_threads` when fewer; the calling thread takes part. Tasks are handed out in
// order as threads become free. When tasks throw, the remaining ones are skipped and the first
// exception is rethrown once every thread has stopped.
void RunParallel(int count, const std::function<void(int)>& task, int max_threads = kMaxWorkers);

// Runs task(0) .. task(n - 1) at the same time, each on a thread of its own
// (the calling thread runs task(0)), for work whose parts wait on one
// another. n is the number of threads that could be had, from 1 up to
// `wanted`; plan(n) runs on the calling thread before any task starts. A
// task that throws must first let the others stop waiting for it; the first
// exception is rethrown once every thread has stopped.
void RunTogether(int wanted, const std::function<void(int)>& plan,
                 const std::function<void(int)>& task);

// One piece of work at a time on a thread of its own while the caller goes
// on, for a step of a pipeline that runs while the next is prepared. Where
// no thread can be had (or the machine has one core), Start runs the work
// itself and its error comes straight out of Start. The thread is started
// with the first work and kept for the next: a plotting run hands on
// hundreds of batches, and a thread started for each took a quarter of a
// millisecond on average to begin its work.
class BackgroundTask {
 public:
  BackgroundTask() = default;
  ~BackgroundTask();
  BackgroundTask(const BackgroundTask&) = delete;
  BackgroundTask& operator=(const BackgroundTask&) = delete;

  // Runs `work`; the work started before must have been waited for.
  void Start(std::function<void()> work);
  // Waits for the work started last, and rethrows its error once.
  void Wait();
  // Whether the work started last is still running.
  bool Running() const { return running_.load(std::memory_order_acquire); }
  // Waits for the work started last; its error, if any, is dropped.
  void Join() noexcept;

 private:
  void Serve();
  void WaitUntilDone() noexcept;

  enum Order : int { kNone = 0, kWork = 1, kStop = 2 };
  std::function<void()> work_;
  std::thread thread_;
  std::exception_ptr error_;
  std::atomic<bool> running_{false};
  std::atomic<int> order_{kNone};  // for the thread: what to do next
};

}  // namespace zelkov

#pragma once
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace zelkov {

// Tells the processor that this thread spins, so that a hyperthread beside
// it gets the core and the spin does not flood the memory bus.
inline void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#elif defined(__aarch64__) || defined(__arm__)
  asm volatile("yield" ::: "memory");
#endif
}

// Most threads an executor runs, the calling thread included.
inline constexpr int kMaxThreads = 64;

// The processors this process may run on: its affinity mask (taskset,
// cpusets), cut down by the CPU quota of its cgroup (a container's
// --cpus), at least 1. Read once.
int AllowedCpus();
// The processors a cgroup quota gives: `cgroup` is the text of
// /proc/self/cgroup, and `root` the folder where the cgroup file systems
// are mounted (/sys/fs/cgroup). Version 2's cpu.max and version 1's
// cpu.cfs_quota_us of the process's group and of every group above it
// count; nullopt when none sets a quota.
std::optional<int> CgroupCpus(std::string_view cgroup, const std::string& root);
// A thread count as the user writes it (ZELKOV_THREADS, --threads): a whole
// number from 1 to kMaxThreads, or nullopt.
std::optional<int> ThreadCountOf(std::string_view text);

// Whether a thread that waits may spin before it sleeps: only while the
// threads of the executors awake now (working or spinning) do not outnumber
// the allowed processors. Otherwise a spinning thread takes the processor
// of the very thread it waits for.
bool MaySpin();

// How long a waiter spins at most before it sleeps: the median wait of a
// band for the band beside it. Measured on the drawing's benchmarks (the
// 100k-point A4 sheet to PNG and EMF at marker sizes 4 and 64, and the
// 10M-point streamed sheet, on 13 and 15 processors, with waits that did
// not end at the first look), that median was 4-8 us (PNG), 4-6 us (EMF),
// 5 us (size 64) and 1-3 us (10M) on a quiet machine; every other wait was
// far longer: a worker between two jobs 0.5-3 ms, a caller for its workers
// 40-800 us, the bands for the shares 110-670 us, a background task
// between two pieces of work 4-130 us and its caller 1.5-4 ms. So a spin
// pays only for the bands' waits. A band that sleeps is woken late and
// holds up the bands beside it: on a quiet machine the 10M sheet took
// 0.96 s with a 2 us bound and 0.76 s with 5 us; under load, 5 us cost no
// more than 2, while 50 us or 1 ms cost up to twice the processor time and
// wall time, where a spinning thread takes the processor the one it waits
// for needs.
inline constexpr std::chrono::microseconds kSpinBound{5};

// Spins until `ready()`, for up to kSpinBound and only where MaySpin(), and
// says whether it came. The caller sleeps (on a futex or a condition) if not.
template <class Ready>
bool SpinUntil(const Ready& ready) {
  if (ready()) return true;
  if (!MaySpin()) return false;
  const auto until = std::chrono::steady_clock::now() + kSpinBound;
  for (;;) {
    for (int spin = 0; spin < 32; ++spin) {
      if (ready()) return true;
      SpinPause();
    }
    if (std::chrono::steady_clock::now() >= until) return ready();
  }
}

// Marks the calling thread asleep for MaySpin while it lives: made around
// every wait that blocks in the kernel.
class Asleep {
 public:
  Asleep();
  ~Asleep();
  Asleep(const Asleep&) = delete;
  Asleep& operator=(const Asleep&) = delete;
};

class WorkerPool;

// Runs the parallel work of a drawing on a fixed number of threads: the
// calling thread and up to Threads() - 1 workers of its own, started when
// first needed and kept until the executor ends. Every stage that works on
// several threads (the plotting run, the bands of markers, the PNG and EMF
// encoders, the raster's fills, the terrain reader) takes an executor from
// its caller. An executor of one thread runs everything on the caller and
// starts no thread at all: a caller that draws several sheets at once draws
// each with one. An executor may be used by several threads at once: a job
// gets the workers free at the time, and does with fewer, or with none,
// when others have them.
class Executor {
 public:
  // At least 1 and at most kMaxThreads threads.
  explicit Executor(int threads);
  // No work may be running on it.
  ~Executor();
  Executor(const Executor&) = delete;
  Executor& operator=(const Executor&) = delete;

  int Threads() const { return threads_; }

  // Runs task(0) .. task(count - 1), each exactly once, on up to Threads()
  // threads, or `max_threads` when fewer; the calling thread takes part.
  // Tasks are handed out in order as threads become free. When tasks throw,
  // the remaining ones are skipped and the first exception is rethrown once
  // every thread has stopped.
  void RunParallel(int count, const std::function<void(int)>& task, int max_threads = kMaxThreads);

  // Runs task(0) .. task(n - 1) at the same time, each on a thread of its
  // own (the calling thread runs task(0)), for work whose parts wait on one
  // another. n is the number of threads that could be had, from 1 up to
  // `wanted`; plan(n) runs on the calling thread before any task starts. A
  // task that throws must first let the others stop waiting for it; the
  // first exception is rethrown once every thread has stopped.
  void RunTogether(int wanted, const std::function<void(int)>& plan,
                   const std::function<void(int)>& task);

 private:
  const int threads_;
  std::unique_ptr<WorkerPool> pool_;  // none for one thread
};

// The executor of the whole process, for callers that draw one sheet at a
// time: ZELKOV_THREADS threads when it holds a count, else AllowedCpus().
// Made when first asked for.
Executor& ProcessExecutor();
// Makes ProcessExecutor() one of `threads` threads from now on (--threads);
// work already running on the one before goes on there.
void SetProcessThreads(int threads);
// The executor of one thread: everything on the caller.
Executor& OneThread();

// One piece of work at a time on a thread of its own while the caller goes
// on, for a step of a pipeline that runs while the next is prepared. On an
// executor of one thread, or where no thread can be had, Start runs the work
// itself and its error comes straight out of Start. The thread is started
// with the first work and kept for the next: a plotting run hands on
// hundreds of batches, and a thread started for each took a quarter of a
// millisecond on average to begin its work.
class BackgroundTask {
 public:
  explicit BackgroundTask(const Executor& executor) : threaded_(executor.Threads() > 1) {}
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
  const bool threaded_;
  std::function<void()> work_;
  std::thread thread_;
  std::exception_ptr error_;
  std::atomic<bool> running_{false};
  std::atomic<int> order_{kNone};  // for the thread: what to do next
};

}  // namespace zelkov

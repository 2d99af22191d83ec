#include "platform/parallel.h"

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <semaphore>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace zelkov {
namespace {

// How long a thread that waits for the others, or a worker that has done
// its job, watches before it sleeps: the jobs of a drawing come a
// millisecond or less apart, and most waits for a job's other threads are
// shorter still. The watching thread yields its processor to any other
// thread with work. Watching for 2 ms gained no more and cost a fifth more
// processor time.
constexpr std::chrono::microseconds kWatchBeforeSleep{1000};

// Watches for `ready()` for up to kWatchBeforeSleep, and says whether it came.
template <class Ready>
bool Watch(const Ready& ready) {
  return SpinUntil(kWatchBeforeSleep, ready, true);
}

// The tasks handed to workers by one call, and the first error they raised.
// The caller waits until every worker it started is done with it.
class TaskGroup {
 public:
  void Started() {
    const std::lock_guard<std::mutex> hold(lock_);
    running_.fetch_add(1, std::memory_order_relaxed);
  }
  void Done() {
    // Notified under the lock: once the caller sees 0 under the lock it may
    // return and destroy the group, and by then this worker has let go of it.
    const std::lock_guard<std::mutex> hold(lock_);
    if (running_.fetch_sub(1, std::memory_order_release) == 1) idle_.notify_all();
  }
  void Fail(std::exception_ptr error) {
    const std::lock_guard<std::mutex> hold(lock_);
    if (!error_) error_ = std::move(error);
  }
  // Waits for every worker, then rethrows the first error.
  void Wait() {
    Watch([&] { return running_.load(std::memory_order_acquire) == 0; });
    std::unique_lock<std::mutex> hold(lock_);
    idle_.wait(hold, [&] { return running_.load(std::memory_order_relaxed) == 0; });
    if (error_) std::rethrow_exception(error_);
  }

 private:
  std::mutex lock_;
  std::condition_variable idle_;
  std::atomic<int> running_{0};  // changed under the lock, watched without it
  std::exception_ptr error_;
};

// Threads kept for parallel work for the whole run: starting a thread for
// every round of work cost more than the work itself on small rounds, and
// the stacks unmapped after each one made every core flush its TLB.
class WorkerPool {
 public:
  struct Worker {
    std::binary_semaphore go{0};
    const std::function<void()>* job = nullptr;
    TaskGroup* group = nullptr;
  };

  // Up to `count` workers that are free, started as needed up to a bound.
  // Fewer when no more threads can be had.
  std::vector<Worker*> Take(int count) {
    std::vector<Worker*> taken;
    if (count <= 0) return taken;
    taken.reserve(static_cast<std::size_t>(count));
    const std::lock_guard<std::mutex> hold(lock_);
    while (static_cast<int>(taken.size()) < count && !idle_.empty()) {
      taken.push_back(idle_.back());
      idle_.pop_back();
    }
    // With the thread that asks, the workers are as many as the cores: two
    // users at once (a round converted while a batch is drawn) share them,
    // rather than each taking every core and the bands of a drawing losing
    // their processors to the conversion.
    while (static_cast<int>(taken.size()) < count && started_ < WorkerCount() - 1) {
      auto* worker = new Worker;
      try {
        std::thread(&WorkerPool::Serve, this, worker).detach();
      } catch (const std::system_error&) {
        delete worker;
        break;
      }
      ++started_;
      taken.push_back(worker);
    }
    return taken;
  }

  // Puts back workers from Take that were given no job.
  void Return(const std::vector<Worker*>& workers) {
    const std::lock_guard<std::mutex> hold(lock_);
    idle_.insert(idle_.end(), workers.begin(), workers.end());
  }

  // Runs `job` on a worker from Take; `group` counts it until it is done.
  static void Start(Worker* worker, const std::function<void()>& job, TaskGroup& group) {
    worker->job = &job;
    worker->group = &group;
    group.Started();
    worker->go.release();
  }

  // Held across fork, so that the child's copy is consistent. A forked child
  // has only the thread that forked: there the pool starts empty.
  void Lock() { lock_.lock(); }
  void Unlock() { lock_.unlock(); }
  void ForgetAfterFork() {
    idle_.clear();
    started_ = 0;
    lock_.unlock();
  }

 private:
  void Serve(Worker* worker) {
    for (;;) {
      if (!Watch([worker] { return worker->go.try_acquire(); })) worker->go.acquire();
      const std::function<void()>* job = std::exchange(worker->job, nullptr);
      TaskGroup* group = std::exchange(worker->group, nullptr);
      try {
        (*job)();
      } catch (...) {
        group->Fail(std::current_exception());
      }
      {
        const std::lock_guard<std::mutex> hold(lock_);
        idle_.push_back(worker);
      }
      group->Done();
    }
  }

  std::mutex lock_;
  std::vector<Worker*> idle_;
  int started_ = 0;
};

// Never destroyed: its threads wait for work until the process ends.
WorkerPool& Pool() {
  static WorkerPool* const pool = [] {
    auto* p = new WorkerPool;
    pthread_atfork([] { Pool().Lock(); }, [] { Pool().Unlock(); },
                   [] { Pool().ForgetAfterFork(); });
    return p;
  }();
  return *pool;
}

}  // namespace

void YieldProcessor() { sched_yield(); }

int WorkerCount() {
  const unsigned hardware = std::thread::hardware_concurrency();
  return std::clamp(static_cast<int>(hardware), 1, kMaxWorkers);
}

double OwnShareOfLoad(double share, double seconds, double cpu_seconds) {
  if (seconds <= 0) return share;
  const double kept = std::exp(-seconds / 60);
  return share * kept + cpu_seconds / seconds * (1 - kept);
}

namespace {

double Seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// This process's own share of the load average, brought up to date at each
// call from the processor time its threads used since the one before.
double OwnLoad() {
  static std::mutex lock;
  static double wall = Seconds(CLOCK_MONOTONIC), cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID);
  static double share = 0;
  const std::lock_guard<std::mutex> hold(lock);
  const double now_wall = Seconds(CLOCK_MONOTONIC), now_cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID);
  share = OwnShareOfLoad(share, now_wall - wall, now_cpu - cpu);
  wall = now_wall;
  cpu = now_cpu;
  return share;
}

// Starts the clocks of OwnLoad with the process.
[[maybe_unused]] const double kOwnLoadAtStart = OwnLoad();

}  // namespace

int IdleWorkerCount() {
  const int all = WorkerCount();
  double load = 0;
  if (getloadavg(&load, 1) != 1) return all;
  // The load average counts this process's own threads too: a long drawing
  // would otherwise take itself for other work and give up its cores.
  load = std::max(0.0, load - OwnLoad());
  return std::clamp(all - static_cast<int>(std::lround(load)), 1, all);
}

void RunParallel(int count, const std::function<void(int)>& task, int max_threads) {
  if (count <= 0) return;
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr error;
  std::mutex error_lock;
  const std::function<void()> work = [&] {
    for (int i; !failed.load(std::memory_order_relaxed) && (i = next.fetch_add(1)) < count;) {
      try {
        task(i);
      } catch (...) {
        const std::lock_guard<std::mutex> hold(error_lock);
        if (!error) error = std::current_exception();
        failed = true;
      }
    }
  };
  TaskGroup group;
  for (WorkerPool::Worker* worker :
       Pool().Take(std::min({WorkerCount(), count, max_threads}) - 1)) {
    WorkerPool::Start(worker, work, group);
  }
  work();
  group.Wait();
  if (error) std::rethrow_exception(error);
}

void RunTogether(int wanted, const std::function<void(int)>& plan,
                 const std::function<void(int)>& task) {
  const std::vector<WorkerPool::Worker*> workers = Pool().Take(wanted - 1);
  const int count = static_cast<int>(workers.size()) + 1;
  std::vector<std::function<void()>> jobs;
  try {
    plan(count);
    jobs.reserve(workers.size());
    for (int t = 1; t < count; ++t) jobs.emplace_back([&task, t] { task(t); });
  } catch (...) {
    Pool().Return(workers);
    throw;
  }
  TaskGroup group;
  for (std::size_t t = 0; t < workers.size(); ++t) WorkerPool::Start(workers[t], jobs[t], group);
  try {
    task(0);
  } catch (...) {
    group.Fail(std::current_exception());
  }
  group.Wait();
}

BackgroundTask::~BackgroundTask() {
  Join();
  if (thread_.joinable()) {
    order_.store(kStop, std::memory_order_release);
    order_.notify_one();
    thread_.join();
  }
}

// Between pieces of work the thread watches for the next as the workers of
// the pool do, then sleeps.
void BackgroundTask::Serve() {
  for (;;) {
    int order = kNone;
    if (!Watch([&] { return (order = order_.load(std::memory_order_acquire)) != kNone; })) {
      while ((order = order_.load(std::memory_order_acquire)) == kNone) order_.wait(kNone);
    }
    if (order == kStop) return;
    order_.store(kNone, std::memory_order_relaxed);
    try {
      work_();
    } catch (...) {
      error_ = std::current_exception();
    }
    running_.store(false, std::memory_order_release);
    running_.notify_all();
  }
}

void BackgroundTask::Start(std::function<void()> work) {
  work_ = std::move(work);
  if (WorkerCount() > 1) {
    running_.store(true, std::memory_order_relaxed);
    if (!thread_.joinable()) {
      try {
        thread_ = std::thread([this] { Serve(); });
      } catch (const std::system_error&) {
        // No thread to be had: the work is done here.
        running_.store(false, std::memory_order_relaxed);
        work_();
        return;
      }
    }
    order_.store(kWork, std::memory_order_release);
    order_.notify_one();
    return;
  }
  work_();
}

void BackgroundTask::WaitUntilDone() noexcept {
  if (!Watch([this] { return !Running(); })) {
    while (Running()) running_.wait(true, std::memory_order_acquire);
  }
}

void BackgroundTask::Wait() {
  WaitUntilDone();
  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
}

void BackgroundTask::Join() noexcept {
  WaitUntilDone();
  error_ = nullptr;
}

}  // namespace zelkov

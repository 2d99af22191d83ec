#include "platform/parallel.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <semaphore>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace zelkov {
namespace {

// Threads of the executors awake now: the process's first thread, and every
// worker and background thread from its start, less those asleep in Asleep.
std::atomic<int> awake{1};

// The processors of the affinity mask; the mask is grown for machines of
// more than 1024.
int AffinityCpus() {
  for (int most = 1024; most <= (1 << 16); most *= 2) {
    cpu_set_t* set = CPU_ALLOC(most);
    if (!set) break;
    const std::size_t size = CPU_ALLOC_SIZE(most);
    CPU_ZERO_S(size, set);
    const bool read = sched_getaffinity(0, size, set) == 0;
    const int count = read ? CPU_COUNT_S(size, set) : 0;
    const int error = errno;
    CPU_FREE(set);
    if (read) return std::max(count, 1);
    if (error != EINVAL) break;
  }
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

std::optional<std::string> FileText(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::optional<long long> WholeNumber(std::string_view text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) return std::nullopt;
  return value;
}

// Processors of a quota of `quota` microseconds every `period`, rounded up:
// a quota of 1.5 processors still lets two threads run half the time.
std::optional<int> CpusOfQuota(std::optional<long long> quota, std::optional<long long> period) {
  if (!quota || !period || *quota <= 0 || *period <= 0) return std::nullopt;
  return static_cast<int>(std::max<long long>(1, (*quota + *period - 1) / *period));
}

// A version 2 group's cpu.max: "max 100000" or "<quota> <period>".
std::optional<int> CpusOfCpuMax(const std::filesystem::path& group) {
  const std::optional<std::string> text = FileText(group / "cpu.max");
  if (!text) return std::nullopt;
  std::istringstream in(*text);
  std::string quota, period;
  in >> quota >> period;
  if (quota == "max") return std::nullopt;
  return CpusOfQuota(WholeNumber(quota), WholeNumber(period));
}

// A version 1 group's cpu.cfs_quota_us (-1 for none) and cpu.cfs_period_us.
std::optional<int> CpusOfCfsQuota(const std::filesystem::path& group) {
  const std::optional<std::string> quota = FileText(group / "cpu.cfs_quota_us");
  const std::optional<std::string> period = FileText(group / "cpu.cfs_period_us");
  if (!quota || !period) return std::nullopt;
  const auto trimmed = [](const std::string& s) {
    return std::string_view(s).substr(0, s.find_first_of(" \n"));
  };
  return CpusOfQuota(WholeNumber(trimmed(*quota)), WholeNumber(trimmed(*period)));
}

// The fewest processors any group from `path` up to the root of the
// hierarchy mounted at `mount` allows. Inside a container the process's own
// group is often the mount's root, whatever path /proc/self/cgroup names.
template <class Read>
std::optional<int> FewestOnTheWayUp(const std::filesystem::path& mount, std::string_view path,
                                    const Read& read) {
  std::optional<int> fewest;
  std::filesystem::path group = std::filesystem::path(std::string(path)).relative_path();
  for (;;) {
    if (const std::optional<int> cpus = read(mount / group)) {
      fewest = std::min(fewest.value_or(*cpus), *cpus);
    }
    if (group.empty()) break;
    group = group.parent_path();
  }
  return fewest;
}

}  // namespace

std::optional<int> CgroupCpus(std::string_view cgroup, const std::string& root) {
  std::optional<int> fewest;
  const auto keep = [&](std::optional<int> cpus) {
    if (cpus) fewest = std::min(fewest.value_or(*cpus), *cpus);
  };
  const std::filesystem::path mounts(root);
  while (!cgroup.empty()) {
    const std::string_view line = cgroup.substr(0, cgroup.find('\n'));
    cgroup.remove_prefix(std::min(cgroup.size(), line.size() + 1));
    // hierarchy-ID:controller-list:cgroup-path
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    const std::string_view controllers = line.substr(first + 1, second - first - 1);
    const std::string_view path = line.substr(second + 1);
    if (controllers.empty()) {
      keep(FewestOnTheWayUp(mounts, path, CpusOfCpuMax));
      continue;
    }
    bool has_cpu = false;
    for (std::string_view rest = controllers; !rest.empty();) {
      const std::string_view name = rest.substr(0, rest.find(','));
      has_cpu = has_cpu || name == "cpu";
      rest.remove_prefix(std::min(rest.size(), name.size() + 1));
    }
    if (!has_cpu) continue;
    // Mounted under the controllers' names, with "cpu" as a link to them.
    for (const std::string_view mount : {controllers, std::string_view("cpu")}) {
      if (std::filesystem::is_directory(mounts / std::string(mount))) {
        keep(FewestOnTheWayUp(mounts / std::string(mount), path, CpusOfCfsQuota));
        break;
      }
    }
  }
  return fewest;
}

int AllowedCpus() {
  static const int allowed = [] {
    int cpus = AffinityCpus();
    if (const std::optional<std::string> cgroup = FileText("/proc/self/cgroup")) {
      if (const std::optional<int> quota = CgroupCpus(*cgroup, "/sys/fs/cgroup")) {
        cpus = std::min(cpus, *quota);
      }
    }
    return cpus;
  }();
  return allowed;
}

std::optional<int> ThreadCountOf(std::string_view text) {
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const std::optional<long long> count = WholeNumber(text);
  if (!count || *count < 1 || *count > kMaxThreads) return std::nullopt;
  return static_cast<int>(*count);
}

bool MaySpin() { return awake.load(std::memory_order_relaxed) <= AllowedCpus(); }

Asleep::Asleep() { awake.fetch_sub(1, std::memory_order_relaxed); }
Asleep::~Asleep() { awake.fetch_add(1, std::memory_order_relaxed); }

namespace {

// Counts the calling thread awake while it lives: on every thread an
// executor starts.
struct Awake {
  Awake() { awake.fetch_add(1, std::memory_order_relaxed); }
  ~Awake() { awake.fetch_sub(1, std::memory_order_relaxed); }
};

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
    const bool done = SpinUntil([&] { return running_.load(std::memory_order_acquire) == 0; });
    std::unique_lock<std::mutex> hold(lock_);
    if (!done) {
      const Asleep asleep;
      idle_.wait(hold, [&] { return running_.load(std::memory_order_relaxed) == 0; });
    }
    if (error_) std::rethrow_exception(error_);
  }

 private:
  std::mutex lock_;
  std::condition_variable idle_;
  std::atomic<int> running_{0};  // changed under the lock, watched without it
  std::exception_ptr error_;
};

// Every pool alive, for fork: a forked child has only the thread that forked.
std::mutex& PoolsLock() {
  static std::mutex* const lock = new std::mutex;
  return *lock;
}
std::vector<WorkerPool*>& Pools() {
  static auto* const pools = new std::vector<WorkerPool*>;
  return *pools;
}

}  // namespace

// Threads kept for parallel work while their executor lives: starting a
// thread for every round of work cost more than the work itself on small
// rounds, and the stacks unmapped after each one made every core flush its
// TLB.
class WorkerPool {
 public:
  struct Worker {
    std::binary_semaphore go{0};
    const std::function<void()>* job = nullptr;  // none: stop
    TaskGroup* group = nullptr;
    std::thread thread;
  };

  explicit WorkerPool(int most) : most_(most) {
    static const bool handlers = [] {
      pthread_atfork(LockAll, UnlockAll, ForgetAllAfterFork);
      return true;
    }();
    (void)handlers;
    const std::lock_guard<std::mutex> hold(PoolsLock());
    Pools().push_back(this);
  }

  ~WorkerPool() {
    {
      const std::lock_guard<std::mutex> hold(PoolsLock());
      std::erase(Pools(), this);
    }
    for (const std::unique_ptr<Worker>& worker : workers_) {
      worker->job = nullptr;
      worker->go.release();
      worker->thread.join();
    }
  }

  // Up to `count` workers that are free, started as needed up to the
  // pool's bound. Fewer when no more threads can be had.
  std::vector<Worker*> Take(int count) {
    std::vector<Worker*> taken;
    if (count <= 0) return taken;
    taken.reserve(static_cast<std::size_t>(count));
    const std::lock_guard<std::mutex> hold(lock_);
    while (static_cast<int>(taken.size()) < count && !idle_.empty()) {
      taken.push_back(idle_.back());
      idle_.pop_back();
    }
    while (static_cast<int>(taken.size()) < count && static_cast<int>(workers_.size()) < most_) {
      auto worker = std::make_unique<Worker>();
      try {
        worker->thread = std::thread(&WorkerPool::Serve, this, worker.get());
      } catch (const std::system_error&) {
        break;
      }
      taken.push_back(worker.get());
      workers_.push_back(std::move(worker));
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

 private:
  // Held across fork, so that the child's copies are consistent. The
  // child's pools start empty: their threads are not there, and their
  // objects are left, never to be joined.
  static void LockAll() {
    PoolsLock().lock();
    for (WorkerPool* pool : Pools()) pool->lock_.lock();
  }
  static void UnlockAll() {
    for (WorkerPool* pool : Pools()) pool->lock_.unlock();
    PoolsLock().unlock();
  }
  static void ForgetAllAfterFork() {
    awake.store(1, std::memory_order_relaxed);
    for (WorkerPool* pool : Pools()) {
      pool->idle_.clear();
      for (std::unique_ptr<Worker>& worker : pool->workers_) (void)worker.release();
      pool->workers_.clear();
    }
    UnlockAll();
  }

  void Serve(Worker* worker) {
    const Awake counted;
    for (;;) {
      if (!SpinUntil([worker] { return worker->go.try_acquire(); })) {
        const Asleep asleep;
        worker->go.acquire();
      }
      const std::function<void()>* job = std::exchange(worker->job, nullptr);
      if (!job) return;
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

  const int most_;
  std::mutex lock_;
  std::vector<Worker*> idle_;
  std::vector<std::unique_ptr<Worker>> workers_;
};

Executor::Executor(int threads)
    : threads_(std::clamp(threads, 1, kMaxThreads)),
      pool_(threads_ > 1 ? std::make_unique<WorkerPool>(threads_ - 1) : nullptr) {}

Executor::~Executor() = default;

void Executor::RunParallel(int count, const std::function<void(int)>& task, int max_threads) {
  if (count <= 0) return;
  const int threads = std::min({threads_, count, max_threads});
  if (threads <= 1) {
    for (int i = 0; i < count; ++i) task(i);
    return;
  }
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
  for (WorkerPool::Worker* worker : pool_->Take(threads - 1)) {
    WorkerPool::Start(worker, work, group);
  }
  work();
  group.Wait();
  if (error) std::rethrow_exception(error);
}

void Executor::RunTogether(int wanted, const std::function<void(int)>& plan,
                           const std::function<void(int)>& task) {
  const std::vector<WorkerPool::Worker*> workers =
      pool_ ? pool_->Take(std::min(wanted, threads_) - 1) : std::vector<WorkerPool::Worker*>{};
  const int count = static_cast<int>(workers.size()) + 1;
  std::vector<std::function<void()>> jobs;
  try {
    plan(count);
    jobs.reserve(workers.size());
    for (int t = 1; t < count; ++t) jobs.emplace_back([&task, t] { task(t); });
  } catch (...) {
    if (pool_) pool_->Return(workers);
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

namespace {

std::mutex process_lock;
std::atomic<Executor*> process{nullptr};
// The process's executors by thread count, made once each and never
// destroyed: work may still run on one that was the process's before, and a
// program that sets the count again and again (tests, a fuzzer) reuses them
// rather than leaving one behind each time. Guarded by process_lock.
std::array<Executor*, kMaxThreads + 1> process_by_count{};

Executor* ProcessExecutorOf(int threads) {
  Executor*& executor = process_by_count[static_cast<std::size_t>(threads)];
  if (!executor) executor = new Executor(threads);
  return executor;
}

}  // namespace

Executor& ProcessExecutor() {
  if (Executor* executor = process.load(std::memory_order_acquire)) return *executor;
  const std::lock_guard<std::mutex> hold(process_lock);
  if (!process.load(std::memory_order_relaxed)) {
    const char* env = std::getenv("ZELKOV_THREADS");
    const std::optional<int> asked = env ? ThreadCountOf(env) : std::nullopt;
    // Never destroyed: its threads wait for work until the process ends.
    process.store(ProcessExecutorOf(std::clamp(asked.value_or(AllowedCpus()), 1, kMaxThreads)),
                  std::memory_order_release);
  }
  return *process.load(std::memory_order_relaxed);
}

void SetProcessThreads(int threads) {
  const std::lock_guard<std::mutex> hold(process_lock);
  process.store(ProcessExecutorOf(std::clamp(threads, 1, kMaxThreads)), std::memory_order_release);
}

Executor& OneThread() {
  static Executor* const one = new Executor(1);
  return *one;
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
  const Awake counted;
  for (;;) {
    int order = kNone;
    if (!SpinUntil([&] { return (order = order_.load(std::memory_order_acquire)) != kNone; })) {
      const Asleep asleep;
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
  if (threaded_) {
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
  if (!SpinUntil([this] { return !Running(); })) {
    const Asleep asleep;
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

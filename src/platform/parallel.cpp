#include "platform/parallel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace zelkov {

int WorkerCount() {
  const unsigned hardware = std::thread::hardware_concurrency();
  return std::clamp(static_cast<int>(hardware), 1, kMaxWorkers);
}

int IdleWorkerCount() {
  const int all = WorkerCount();
  double load = 0;
  if (getloadavg(&load, 1) != 1) return all;
  return std::clamp(all - static_cast<int>(std::lround(load)), 1, all);
}

void RunParallel(int count, const std::function<void(int)>& task) {
  if (count <= 0) return;
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr error;
  std::mutex error_lock;
  const auto work = [&] {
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
  const int helpers = std::min(WorkerCount(), count) - 1;
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(helpers));
  try {
    for (int t = 0; t < helpers; ++t) threads.emplace_back(work);
  } catch (const std::system_error&) {
    // No more threads to be had: those already started and this one do it all.
  }
  work();
  for (std::thread& thread : threads) thread.join();
  if (error) std::rethrow_exception(error);
}

void RunTogether(int wanted, const std::function<void(int)>& plan,
                 const std::function<void(int)>& task) {
  // 0 while the threads start, then 1 to run the tasks or 2 to give up.
  std::atomic<int> start{0};
  std::exception_ptr error;
  std::mutex error_lock;
  const auto run = [&](int i) {
    try {
      task(i);
    } catch (...) {
      const std::lock_guard<std::mutex> hold(error_lock);
      if (!error) error = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(std::max(wanted - 1, 0)));
  try {
    for (int t = 1; t < wanted; ++t) {
      threads.emplace_back([&start, &run, t] {
        start.wait(0);
        if (start.load() == 1) run(t);
      });
    }
  } catch (const std::system_error&) {
    // Fewer threads: the work is planned for those there are.
  }
  const auto finish = [&](int how) {
    start.store(how);
    start.notify_all();
  };
  try {
    plan(static_cast<int>(threads.size()) + 1);
  } catch (...) {
    finish(2);
    for (std::thread& thread : threads) thread.join();
    throw;
  }
  finish(1);
  run(0);
  for (std::thread& thread : threads) thread.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace zelkov

/*
 * Runs small counting tasks through the thread helpers and checks how often each task runs, on
 * which threads, and where its exception goes. RunParallel may let tasks take turns, RunTogether
 * must have its whole planned group running at once, and BackgroundTask gives single pieces of
 * work to one thread while the caller goes on. Tasks record into atomics or under a mutex, and the
 * outcome is checked once the call or Wait has returned.
 */
#include "platform/parallel.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zelkov {
namespace {

TEST(RunParallel, RunsEveryTaskExactlyOnce) {
  for (const int count : {0, 1, 7, 1000}) {
    std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
    RunParallel(count, [&](int i) { ++runs[static_cast<std::size_t>(i)]; });
    for (int i = 0; i < count; ++i) EXPECT_EQ(runs[i], 1) << "task " << i << " of " << count;
  }
  // The third argument caps the number of threads. A cap of 1 means the caller does all the work
  // itself, which the thread id below confirms.
  for (const int most : {1, 2}) {
    std::mutex lock;
    std::set<std::thread::id> threads;
    RunParallel(
        200,
        [&](int) {
          const std::lock_guard<std::mutex> hold(lock);
          threads.insert(std::this_thread::get_id());
        },
        most);
    EXPECT_LE(threads.size(), static_cast<std::size_t>(most));
    if (most == 1) {
      EXPECT_EQ(*threads.begin(), std::this_thread::get_id());
    }
  }
}

TEST(RunParallel, TheFirstErrorIsRethrownAfterEveryThreadStopped) {
  std::atomic<int> running{0};
  try {
    RunParallel(200, [&](int i) {
      ++running;
      // Tasks 3, 53, 103 and 153 can throw. Each lowers the counter first, so a nonzero count
      // after the call would mean a task still running, with references to locals of this test.
      if (i % 50 == 3) {
        --running;
        throw std::runtime_error("task failed");
      }
      --running;
    });
    FAIL() << "no error came back";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "task failed");
  }
  EXPECT_EQ(running, 0);
}

TEST(RunTogether, EveryTaskRunsAtOnceOnThePlannedCount) {
  for (const int wanted : {1, 2, 9}) {
    int planned = 0;
    std::atomic<int> arrived{0};
    std::vector<std::atomic<int>> runs(static_cast<std::size_t>(wanted));
    RunTogether(
        wanted, [&](int n) { planned = n; },
        [&](int i) {
          ++runs[static_cast<std::size_t>(i)];
          // Each task waits for all: it would wait forever if they took turns.
          ++arrived;
          while (arrived.load() < planned) std::this_thread::yield();
        });
    EXPECT_GE(planned, 1);
    EXPECT_LE(planned, wanted);
    EXPECT_EQ(arrived, planned);
    // Exactly the indices below planned ran, once each; the rest were never called.
    for (int i = 0; i < wanted; ++i) EXPECT_EQ(runs[i], i < planned ? 1 : 0) << i;
  }
}

TEST(RunTogether, TheFirstErrorComesBackAfterEveryThreadStopped) {
  int planned = 0;
  std::atomic<int> finished{0};
  try {
    RunTogether(
        4, [&](int n) { planned = n; },
        [&](int i) {
          if (i == 0) throw std::runtime_error("band failed");
          ++finished;
        });
    FAIL() << "no error came back";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "band failed");
  }
  // Task 0 is part of any plan, so exactly one task is missing. With a plan of 1 the expected
  // count is 0.
  EXPECT_EQ(finished, planned - 1) << "the other tasks ran to their end";
  // An exception from the planning callback reaches the caller too.
  EXPECT_THROW(RunTogether(
                   3, [](int) { throw std::runtime_error("no plan"); }, [](int) {}),
               std::runtime_error);
}

// A process's own share of the load average follows the kernel's average of
// its busy threads, however often it is brought up to date.
TEST(IdleWorkerCount, OwnShareOfTheLoadIsTheKernelsAverage) {
  // The one-minute load average closes in on the number of busy threads by a factor of exp(-t/60).
  // Starting at 0, four threads busy for 60 s give 4 * (1 - 1/e), about 2.53. The arguments are
  // the old share, the seconds passed and the busy thread seconds, here 4 * 60 = 240.
  const double busy_minute = 4 * (1 - std::exp(-1.0));
  EXPECT_NEAR(OwnShareOfLoad(0, 60, 240), busy_minute, 1e-9) << "4 threads busy for a minute";
  double share = 0;
  for (int step = 0; step < 12; ++step) share = OwnShareOfLoad(share, 5, 20);
  EXPECT_NEAR(share, busy_minute, 1e-9) << "the same minute in steps of 5 s";
  // Idle time only decays the share: 120 s multiply it by exp(-2), leaving about 0.34.
  EXPECT_NEAR(OwnShareOfLoad(share, 120, 0), busy_minute * std::exp(-2.0), 1e-9)
      << "then two idle minutes";
  EXPECT_EQ(OwnShareOfLoad(1.5, 0, 0), 1.5) << "no time passed";
  const int idle = IdleWorkerCount();
  EXPECT_GE(idle, 1);
  EXPECT_LE(idle, WorkerCount());
}

TEST(BackgroundTask, RunsWhileTheCallerGoesOnAndRethrowsItsErrorOnce) {
  if (WorkerCount() == 1) GTEST_SKIP() << "with one core the work runs in Start";
  BackgroundTask task;
  std::atomic<bool> go{false};
  std::atomic<int> done{0};
  task.Start([&] {
    while (!go) std::this_thread::yield();
    ++done;
  });
  // Set only after Start has returned. Work run inside Start would spin forever, which is why the
  // test is skipped for one core.
  go = true;
  task.Wait();
  EXPECT_EQ(done, 1);
  task.Start([] { throw std::runtime_error("step failed"); });
  EXPECT_THROW(task.Wait(), std::runtime_error);
  EXPECT_NO_THROW(task.Wait()) << "the error comes back once";
  task.Start([] { throw std::runtime_error("dropped"); });
  // Join waits like Wait but drops the error, so the Wait after it has nothing to throw.
  task.Join();
  EXPECT_NO_THROW(task.Wait());
  // One thread, kept from one piece of work to the next.
  std::thread::id first, second;
  task.Start([&] { first = std::this_thread::get_id(); });
  task.Wait();
  task.Start([&] { second = std::this_thread::get_id(); });
  task.Wait();
  EXPECT_EQ(first, second);
  EXPECT_NE(first, std::this_thread::get_id());
}

// The threads are a pool kept between calls and shared by callers at once:
// many calls from two threads, some nested in a task, all finish, on no
// more threads than the cores; a forked child has a pool of its own.
TEST(WorkerPool, CallersShareThreadsKeptBetweenCalls) {
  std::mutex lock;
  std::set<std::thread::id> seen;
  std::atomic<int> runs{0};
  const auto note = [&] {
    const std::lock_guard<std::mutex> hold(lock);
    seen.insert(std::this_thread::get_id());
    ++runs;
  };
  const auto calls = [&] {
    for (int call = 0; call < 200; ++call) {
      if (call % 10 == 0) {
        RunParallel(4, [&](int) {
          RunTogether(
              3, [](int) {}, [&](int) { note(); });
        });
      } else {
        RunParallel(8, [&](int) { note(); });
      }
    }
  };
  std::thread other(calls);
  calls();
  other.join();
  // Each of the two threads makes 180 flat calls of 8 notes and 20 nested calls of 4 tasks. A
  // nested RunTogether may plan just one task, so 4 notes per nested call is the least: 2880 + 160
  // = 3040.
  EXPECT_GE(runs, 2 * 180 * 8 + 2 * 20 * 4);
  // The pool's workers and the two calling threads.
  EXPECT_LE(seen.size(), static_cast<std::size_t>(WorkerCount() - 1 + 2));

  // fork copies only the calling thread, so the parent's workers do not exist in the child, and
  // waiting for them would hang.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child reports through its exit status, because a failed expectation there would not
    // reach the parent's test result.
    std::atomic<int> done{0};
    RunParallel(50, [&](int) { ++done; });
    ::_exit(done == 50 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace zelkov

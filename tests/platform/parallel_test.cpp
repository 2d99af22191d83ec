/*
 * Tests the executor that spreads work over kept threads, the background task built on it, and the
 * functions that decide how many threads to use. RunParallel shares out any number of tasks, while
 * RunTogether first announces a count and then runs that many tasks at the same time. Errors
 * thrown in a task must come back to the caller only after the other threads are out of the work.
 * The remaining tests cover the limits from CPU affinity and cgroup quotas, the parsing of a
 * thread count, and the process-wide executor.
 */
#include "platform/parallel.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace zelkov {
namespace {

TEST(Executor, RunParallelRunsEveryTaskExactlyOnceOnItsThreads) {
  for (const int size : {1, 2, 16}) {
    Executor executor(size);
    EXPECT_EQ(executor.Threads(), size);
    for (const int count : {0, 1, 7, 1000}) {
      std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
      std::mutex lock;
      std::set<std::thread::id> threads;
      executor.RunParallel(count, [&](int i) {
        ++runs[static_cast<std::size_t>(i)];
        // Tasks run on several threads at once and the set is not atomic, so each insertion needs
        // the lock.
        const std::lock_guard<std::mutex> hold(lock);
        threads.insert(std::this_thread::get_id());
      });
      for (int i = 0; i < count; ++i) EXPECT_EQ(runs[i], 1) << "task " << i << " of " << count;
      EXPECT_LE(threads.size(), static_cast<std::size_t>(size)) << size << " threads";
      if (size == 1 && count > 0) {
        EXPECT_EQ(*threads.begin(), std::this_thread::get_id()) << "one thread is the caller";
      }
    }
    // The last argument caps the threads of a single call, whatever the executor's own size.
    for (const int most : {1, 2}) {
      std::mutex lock;
      std::set<std::thread::id> threads;
      executor.RunParallel(
          200,
          [&](int) {
            const std::lock_guard<std::mutex> hold(lock);
            threads.insert(std::this_thread::get_id());
          },
          most);
      EXPECT_LE(threads.size(), static_cast<std::size_t>(most));
    }
  }
  // Sizes out of range are clamped rather than refused: 0 becomes 1 and 1000 becomes kMaxThreads.
  EXPECT_EQ(Executor(0).Threads(), 1);
  EXPECT_EQ(Executor(1000).Threads(), kMaxThreads);
}

TEST(Executor, TheFirstErrorOfRunParallelIsRethrownAfterEveryThreadStopped) {
  for (const int size : {1, 2, 16}) {
    Executor executor(size);
    std::atomic<int> running{0};
    try {
      executor.RunParallel(200, [&](int i) {
        ++running;
        // Tasks 3, 53, 103 and 153 would throw, all with the same text, so it does not matter
        // which of them fails first.
        if (i % 50 == 3) {
          // The throw skips the decrement at the end, so the count is taken down here first.
          --running;
          throw std::runtime_error("task failed");
        }
        --running;
      });
      FAIL() << "no error came back";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "task failed");
    }
    // A task still running now would hold references to locals of this loop pass that are about to
    // go.
    EXPECT_EQ(running, 0);
  }
}

TEST(Executor, RunTogetherRunsEveryTaskAtOnceOnThePlannedCount) {
  for (const int size : {1, 2, 16}) {
    Executor executor(size);
    for (const int wanted : {1, 2, 9}) {
      // A plain int is enough only because the planning callback finishes before the tasks that
      // read it start.
      int planned = 0;
      std::atomic<int> arrived{0};
      std::vector<std::atomic<int>> runs(static_cast<std::size_t>(wanted));
      executor.RunTogether(
          wanted, [&](int n) { planned = n; },
          [&](int i) {
            ++runs[static_cast<std::size_t>(i)];
            // Each task waits for all: it would wait forever if they took turns.
            ++arrived;
            while (arrived.load() < planned) std::this_thread::yield();
          });
      EXPECT_GE(planned, 1);
      // The plan may be smaller than the wish: 9 wanted on an executor of 2 threads gives at most
      // 2 tasks.
      EXPECT_LE(planned, std::min(wanted, size));
      EXPECT_EQ(arrived, planned);
      // Tasks 0 to planned - 1 run once and the indices above are not run at all, so a caller has
      // to divide its work by the planned count and not by the wanted one.
      for (int i = 0; i < wanted; ++i) EXPECT_EQ(runs[i], i < planned ? 1 : 0) << i;
    }
  }
}

TEST(Executor, TheFirstErrorOfRunTogetherComesBackAfterEveryThreadStopped) {
  Executor executor(4);
  int planned = 0;
  std::atomic<int> finished{0};
  try {
    executor.RunTogether(
        4, [&](int n) { planned = n; },
        [&](int i) {
          if (i == 0) throw std::runtime_error("band failed");
          ++finished;
        });
    FAIL() << "no error came back";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "band failed");
  }
  // Only task 0 fails, and its error does not cancel the others. With a plan of 4, three must have
  // finished by the time the error arrives.
  EXPECT_EQ(finished, planned - 1) << "the other tasks ran to their end";
  // An error from the planning callback itself reaches the caller too.
  EXPECT_THROW(executor.RunTogether(
                   3, [](int) { throw std::runtime_error("no plan"); }, [](int) {}),
               std::runtime_error);
}

TEST(BackgroundTask, RunsWhileTheCallerGoesOnAndRethrowsItsErrorOnce) {
  Executor executor(2);
  BackgroundTask task(executor);
  std::atomic<bool> go{false};
  std::atomic<int> done{0};
  // The work spins until the caller sets the flag after Start has returned. If Start ran it on the
  // calling thread the test would hang, hence an executor of two threads.
  task.Start([&] {
    while (!go) std::this_thread::yield();
    ++done;
  });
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
  // The worker writes this plain variable, and the caller reads it only after Wait, which keeps
  // the two from racing.
  task.Start([&] { first = std::this_thread::get_id(); });
  task.Wait();
  task.Start([&] { second = std::this_thread::get_id(); });
  task.Wait();
  EXPECT_EQ(first, second);
  EXPECT_NE(first, std::this_thread::get_id());
}

TEST(BackgroundTask, OnOneThreadTheWorkRunsInStart) {
  // With one thread there is no worker to hand the work to: Start runs it on the caller and has
  // finished when it returns. An error therefore leaves Start itself, and a later Wait stays
  // quiet.
  BackgroundTask task(OneThread());
  std::thread::id ran;
  task.Start([&] { ran = std::this_thread::get_id(); });
  EXPECT_EQ(ran, std::this_thread::get_id());
  EXPECT_FALSE(task.Running());
  EXPECT_THROW(task.Start([] { throw std::runtime_error("at once"); }), std::runtime_error);
  EXPECT_NO_THROW(task.Wait());
}

// The threads are kept between calls and shared by callers at once: many
// calls from two threads, some nested in a task, all finish, on no more
// threads than the executor's; a forked child has workers of its own.
TEST(Executor, CallersShareThreadsKeptBetweenCalls) {
  Executor executor(6);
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
        executor.RunParallel(4, [&](int) {
          // The inner call is made from inside a task, when the workers may all be busy. It still
          // has to finish, so it cannot depend on a worker becoming free.
          executor.RunTogether(
              3, [](int) {}, [&](int) { note(); });
        });
      } else {
        executor.RunParallel(8, [&](int) { note(); });
      }
    }
  };
  std::thread other(calls);
  calls();
  other.join();
  // Each caller makes 180 plain calls of 8 tasks and 20 nested ones. A nested call has 4 outer
  // tasks whose inner plan may be as small as 1, so the total is at least 2880 + 160 = 3040.
  EXPECT_GE(runs, 2 * 180 * 8 + 2 * 20 * 4);
  // The executor's workers and the two calling threads.
  EXPECT_LE(seen.size(), static_cast<std::size_t>(6 - 1 + 2));

  // A fork copies only the calling thread, so the workers of the parent do not exist in the child.
  // An executor that still counted on them would wait forever. The child leaves through _exit,
  // which skips the exit handlers and the rest of the test run, and reports by its exit code.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::atomic<int> done{0};
    executor.RunParallel(50, [&](int) { ++done; });
    ::_exit(done == 50 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(AllowedCpus, AtMostTheAffinityMask) {
  cpu_set_t set;
  CPU_ZERO(&set);
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  EXPECT_GE(AllowedCpus(), 1);
  // Only an upper bound, as a cgroup quota may allow fewer CPUs than the affinity mask.
  EXPECT_LE(AllowedCpus(), CPU_COUNT(&set));
}

// Quotas of cgroup trees written as files: version 2's cpu.max and version
// 1's cfs files, in the process's group, a group above it, or at the root
// of the mount as a container sees its own group.
TEST(AllowedCpus, CgroupQuotasOfTheGroupAndEveryGroupAbove) {
  // The CPU count is quota divided by period, rounded up: 150000 / 100000 gives 2, and 50000 /
  // 100000 gives 1. The smallest result among the group and those above it wins. "max" in version
  // 2 and -1 in version 1 mean no quota, and with no quota anywhere the result is empty.
  const struct Case {
    const char* name;
    const char* cgroup;                                      // /proc/self/cgroup
    std::vector<std::pair<const char*, const char*>> files;  // under the mount root
    std::optional<int> cpus;
  } cases[] = {
      {"v2, no quota", "0::/user.slice/a\n", {{"user.slice/a/cpu.max", "max 100000\n"}}, {}},
      {"v2, own group", "0::/a\n", {{"a/cpu.max", "200000 100000\n"}}, 2},
      {"v2, a part rounds up", "0::/a\n", {{"a/cpu.max", "150000 100000\n"}}, 2},
      {"v2, a group above allows fewer",
       "0::/a/b\n",
       {{"cpu.max", "max 100000"},
        {"a/cpu.max", "100000 100000"},
        {"a/b/cpu.max", "400000 100000"}},
       1},
      {"v2, a container's own group at the root", "0::/\n", {{"cpu.max", "300000 100000\n"}}, 3},
      {"v2, a group not mounted here", "0::/elsewhere\n", {{"cpu.max", "50000 100000\n"}}, 1},
      {"v1, quota in the group",
       "12:memory:/docker/x\n4:cpu,cpuacct:/docker/x\n",
       {{"cpu,cpuacct/cpu.cfs_quota_us", "-1\n"},
        {"cpu,cpuacct/cpu.cfs_period_us", "100000\n"},
        {"cpu,cpuacct/docker/x/cpu.cfs_quota_us", "250000\n"},
        {"cpu,cpuacct/docker/x/cpu.cfs_period_us", "100000\n"}},
       3},
      {"v1, no quota",
       "4:cpu,cpuacct:/\n",
       {{"cpu,cpuacct/cpu.cfs_quota_us", "-1\n"}, {"cpu,cpuacct/cpu.cfs_period_us", "100000\n"}},
       {}},
      {"v1, mounted as cpu",
       "3:cpuacct,cpu:/\n",
       {{"cpu/cpu.cfs_quota_us", "100000\n"}, {"cpu/cpu.cfs_period_us", "100000\n"}},
       1},
      {"no cpu controller, and lines that are no lines",
       "5:memory:/a\nnonsense\n\n7:cpuset:/\n",
       {{"memory/a/cpu.max", "100000 100000"}},
       {}},
      {"unreadable numbers", "0::/\n", {{"cpu.max", "lots 100000\n"}}, {}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    for (const auto& [path, text] : c.files) {
      const std::filesystem::path file = dir.path() / path;
      std::filesystem::create_directories(file.parent_path());
      // The unnamed stream is closed at the end of the statement, so the text is in the file
      // before CgroupCpus reads it.
      std::ofstream(file) << text;
    }
    EXPECT_EQ(CgroupCpus(c.cgroup, dir.path().string()), c.cpus) << c.name;
  }
}

// The whole text has to be digits: a sign, a space or a trailing letter gives no count. Numbers
// outside 1 to 64 are refused here, not clamped, and one too long for an int is refused as well.
TEST(ThreadCountOf, WholeNumbersFromOneToTheMost) {
  const struct {
    const char* text;
    std::optional<int> count;
  } cases[] = {{"1", 1},
               {"16", 16},
               {"64", 64},
               {"0", {}},
               {"65", {}},
               {"-2", {}},
               {"2x", {}},
               {" 2", {}},
               {"", {}},
               {"+3", {}},
               {"99999999999999999999", {}}};
  for (const auto& c : cases) EXPECT_EQ(ThreadCountOf(c.text), c.count) << c.text;
}

// A count set again is the executor of that count from before: setting the
// count over and over (tests, a fuzzer) leaves no executor behind.
TEST(SetProcessThreads, ACountSetAgainTakesItsExecutorOfBefore) {
  SetProcessThreads(2);
  // The pointer is kept across the change to 3 threads, so the executor for 2 has to stay alive
  // while another one is current.
  Executor* const two = &ProcessExecutor();
  EXPECT_EQ(two->Threads(), 2);
  SetProcessThreads(3);
  EXPECT_EQ(ProcessExecutor().Threads(), 3);
  std::atomic<int> ran{0};
  ProcessExecutor().RunParallel(8, [&](int) { ++ran; });
  EXPECT_EQ(ran.load(), 8);
  SetProcessThreads(2);
  EXPECT_EQ(&ProcessExecutor(), two);
  SetProcessThreads(0);  // out of range: clamped, as the executor clamps it
  EXPECT_EQ(ProcessExecutor().Threads(), 1);
}

}  // namespace
}  // namespace zelkov

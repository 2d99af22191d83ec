#include "platform/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace zelkov {
namespace {

TEST(RunParallel, RunsEveryTaskExactlyOnce) {
  for (const int count : {0, 1, 7, 1000}) {
    std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
    RunParallel(count, [&](int i) { ++runs[static_cast<std::size_t>(i)]; });
    for (int i = 0; i < count; ++i) EXPECT_EQ(runs[i], 1) << "task " << i << " of " << count;
  }
}

TEST(RunParallel, TheFirstErrorIsRethrownAfterEveryThreadStopped) {
  std::atomic<int> running{0};
  try {
    RunParallel(200, [&](int i) {
      ++running;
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

}  // namespace
}  // namespace zelkov

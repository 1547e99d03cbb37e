// parallel_test.cpp: a parallel loop does every iteration once and fails as the serial one would.
#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/parallel.h"

namespace quilmora {
namespace {

TEST(ParallelFor, EveryIndexRunsOnceAndNestedLoopsRunToo) {
  for (const std::size_t count : {0UL, 1UL, 2UL, 7UL, 1000UL}) {
    std::vector<int> runs(count, 0);
    std::vector<long> inner(count, 0);
    ParallelFor(count, [&](std::size_t i) {
      ++runs[i];
      std::vector<long> part(5);
      ParallelFor(part.size(), [&](std::size_t j) { part[j] = static_cast<long>(i * j); });
      inner[i] = std::accumulate(part.begin(), part.end(), 0L);
    });
    for (std::size_t i = 0; i < count; ++i) {
      EXPECT_EQ(runs[i], 1) << i;
      EXPECT_EQ(inner[i], static_cast<long>(10 * i)) << i;
    }
  }
}

TEST(ParallelFor, TheLowestFailingIndexIsRethrownAfterAllHaveRun) {
  std::atomic<int> ran = 0;
  try {
    ParallelFor(200, [&](std::size_t i) {
      ++ran;
      if (i % 50 == 7) throw std::runtime_error(std::to_string(i));
    });
    FAIL();
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "7");
  }
  EXPECT_EQ(ran, 200);
  // The pool still serves after a failure.
  std::vector<int> after(100, 0);
  ParallelFor(after.size(), [&](std::size_t i) { after[i] = 1; });
  EXPECT_EQ(std::accumulate(after.begin(), after.end(), 0), 100);
}

TEST(ParallelFor, LoopsOfSeveralThreadsAtOnceEachFinish) {
  std::vector<std::thread> callers;
  std::vector<long> sums(4, 0);
  for (std::size_t t = 0; t < sums.size(); ++t)
    callers.emplace_back([&, t] {
      for (int round = 0; round < 50; ++round) {
        std::vector<long> values(64);
        ParallelFor(values.size(), [&](std::size_t i) { values[i] = static_cast<long>(i); });
        sums[t] += std::accumulate(values.begin(), values.end(), 0L);
      }
    });
  for (std::thread& caller : callers) caller.join();
  for (const long sum : sums) EXPECT_EQ(sum, 50L * 63 * 64 / 2);
}

}  // namespace
}  // namespace quilmora

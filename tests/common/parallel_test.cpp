// parallel_test.cpp: a parallel loop does every iteration once and fails as the serial one would.
#include <gtest/gtest.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/parallel.h"
#include "common/pool/thread_pool.h"

namespace quilmora {
namespace {

std::size_t ThreadsOfTheProcess() {
  const std::filesystem::directory_iterator tasks("/proc/self/task");
  return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

// Loops that take long enough start the pool, as a large model's do.
void StartThePool() {
  ParallelFor(2, [](std::size_t) { std::this_thread::sleep_for(std::chrono::milliseconds(3)); });
}

// The child of a death test starts the program again, so its pool has not started yet, whatever
// this process ran before (a forked child would inherit a started pool without its threads).
TEST(ParallelForDeathTest, SmallLoopsStartNoThreadsAndLongOnesStartThePool) {
  if (ParallelWidth() < 2) GTEST_SKIP() << "one core";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto run = [] {
    // A sanitizer may run a thread of its own.
    const std::size_t before = ThreadsOfTheProcess();
    std::vector<int> runs(100, 0);
    for (int round = 0; round < 3; ++round)
      ParallelFor(runs.size(), [&](std::size_t i) { ++runs[i]; });
    for (const int count : runs)
      if (count != 3) std::_Exit(3);
    if (ThreadsOfTheProcess() != before) std::_Exit(4);
    std::vector<int> slow(8, 0);
    ParallelFor(slow.size(), [&](std::size_t i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ++slow[i];
    });
    for (const int count : slow)
      if (count != 1) std::_Exit(5);
    std::_Exit(ThreadsOfTheProcess() >= before + ParallelWidth() - 1 ? 0 : 6);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}

// The workers end at exit, before handlers registered ahead of the pool run.
TEST(ParallelForDeathTest, TheWorkersEndAtExit) {
  if (ParallelWidth() < 2) GTEST_SKIP() << "one core";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto run = [] {
    // A sanitizer may start a thread of its own with the process's second.
    std::thread([] {}).join();
    static const std::size_t before = ThreadsOfTheProcess();
    std::atexit([] { std::_Exit(ThreadsOfTheProcess() == before ? 0 : 7); });
    ParallelForLong(ParallelWidth() * 2,
                    [](std::size_t) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
    if (ThreadsOfTheProcess() < before + ParallelWidth() - 1) std::_Exit(8);
    std::exit(9);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}

TEST(ParallelFor, EveryIndexRunsOnceAndNestedLoopsRunToo) {
  StartThePool();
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
  StartThePool();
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
  StartThePool();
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

// Calls that each wait until `count` of them have begun, which they do only if the loop has that
// many threads. A loop run on its caller alone would wait for ever, so the wait gives up.
class Meeting {
 public:
  explicit Meeting(int count) : left_(count) {}

  bool Meet() {
    std::unique_lock lock(mutex_);
    if (--left_ == 0) all_.notify_all();
    return all_.wait_for(lock, std::chrono::seconds(20), [&] { return left_ <= 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable all_;
  int left_;
};

// Waits until done() or some seconds have passed; whether done().
template <class Done>
bool WaitUntil(Done done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  return done();
}

TEST(ParallelFor, ALoopOpenOnAnotherThreadLeavesTheRestOfThePoolToTheNext) {
  if (ParallelWidth() < 3) GTEST_SKIP() << "fewer than three threads";
  StartThePool();
  // The first loop holds its caller and a worker until the second has run on two threads.
  Meeting firstMet(2);
  std::atomic<int> firstHeld = 0;
  std::atomic<bool> secondDone = false;
  std::thread first([&] {
    ParallelFor(2, [&](std::size_t) {
      EXPECT_TRUE(firstMet.Meet());
      ++firstHeld;
      EXPECT_TRUE(WaitUntil([&] { return secondDone.load(); }));
    });
  });
  EXPECT_TRUE(WaitUntil([&] { return firstHeld == 2; }));
  Meeting secondMet(2);
  ParallelFor(2, [&](std::size_t) { EXPECT_TRUE(secondMet.Meet()); });
  secondDone = true;
  first.join();
}

TEST(ParallelFor, EachLoopOfSeveralAtOnceMakesAllItsCallsWithItsCallersThreadValue) {
  StartThePool();
  std::vector<std::thread> callers;
  // More callers than the pool holds loops: a loop may find every slot held.
  std::vector<int> values(40);
  std::vector<std::atomic<int>> calls(values.size());
  std::atomic<int> wrong = 0;
  for (std::size_t t = 0; t < values.size(); ++t)
    callers.emplace_back([&, t] {
      QM_PoolSetThreadValue(&values[t]);
      for (int round = 0; round < 50; ++round)
        ParallelFor(32, [&](std::size_t) {
          ++calls[t];
          if (QM_PoolThreadValue() != &values[t]) ++wrong;
          std::vector<int> inner(4);
          ParallelFor(inner.size(), [&](std::size_t j) {
            if (QM_PoolThreadValue() != &values[t]) ++wrong;
            inner[j] = 1;
          });
        });
      if (QM_PoolThreadValue() != &values[t]) ++wrong;
    });
  for (std::thread& caller : callers) caller.join();
  EXPECT_EQ(wrong, 0);
  for (const std::atomic<int>& made : calls) EXPECT_EQ(made, 50 * 32);
  EXPECT_EQ(QM_PoolThreadValue(), nullptr);
}

// Ends the sharing of the CPUs when a test leaves, as the tests after it expect the whole pool.
struct Sharing {
  Sharing(const unsigned* busy, unsigned cpus) { QM_PoolShare(busy, cpus); }
  ~Sharing() { QM_PoolShare(nullptr, 0); }
  Sharing(const Sharing&) = delete;
  Sharing& operator=(const Sharing&) = delete;
};

// A process whose loops began while every sharer worked, at a share of one thread, takes the
// pool's idle threads into them as soon as the others end, rather than at its next loop.
TEST(ParallelFor, ALoopBegunAtAShareOfOneWidensWhenTheOthersEnd) {
  if (ParallelWidth() < 2) GTEST_SKIP() << "one core";
  StartThePool();
  unsigned busy = ParallelWidth();
  const Sharing sharing(&busy, ParallelWidth());
  const std::thread::id caller = std::this_thread::get_id();
  constexpr std::size_t kFreedAt = 20;
  std::atomic<int> elsewhereBefore = 0;
  Meeting met(2);
  std::vector<bool> meetings(kFreedAt + 3, true);
  ParallelForLong(kFreedAt + 3, [&](std::size_t i) {
    if (i <= kFreedAt) {
      if (std::this_thread::get_id() != caller) ++elsewhereBefore;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      if (i == kFreedAt) __atomic_store_n(&busy, 1U, __ATOMIC_RELAXED);
      return;
    }
    // The last two calls meet, which they can only on two threads.
    meetings[i] = met.Meet();
  });
  EXPECT_EQ(elsewhereBefore, 0);
  EXPECT_TRUE(meetings[kFreedAt + 1]);
  EXPECT_TRUE(meetings[kFreedAt + 2]);
}

// And one begun wide gives its threads back when the others begin: a worker finishes the call
// that it has, then leaves, so the loop's calls after that are its caller's.
TEST(ParallelFor, ALoopNarrowsWhenTheOthersBegin) {
  if (ParallelWidth() < 2) GTEST_SKIP() << "one core";
  StartThePool();
  unsigned busy = 1;
  const Sharing sharing(&busy, ParallelWidth());
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<bool> narrowed = false;
  std::atomic<int> elsewhereAfter = 0;
  Meeting met(2);
  ParallelForLong(400, [&](std::size_t i) {
    const bool after = narrowed;
    if (i == 0) {
      // Wide at first: two calls meet.
      EXPECT_TRUE(met.Meet());
      __atomic_store_n(&busy, ParallelWidth(), __ATOMIC_RELAXED);
      narrowed = true;
    } else if (i == 1) {
      EXPECT_TRUE(met.Meet());
    }
    if (after && std::this_thread::get_id() != caller) ++elsewhereAfter;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  });
  // Each worker may have taken one call as the share fell.
  EXPECT_LT(elsewhereAfter, static_cast<int>(ParallelWidth()));
}

// The pool's threads that a narrow loop has no room for sleep while it runs, rather than look
// again and again: a loop of two threads whose calls wait costs little CPU time.
TEST(ParallelFor, ThreadsThatFindEveryLoopFullSleep) {
  if (ParallelWidth() < 3) GTEST_SKIP() << "fewer than three threads";
  StartThePool();
  const unsigned busy = ParallelWidth() / 2;
  const Sharing sharing(&busy, 2 * busy);
  ASSERT_EQ(QM_PoolWidthNow(), 2U);
  const auto processTime = [] {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
  };
  const auto before = processTime();
  const auto wallBefore = std::chrono::steady_clock::now();
  ParallelForLong(20,
                  [](std::size_t) { std::this_thread::sleep_for(std::chrono::milliseconds(5)); });
  const auto wall = std::chrono::steady_clock::now() - wallBefore;
  // Threads that looked without sleeping would each spend about the loop's wall time.
  EXPECT_LT(processTime() - before, wall / 2);
}

// Where the process may run one thread, a loop shared with others starts none.
TEST(ParallelForDeathTest, OneThreadAllowedStaysOneWhenShared) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("QUILMORA_THREADS", "1", 1);
  const auto run = [] {
    const std::size_t before = ThreadsOfTheProcess();
    static const unsigned busy = 1;
    QM_PoolShare(&busy, 8);
    std::vector<int> runs(16, 0);
    ParallelForLong(runs.size(), [&](std::size_t i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ++runs[i];
    });
    for (const int count : runs)
      if (count != 1) std::_Exit(3);
    std::_Exit(ThreadsOfTheProcess() == before ? 0 : 4);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
  unsetenv("QUILMORA_THREADS");
}

}  // namespace
}  // namespace quilmora

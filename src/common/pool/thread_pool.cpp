// thread_pool.cpp: the pool's threads, started once loops have taken long enough to pay for them.
#include "common/pool/thread_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// More threads than this buy little on the loops we have and cost their start on small models.
constexpr unsigned kMostThreads = 8;

// Starting the workers costs the process more than a millisecond of CPU time (their stacks, their
// start, their end at exit), and more of wall time on a busy machine, which the loops of a small
// model never win back. Loops run on their caller alone until they have taken this long in all,
// counted over the process; the pool starts then and serves every loop after.
constexpr std::chrono::steady_clock::duration kAloneAtMost = std::chrono::milliseconds(2);

std::atomic<std::chrono::steady_clock::rep> aloneSoFar = 0;
std::atomic<bool> started = false;

// In the static block of thread storage: a host may open this library at run time, and the leak
// checker fails on a thread's dynamically allocated block of it.
[[gnu::tls_model("initial-exec")]] thread_local bool insideLoop = false;
[[gnu::tls_model("initial-exec")]] thread_local void* threadValue = nullptr;

// One loop. A worker that wakes after the loop has ended finds no index left and lets it go, so
// the caller waits for the iterations to end, not for every worker to check in.
struct Loop {
  void (*call)(void*, size_t) = nullptr;
  void* context = nullptr;
  void* callerValue = nullptr;
  size_t count = 0;
  std::atomic<size_t> next = 0;  // Those before `first` ran before the loop came to the pool.
  std::atomic<size_t> ended = 0;
  std::mutex mutex;
  std::condition_variable allEnded;

  void Take() {
    const bool wasInside = insideLoop;
    void* const ownValue = threadValue;
    insideLoop = true;
    threadValue = callerValue;
    for (size_t i = next++; i < count; i = next++) {
      call(context, i);
      if (++ended == count) {
        const std::scoped_lock lock(mutex);
        allEnded.notify_all();
      }
    }
    insideLoop = wasInside;
    threadValue = ownValue;
  }
};

class Pool {
 public:
  explicit Pool(unsigned width) {
    for (unsigned i = 1; i < width; ++i) workers_.emplace_back([this] { Serve(); });
    started = true;
  }

  ~Pool() { Stop(); }

  // Ends the workers; a loop may not run after it.
  void Stop() {
    {
      const std::scoped_lock lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_)
      if (worker.joinable()) worker.join();
  }

  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // Runs the calls from first on.
  bool TryRun(size_t first, size_t count, void (*call)(void*, size_t), void* context) {
    const std::unique_lock<std::mutex> owner(busy_, std::try_to_lock);
    if (!owner) return false;
    const auto loop = std::make_shared<Loop>();
    loop->call = call;
    loop->context = context;
    loop->callerValue = threadValue;
    loop->count = count;
    loop->next = first;
    loop->ended = first;
    {
      const std::scoped_lock lock(mutex_);
      current_ = loop;
      ++generation_;
    }
    wake_.notify_all();
    loop->Take();
    {
      std::unique_lock lock(loop->mutex);
      loop->allEnded.wait(lock, [&] { return loop->ended == count; });
    }
    const std::scoped_lock lock(mutex_);
    current_.reset();
    return true;
  }

 private:
  void Serve() {
    insideLoop = true;
    size_t seen = 0;
    for (;;) {
      std::shared_ptr<Loop> loop;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
        if (stopping_) return;
        seen = generation_;
        loop = current_;
      }
      if (loop) loop->Take();
    }
  }

  std::vector<std::thread> workers_;
  std::mutex busy_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  size_t generation_ = 0;
  std::shared_ptr<Loop> current_;
};

Pool& ThePool() {
  static Pool pool(QM_PoolWidth());
  // The workers end when the program exits, before the libraries are unloaded: a library that
  // was opened at run time is unloaded after the exit's own handlers, and threads still waiting
  // then outlive what the exit handlers expect to have ended (the leak checker among them).
  static const bool stopsAtExit = std::atexit([] { ThePool().Stop(); }) == 0;
  (void)stopsAtExit;
  return pool;
}

// Makes the calls from first on in the caller's thread, as a loop of its own.
void RunHere(size_t first, size_t count, void (*call)(void*, size_t), void* context) {
  const bool wasInside = insideLoop;
  insideLoop = true;
  for (size_t i = first; i < count; ++i) call(context, i);
  insideLoop = wasInside;
}

// Makes calls in the caller's thread until loops have taken kAloneAtMost or the pool has started;
// returns the first call not made.
size_t RunAlone(size_t count, void (*call)(void*, size_t), void* context) {
  using Clock = std::chrono::steady_clock;
  const bool wasInside = insideLoop;
  insideLoop = true;
  const Clock::time_point start = Clock::now();
  const Clock::rep before = aloneSoFar;
  Clock::rep took = 0;
  size_t i = 0;
  while (i < count && !started && before + took < kAloneAtMost.count()) {
    call(context, i++);
    took = (Clock::now() - start).count();
  }
  aloneSoFar += took;
  insideLoop = wasInside;
  return i;
}

}  // namespace

unsigned QM_PoolWidth(void) {
  static const unsigned width = std::clamp(std::thread::hardware_concurrency(), 1U, kMostThreads);
  return width;
}

int QM_PoolRun(size_t count, void (*call)(void* context, size_t index), void* context) {
  if (insideLoop || QM_PoolWidth() == 1) return 0;
  size_t first = 0;
  if (!started) {
    first = RunAlone(count, call, context);
    if (first == count) return 1;
  }
  if (ThePool().TryRun(first, count, call, context)) return 1;
  if (first == 0) return 0;
  // Another thread's loop holds the pool: what is left runs here.
  RunHere(first, count, call, context);
  return 1;
}

int QM_PoolRunLong(size_t count, void (*call)(void* context, size_t index), void* context) {
  if (insideLoop || QM_PoolWidth() == 1) return 0;
  return ThePool().TryRun(0, count, call, context) ? 1 : 0;
}

void QM_PoolSetThreadValue(void* value) { threadValue = value; }

void* QM_PoolThreadValue(void) { return threadValue; }

// parallel.cpp: one pool of threads for the process, started on the first loop that needs it.
#include "parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace quilmora {
namespace {

// More threads than this buy little on the loops we have and cost their start on small models.
constexpr unsigned kMostThreads = 8;

thread_local bool insideLoop = false;

// One loop. A worker that wakes after the loop has ended finds no index left and lets it go, so
// the caller waits for the iterations to end, not for every worker to check in.
struct Loop {
  const std::function<void(std::size_t)>* work = nullptr;
  std::size_t count = 0;
  std::atomic<std::size_t> next = 0;
  std::atomic<std::size_t> ended = 0;
  std::mutex mutex;
  std::condition_variable allEnded;
  std::size_t failedAt = 0;
  std::exception_ptr failure;

  // Runs indices until none is left.
  void Take() {
    const bool wasInside = insideLoop;
    insideLoop = true;
    for (std::size_t i = next++; i < count; i = next++) {
      try {
        (*work)(i);
      } catch (...) {
        const std::scoped_lock lock(mutex);
        if (!failure || i < failedAt) {
          failedAt = i;
          failure = std::current_exception();
        }
      }
      if (++ended == count) {
        const std::scoped_lock lock(mutex);
        allEnded.notify_all();
      }
    }
    insideLoop = wasInside;
  }
};

class Pool {
 public:
  explicit Pool(unsigned width) {
    for (unsigned i = 1; i < width; ++i) workers_.emplace_back([this] { Serve(); });
  }

  ~Pool() {
    {
      const std::scoped_lock lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // False if another thread's loop holds the pool.
  bool TryRun(std::size_t count, const std::function<void(std::size_t)>& work) {
    const std::unique_lock<std::mutex> owner(busy_, std::try_to_lock);
    if (!owner) return false;
    const auto loop = std::make_shared<Loop>();
    loop->work = &work;
    loop->count = count;
    {
      const std::scoped_lock lock(mutex_);
      current_ = loop;
      ++generation_;
    }
    wake_.notify_all();
    loop->Take();
    std::exception_ptr failure;
    {
      std::unique_lock lock(loop->mutex);
      loop->allEnded.wait(lock, [&] { return loop->ended == count; });
      // Taken out, so that a late worker letting the loop go does not free what is rethrown.
      failure = std::move(loop->failure);
    }
    {
      const std::scoped_lock lock(mutex_);
      current_.reset();
    }
    if (failure) std::rethrow_exception(failure);
    return true;
  }

 private:
  void Serve() {
    insideLoop = true;
    std::size_t seen = 0;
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
  std::size_t generation_ = 0;
  std::shared_ptr<Loop> current_;
};

Pool& ThePool() {
  static Pool pool(ParallelWidth());
  return pool;
}

void Serially(std::size_t count, const std::function<void(std::size_t)>& work) {
  std::exception_ptr failure;
  for (std::size_t i = 0; i < count; ++i) {
    try {
      work(i);
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

unsigned ParallelWidth() {
  static const unsigned width = std::clamp(std::thread::hardware_concurrency(), 1U, kMostThreads);
  return width;
}

void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& work) {
  if (count < 2 || insideLoop || ParallelWidth() == 1 || !ThePool().TryRun(count, work))
    Serially(count, work);
}

}  // namespace quilmora

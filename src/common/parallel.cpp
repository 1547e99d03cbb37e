// parallel.cpp: one pool of threads for the process, started on the first loop that needs it.
#include "parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace quilmora {
namespace {

// More threads than this buy little on the loops we have and cost their start on small models.
constexpr unsigned kMostThreads = 8;

thread_local bool insideLoop = false;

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

  unsigned Width() const { return static_cast<unsigned>(workers_.size()) + 1; }

  // False if another thread's loop holds the pool.
  bool TryRun(std::size_t count, const std::function<void(std::size_t)>& work) {
    std::unique_lock<std::mutex> owner(busy_, std::try_to_lock);
    if (!owner) return false;
    {
      const std::scoped_lock lock(mutex_);
      work_ = &work;
      count_ = count;
      next_ = 0;
      failedAt_ = count;
      failure_ = nullptr;
      joined_ = 0;
      ++generation_;
    }
    wake_.notify_all();
    Take();
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return joined_ == workers_.size(); });
    work_ = nullptr;
    if (failure_) std::rethrow_exception(failure_);
    return true;
  }

 private:
  void Serve() {
    insideLoop = true;
    std::size_t seen = 0;
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
        if (stopping_) return;
        seen = generation_;
      }
      Take();
      {
        const std::scoped_lock lock(mutex_);
        ++joined_;
      }
      done_.notify_one();
    }
  }

  void Take() {
    const bool wasInside = insideLoop;
    insideLoop = true;
    for (std::size_t i = next_++; i < count_; i = next_++) {
      try {
        (*work_)(i);
      } catch (...) {
        const std::scoped_lock lock(mutex_);
        if (i < failedAt_) {
          failedAt_ = i;
          failure_ = std::current_exception();
        }
      }
    }
    insideLoop = wasInside;
  }

  std::vector<std::thread> workers_;
  std::mutex busy_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  bool stopping_ = false;
  std::size_t generation_ = 0;
  std::size_t joined_ = 0;
  const std::function<void(std::size_t)>* work_ = nullptr;
  std::size_t count_ = 0;
  std::atomic<std::size_t> next_ = 0;
  std::size_t failedAt_ = 0;
  std::exception_ptr failure_;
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

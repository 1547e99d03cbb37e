// parallel.cpp: a loop over the process's one pool, with the loop's failures kept in order.
#include "parallel.h"

#include <exception>
#include <mutex>

#include "common/pool/thread_pool.h"

namespace quilmora {
namespace {

struct Failures {
  const std::function<void(std::size_t)>* work;
  std::mutex mutex;
  std::size_t failedAt = 0;
  std::exception_ptr failure;

  // Catches everything, since an exception that left a pool worker's thread would end the process.
  static void Call(void* context, std::size_t index) {
    auto& self = *static_cast<Failures*>(context);
    try {
      (*self.work)(index);
    } catch (...) {
      const std::scoped_lock lock(self.mutex);
      // Calls fail in no fixed order: if 7 fails first, then 3, then 5, the exception of 3 is
      // kept.
      if (!self.failure || index < self.failedAt) {
        self.failedAt = index;
        self.failure = std::current_exception();
      }
    }
  }
};

}  // namespace

unsigned ParallelWidth() { return QM_PoolWidth(); }

void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& work) {
  Failures failures{&work};
  // The pool returns 0 only before it has made a call, so the serial loop repeats none. It too
  // goes through Call, and so runs on past a failure as the pool does.
  if (count < 2 || !QM_PoolRun(count, &Failures::Call, &failures))
    for (std::size_t i = 0; i < count; ++i) Failures::Call(&failures, i);
  // Needs no lock, as all calls have ended by here.
  if (failures.failure) std::rethrow_exception(failures.failure);
}

void ParallelForLong(std::size_t count, const std::function<void(std::size_t)>& work) {
  Failures failures{&work};
  if (count < 2 || !QM_PoolRunLong(count, &Failures::Call, &failures))
    for (std::size_t i = 0; i < count; ++i) Failures::Call(&failures, i);
  if (failures.failure) std::rethrow_exception(failures.failure);
}

}  // namespace quilmora

// parallel.h: runs the iterations of a loop on several cores at once.
#pragma once
#include <cstddef>
#include <functional>

namespace quilmora {

// Calls work(i) for every i below count and returns when all calls have ended. The calls run on
// several threads in no fixed order, so each must touch only what is its own (the i-th slot of a
// result, say) and results are gathered by index: what a loop answers is then the same from run to
// run and the same as the serial loop's. A call made from within work, or while another thread's
// loop holds the pool, runs serially in the caller's thread. If calls throw, the exception of the
// lowest index is rethrown once all have ended.
void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& work);

// The same for calls that each take some milliseconds or more, for which the pool starts at once:
// otherwise the first calls run alone while the pool is not yet worth its start.
void ParallelForLong(std::size_t count, const std::function<void(std::size_t)>& work);

// The number of threads that ParallelFor shares a loop among, the caller's included.
unsigned ParallelWidth();

}  // namespace quilmora

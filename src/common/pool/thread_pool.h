/* thread_pool.h: one pool of threads for the whole process. It is a library of its own so that
   every library that runs loops shares it, and a loop inside another library's loop knows it. */
#pragma once
#include <stddef.h>

#include "quilmora/export.h"

/* The threads that the process may run at once: QUILMORA_THREADS if it is set to a count, else the
   CPUs of its affinity mask, or fewer where its cgroup's CPU quota allows less. At least 1. */
QUILMORA_EXPORT unsigned QM_ThreadsAllowed(void);

/* The number of threads that a loop is shared among, the caller's included: the threads allowed,
   at most eight. At 1, nothing of ours starts a thread of its own. */
QUILMORA_EXPORT unsigned QM_PoolWidth(void);

/* Allows the process at most `threads` from here on, for a process that shares the CPUs with
   others: it must be called before the first loop. */
QUILMORA_EXPORT void QM_PoolLimit(unsigned threads);

/* Calls call(context, i) for every i below count, on the pool's threads and the caller's, and
   returns 1 once all calls have ended. Until the process's loops have taken a few milliseconds,
   the calls are made on the caller alone and the pool's threads are not started. Loops of several
   threads run at once, each caller taking its own calls first and waiting for its own alone.
   Returns 0 at once, having called nothing, if the caller is itself inside a loop or the pool
   holds as many loops of other threads as it can. call must not throw. */
QUILMORA_EXPORT int QM_PoolRun(size_t count, void (*call)(void* context, size_t index),
                               void* context);

/* The same for calls each long enough to pay for the pool's start, which it then starts at once. */
QUILMORA_EXPORT int QM_PoolRunLong(size_t count, void (*call)(void* context, size_t index),
                                   void* context);

/* One value for each thread, null at first, which the calls of a loop see as it was in the loop's
   caller, on whatever thread they run: what the caller works in, such as a session of its own. */
QUILMORA_EXPORT void QM_PoolSetThreadValue(void* value);
QUILMORA_EXPORT void* QM_PoolThreadValue(void);

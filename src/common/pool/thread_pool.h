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

/* For a process that shares `cpus` CPUs with others, each of which counts itself in `busy` (a
   word that they share) while it works: each loop then takes at most cpus / busy threads, the
   caller's included, so that together they fit the CPUs, and one left alone takes them all. A
   loop reads its share again before each call, so one begun narrow takes the pool's idle threads
   as the others end their work. A null `busy` ends the sharing. */
QUILMORA_EXPORT void QM_PoolShare(const unsigned* busy, unsigned cpus);

/* The threads that a loop may take now, its caller's included: the pool's width, or the process's
   share of the CPUs that it shares. At 1, work that would go beside the caller is done by it. */
QUILMORA_EXPORT unsigned QM_PoolWidthNow(void);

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

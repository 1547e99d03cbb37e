// shared_evaluation.h: which geometry several threads may evaluate at once.
#pragma once
#include <cstddef>
#include <functional>

#include "kernel/geometry/surface.h"

namespace quilmora::kernel {

// True if evaluating the geometry, finding its breaks and inverting from a guess write nothing,
// so that threads may do so together. Intersections and blends fit themselves as they are
// evaluated, and kinds not known here are taken to do so too. Inverting without a guess may still
// fill seeds on first use.
bool EvaluatesWithoutWriting(const Geometry& geometry);

// The surface whose seeds inverting a point on this one fills: an offset inverts on its base.
// Threads may invert only on surfaces that are each one's own.
const Surface& InvertedOn(const Surface& surface);

// Calls work(i) for each i below count: on several threads if `shareable` and there are at least
// `fewest`, otherwise in order in this thread. Each call may write only what is its own. Waking
// the threads costs some 25 microseconds, so `fewest` is that over the time of one call.
void ForEachShared(std::size_t count, bool shareable, std::size_t fewest,
                   const std::function<void(std::size_t)>& work);

}  // namespace quilmora::kernel

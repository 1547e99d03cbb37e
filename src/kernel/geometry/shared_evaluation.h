// shared_evaluation.h: which geometry several threads may evaluate at once.
#pragma once
#include "kernel/geometry/surface.h"

namespace quilmora::kernel {

// True if evaluating the geometry, finding its breaks and inverting from a guess write nothing,
// so that threads may do so together. Intersections and blends fit themselves as they are
// evaluated, and kinds not known here are taken to do so too. Inverting without a guess may still
// fill seeds on first use.
bool EvaluatesWithoutWriting(const Geometry& geometry);

}  // namespace quilmora::kernel

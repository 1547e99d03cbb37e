// trim_loops.h: turns a heap of SP-curves into the loops of a face whose normal is the surface's.
#pragma once
#include "kernel/geometry/surface.h"
#include "kernel/modelling/paths.h"
#include "kernel/store/error.h"

namespace quilmora::kernel {

struct TrimStrand {
  Strand strand;  // On an SP-curve.
  int loopId;
  Path given;  // What the caller knows it as, running the same way; empty for a piece of that.
};

struct TrimLoops {
  std::vector<std::vector<TrimStrand>> loops;  // Each in order, with the face on its left.
  std::vector<Vec3> apexes;                    // The pointed poles inside the face.
};

struct OpenLoopError : KernelError {
  OpenLoopError() : KernelError(PK_ERROR_failed, "a loop of trimming curves does not close") {}
};

// The loops, none if the curves enclose nothing. A loop that does not close within the tolerance is
// an answer, not an error: callers try a wider one.
struct ArrangedLoops {
  std::optional<TrimLoops> loops;
  bool isOpen = false;
};
ArrangedLoops ArrangeLoops(const Surface& surface, std::vector<TrimStrand> strands,
                           double tolerance);

}  // namespace quilmora::kernel

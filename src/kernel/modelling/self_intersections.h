// self_intersections.h: surfaces that fold back through themselves, as an offset does where it
// is further from its base than the base's radius of curvature.
#pragma once
#include "kernel/geometry/generated.h"

namespace quilmora::kernel {

// The separate places, over the surface's whole range, where it folds: where an offset turns
// against its base's normal, or a B-surface's normal turns round between neighbouring samples.
// Analytic surfaces do not fold. PK_ERROR_bad_value for an unbounded surface.
int CountFolds(const Surface& surface);

// A B-surface with the offset's own parameters, which follows the offset where it does not fold
// and stops short of its base's centres of curvature where it would. PK_ERROR_failed if it strays
// from the offset by more than `tolerance` further than two samples (a 64th of the range) from
// where it is held back, or still folds.
SurfacePtr UnfoldedOffset(const OffsetSurface& offset, double tolerance);

}  // namespace quilmora::kernel

// degeneracies.h: sides of a B-surface that have all but shrunk to a point.
#pragma once
#include "kernel/geometry/bspline.h"

namespace quilmora::kernel {

// Where a side's control points all lie within this of its first, it is meant as a pole.
inline constexpr double kDegenerateSide = 1e-5;

// The sides, as 0 to 3 for low u, high u, low v and high v, whose control points all lie within
// `reach` of each other but not so close that the surface takes the side for a pole. Such a side
// leaves the surface without a normal along a boundary that is no pole, and a face on it with an
// edge shorter than any tolerance.
std::vector<int> NearPoles(const BSurface& surface, double reach = kDegenerateSide);

// The surface with each such side drawn into its control points' centre, so that it is a pole.
// The surface itself if it has none.
SurfacePtr WithPolesClosed(const std::shared_ptr<const BSurface>& surface, double reach);

}  // namespace quilmora::kernel

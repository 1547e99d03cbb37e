// trim_curves.h: a face as a surface and B-curves in its parameters.
#pragma once
#include "kernel/geometry/bspline.h"
#include "kernel/topology/face_domain.h"

namespace quilmora::kernel {

struct FinCurve {
  const Fin* fin;
  nurbs::Curve uv;  // Clamped, and running with the fin.
};

// Loop by loop, the outer one first, within the domain's box. `tolerance` is in metres.
std::vector<FinCurve> TrimCurves(const FaceDomain& domain, double tolerance);

// A B-surface with the same parameters that covers the face.
SurfacePtr CoveringSpline(const FaceDomain& domain, double tolerance);

// The (u, v) of a ring that goes once round over `ring`, for a range that may start in one round
// and end in the next.
nurbs::Curve UvRoundRing(const SpCurve& curve, Interval ring, Interval range);

}  // namespace quilmora::kernel

// differences.h: derivatives from points alone, by differences of shrinking step.
#pragma once
#include "model-v5/entities/quintic_fits.h"

namespace quilmora::v5 {

// Where curves and surfaces without limits of their own may be evaluated.
inline constexpr Interval kUnlimited{-1e7, 1e7};

// The point and its derivatives up to `order`, one-sided near an end of `limits`.
std::optional<CurvePoint> Differentiate(const PointFunction& curve, double t, int order,
                                        Interval limits);

// The derivatives of `at` up to `order`, each refined from differences of the surface's points
// within `limits`. An output whose differences cannot be taken keeps the value it came with.
SurfacePoint RefineDerivatives(const CC5Surface& surface, Vec2 uv, int order, SurfacePoint at,
                               const UvBox& limits);

}  // namespace quilmora::v5

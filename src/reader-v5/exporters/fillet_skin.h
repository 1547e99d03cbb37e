// fillet_skin.h: a constant-radius fillet as a skin through circular sections across its spine.
#pragma once
#include <optional>
#include <span>
#include <vector>

#include "model-v5/entities/spline_surfaces.h"
#include "nurbs/curve.h"
#include "nurbs/surface.h"
#include "reader-v5/geometry/kernel_surfaces.h"

namespace quilmora::reader {

// Sum of c[i] x^i, then its derivatives up to `order`, one point for each. Empty for a negative
// degree or order.
std::optional<std::vector<Vec3>> EvalPolynomial(int degree, std::span<const Vec3> coefficients,
                                                double x, int order);

// The spine's point at u, then its derivatives up to `order`.
std::optional<std::vector<Vec3>> CentrePoint(const v5::CC5FilletCR& fillet, double u, int order);

// The arc across the fillet at u from v.low to v.high, around its spine, over [0, 1]; a point
// where the section has no size, unless `noPoint`. Empty where the section is no circle about the
// spine within `tolerance`.
std::optional<nurbs::Curve> MakeSection(const v5::CC5FilletCR& fillet, double tolerance,
                                        double angleTolerance, bool noPoint, double u, Interval v);

// The skin through the sections over the given ranges, or the fillet's limits: u as the
// fillet's, v over [0, 1] from v.low to v.high. Empty when a range leaves the limits or a section
// fails.
struct SkinnedFillet {
  nurbs::Surface surface;
  Interval v;
};
std::optional<SkinnedFillet> MakeSkinnedSurface(const v5::CC5FilletCR& fillet,
                                                std::optional<Interval> u,
                                                std::optional<Interval> v, double tolerance,
                                                double angleTolerance);

// The skin as a kernel surface in the fillet's parameters over the box.
std::optional<KernelSurface> MakeSkinnedSurface(const v5::CC5Surface& surface, const UvBox& box);

}  // namespace quilmora::reader

// splines.h: any curve or surface as a B-spline, exactly where that can be, otherwise fitted.
#pragma once
#include <functional>

#include "kernel/geometry/bspline.h"

namespace quilmora::kernel {

// Clamped, with `range` as its domain. Empty for a curve that has no exact form. A B-curve that is
// not closed is continued beyond its ends; a conic keeps only the parameters of its ends.
std::optional<nurbs::Curve> ExactSpline(const Curve& curve, Interval range);
// A cubic that keeps the parameter values.
nurbs::Curve FittedSpline(const Curve& curve, Interval range, double tolerance);
nurbs::Curve ToSpline(const Curve& curve, Interval range, double tolerance);

// The piece of a B-surface, continued beyond its ends where it is not closed.
nurbs::Surface ExactSpline(const BSurface& surface, const UvBox& box);
// A C2 bicubic that keeps the parameter values. Throws if the tolerance cannot be met.
nurbs::Surface FittedSpline(const Surface& surface, const UvBox& box, double tolerance);
nurbs::Surface ToSpline(const Surface& surface, const UvBox& box, double tolerance);

// The same surface with the same parameters over a range that includes `box`; itself if that needs
// no more spline.
SurfacePtr Extended(const SurfacePtr& surface, const UvBox& box);

// The parameters strictly inside `range` at which a curve has a corner.
std::vector<double> Corners(const Curve& curve, Interval range);
// The knots of one parameter along which a surface has a crease.
std::vector<double> Creases(const BSurface& surface, int axis);

struct HermiteNode {
  double t;
  Vec3 point, derivative;
};

// The piecewise cubic through `nodes` and as many more as it takes. `sample` gives the true node at
// the parameter of a fitted one, and `fits` compares a fitted point with the true one.
nurbs::Curve FitHermite(std::vector<HermiteNode> nodes,
                        const std::function<HermiteNode(double t, const Vec3& fitted)>& sample,
                        const std::function<bool(const Vec3& fitted, const Vec3& wanted)>& fits);

}  // namespace quilmora::kernel

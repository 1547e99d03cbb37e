// project.h: the point of a curve or surface that is nearest to a given one.
#pragma once
#include "nurbs/curve.h"
#include "nurbs/surface.h"

namespace quilmora::nurbs {

// A search ends when the point is met or the steps become shorter than `distance`, or when the
// cosine between the tangents and the line to the point is below `cosine`.
struct ProjectionTolerance {
  double distance = 1e-11;
  double cosine = 1e-10;
};

// The best point met, also when the search did not converge.
template <class Parameter>
struct Projection {
  Parameter parameter{};
  Vec3 point;
  double distance = 0;
  bool converged = false;
};

// Descends from `start` to a local minimum, across the seam of a closed shape. Allocates nothing.
Projection<double> ProjectFrom(const Curve& curve, const Vec3& point, double start,
                               ProjectionTolerance tolerance = {});
Projection<Vec2> ProjectFrom(const Surface& surface, const Vec3& point, Vec2 start,
                             ProjectionTolerance tolerance = {});

// Over the whole curve.
Projection<double> ClosestPoint(const Curve& curve, const Vec3& point,
                                ProjectionTolerance tolerance = {});

}  // namespace quilmora::nurbs

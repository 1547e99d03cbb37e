// fit.h: a cubic curve that follows a row of points within a tolerance, in few segments.
#pragma once
#include <limits>
#include <optional>

#include "nurbs/curve.h"

namespace quilmora::nurbs {

struct FitOptions {
  // Unit tangents, one per point; estimated from the neighbours when empty.
  std::span<const Vec3> tangents;
  // Joints always share their tangent. With this they share their derivative and become double
  // knots; without, they are triple knots at the chord-length parameters of their points.
  bool smooth = true;
  // The most intervals between points that one segment may cover.
  int spanLimit = std::numeric_limits<int>::max();
};

// Non-rational, over [0, 1], through the first and the last point. A point that coincides with
// the one before it is left out.
Curve FitCubics(std::span<const Vec3> points, double tolerance, const FitOptions& options = {});

// A run of points for one segment; the lists are equally long.
struct PointRun {
  std::span<const Vec3> points, tangents;
  std::span<const double> parameters;
};

using CubicSegment = std::array<Vec3, 4>;

// How closely a run's points are found on a segment to check it: to within `distance` times the
// diagonal of their box, or the cosine between the tangent and the line to the point.
struct SegmentCheck {
  double distance = 1e-4, cosine = 1e-6;
};

// The Bezier points from the run's first point to its last, along their tangents; empty when one
// segment cannot follow the run.
std::optional<CubicSegment> FitCubicSegment(const PointRun& run, double tolerance,
                                            const SegmentCheck& check = {});

}  // namespace quilmora::nurbs

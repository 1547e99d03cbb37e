// iges.cpp: checking and tidying B-spline data from outside.
#include "nurbs/iges.h"

#include "nurbs/edit.h"

namespace quilmora::nurbs {
namespace {

// Empty when they are all equal.
std::span<const double> DistinctWeights(std::span<const double> weights) {
  Require(std::ranges::all_of(weights, IsUsableWeight), ErrorCode::kWeight,
          "a weight is out of range");
  // A common factor in the weights cancels, so {2, 2, 2} becomes an empty list, while {1, 1, 2}
  // differs at its second pair and is kept. The comparison is exact.
  const bool equal = std::ranges::adjacent_find(weights, std::not_equal_to()) == weights.end();
  return equal ? std::span<const double>() : weights;
}

KnotVector KnotsOf(const IgesDirection& direction) {
  // CheckRange lets degree 0 pass, so the lower bound has to be tested here.
  Require(direction.degree >= 1 && direction.degree <= kMaxDegree, ErrorCode::kDegree,
          "degree is out of range");
  CheckRange(direction);
  return {direction.degree, {direction.knots.begin(), direction.knots.end()}};
}

}  // namespace

void CheckRange(const IgesDirection& direction) {
  const KnotView view{direction.knots, direction.degree};
  const Interval range = direction.range;
  // The order matters: the domain is asked for only once there are more points than the degree and
  // the knots are sorted. A NaN in the range fails the comparison of its ends.
  Require(view.degree >= 0 && view.PointCount() > view.degree &&
              std::ranges::is_sorted(view.knots) && range.low < range.high &&
              view.Domain().Contains(range.low) && view.Domain().Contains(range.high),
          ErrorCode::kKnots, "the knots do not hold the range", "N_IGSVKB");
}

Curve CurveFromIges(const IgesDirection& direction, std::span<const Vec3> points,
                    std::span<const double> weights) {
  weights = DistinctWeights(weights);
  // Cut first, so that only jumps within the range are left to close.
  return CloseJumps(Segment(Curve(KnotsOf(direction), points, weights), direction.range));
}

Surface SurfaceFromIges(const IgesDirection& u, const IgesDirection& v,
                        std::span<const Vec3> points, std::span<const double> weights) {
  weights = DistinctWeights(weights);
  return CloseJumps(Segment(Surface{KnotsOf(u), KnotsOf(v), points, weights}, u.range, v.range));
}

}  // namespace quilmora::nurbs

// control_points.cpp: conversions and measures of lists of control points.
#include "nurbs/control_points.h"

#include <algorithm>

#include "nurbs/error.h"

namespace quilmora::nurbs {
namespace {

// Turns Euclidean points and weights into homogeneous points, whose x, y and z are already
// multiplied by w, and back, and takes bounds over such lists. SettlePoints is the gate in the
// curve constructor that lets later code rely on the number and finiteness of the points. The two
// range functions share RangeOf, which gives the empty interval for an empty list.
template <class Measure>
Interval RangeOf(std::span<const HPoint> points, Measure measure) {
  Interval range = Interval::Empty();
  for (const HPoint& point : points) range.Add(measure(point));
  return range;
}

}  // namespace

std::vector<HPoint> Homogeneous(std::span<const Vec3> points, std::span<const double> weights) {
  Require(weights.empty() || weights.size() == points.size(), ErrorCode::kIndex,
          "points and weights differ in number");
  std::vector<HPoint> result(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double weight = weights.empty() ? 1 : weights[i];
    // Phrased so that a NaN weight fails as well as zero and negative ones.
    Require(weight > 0, ErrorCode::kWeight, "a weight is not positive");
    result[i] = HPoint::From(points[i], weight);
  }
  return result;
}

std::vector<Vec3> Euclidean(std::span<const HPoint> points) {
  std::vector<Vec3> result(points.size());
  std::ranges::transform(points, result.begin(), &HPoint::Euclidean);
  return result;
}

std::vector<double> Weights(std::span<const HPoint> points) {
  std::vector<double> result(points.size());
  std::ranges::transform(points, result.begin(), &HPoint::w);
  return result;
}

void SettlePoints(std::vector<HPoint>& points, std::size_t count, bool rational) {
  Require(points.size() == count, ErrorCode::kKnots, "knots do not match the control points");
  for (HPoint& point : points) {
    // Comes before the check, so a stray w on a non-rational point neither fails it nor survives.
    if (!rational) point.w = 1;
    // An infinity or NaN in any of the four carries into the sum; opposite infinities add up to
    // NaN.
    Require(std::isfinite(point.x + point.y + point.z + point.w), ErrorCode::kData,
            "a control point is not finite");
  }
}

std::vector<HPoint> TransformPoints(std::vector<HPoint> points, const Transform& map) {
  for (HPoint& point : points) {
    // The coordinates carry the factor w, so the shift must too. With w = 2, x = 3 is stored as 6;
    // a shift by 1 gives 6 + 2 = 8, which divides back to 4.
    const Vec3 moved = map.Vector(point.Weighted()) + point.w * map.origin;
    point = {moved.x, moved.y, moved.z, point.w};
  }
  return points;
}

Box3 BoxOf(std::span<const Vec3> points) {
  Box3 box;
  for (const Vec3& point : points) box.Add(point);
  return box;
}

double PolylineLength(std::span<const Vec3> points) {
  double length = 0;
  for (std::size_t i = 1; i < points.size(); ++i) length += Distance(points[i - 1], points[i]);
  return length;
}

Interval WeightRange(std::span<const HPoint> points) {
  return RangeOf(points, [](const HPoint& point) { return point.w; });
}

Interval DistanceRange(std::span<const HPoint> points) {
  return RangeOf(points, [](const HPoint& point) { return Length(point.Euclidean()); });
}

bool HasUsableWeights(std::span<const HPoint> points) {
  return std::ranges::all_of(points, IsUsableWeight, &HPoint::w);
}

}  // namespace quilmora::nurbs

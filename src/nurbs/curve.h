// curve.h: a B-spline curve, rational or not, as an immutable value.
#pragma once
#include "common/transform.h"
#include "nurbs/control_points.h"
#include "nurbs/knot_vector.h"

namespace quilmora::nurbs {

// The constructors throw nurbs::Error on unsound data, so a Curve can always be evaluated.
// A plane curve has z = 0; a periodic one is held unwrapped, with unclamped knots.
class Curve {
 public:
  // Euclidean points; rational when there are weights.
  Curve(KnotVector knots, std::span<const Vec3> points, std::span<const double> weights = {});
  Curve(KnotVector knots, std::vector<HPoint> points, bool rational);
  static Curve Line(const Vec3& from, const Vec3& to, Interval domain = {0, 1});
  // Every control point at `point`, over [0, 1].
  static Curve AtPoint(const Vec3& point, int degree, int pointCount);

  const KnotVector& Knots() const { return knots_; }
  int Degree() const { return knots_.Degree(); }
  Interval Domain() const { return knots_.Domain(); }
  bool IsRational() const { return rational_; }
  const std::vector<HPoint>& Points() const { return points_; }
  int PointCount() const { return knots_.PointCount(); }
  Vec3 Point(int i) const { return points_[i].Euclidean(); }

  // Evaluation allocates nothing. Outside the domain the end spans are continued.
  Vec3 Evaluate(double t, Side side = Side::kAfter) const;
  // out[k] receives the derivative of order k, at most kMaxDerivative; out[0] is the point.
  void Derivatives(double t, std::span<Vec3> out, Side side = Side::kAfter) const;
  // The same before the division by the weight.
  void Derivatives(double t, std::span<HPoint> out, Side side = Side::kAfter) const;
  // auto [point, first, second] = curve.Derivatives<2>(t);
  template <int kOrder>
  std::array<Vec3, kOrder + 1> Derivatives(double t, Side side = Side::kAfter) const {
    if constexpr (kOrder == 1) {
      return PointAndTangent(t, side);
    } else {
      std::array<Vec3, kOrder + 1> out;
      Derivatives(t, out, side);
      return out;
    }
  }
  // Derivatives<1>, the same to the bit, without the general orders' buffers: most evaluations
  // ask for no more.
  std::array<Vec3, 2> PointAndTangent(double t, Side side = Side::kAfter) const;

  Vec3 StartPoint() const { return Evaluate(Domain().low); }
  Vec3 EndPoint() const { return Evaluate(Domain().high); }
  bool IsClosed(double tolerance = kPointTolerance) const {
    return Distance(StartPoint(), EndPoint()) < tolerance;
  }
  // Of the control points, so it contains the curve.
  Box3 Box() const { return BoxOf(Euclidean(points_)); }

  // The same shape over another parameter interval.
  Curve MappedTo(Interval domain) const { return {knots_.MappedTo(domain), points_, rational_}; }
  // Non-rational if the weights differ by no more than `tolerance`.
  Curve WithoutEqualWeights(double tolerance = 0) const;
  Curve Transformed(const Transform& map) const {
    return {knots_, TransformPoints(points_, map), rational_};
  }

  friend bool operator==(const Curve&, const Curve&) = default;

 private:
  KnotVector knots_;
  std::vector<HPoint> points_;
  bool rational_;
};

// The quotient rule: Euclidean derivatives from as many homogeneous ones.
void DivideByWeight(std::span<const HPoint> homogeneous, std::span<Vec3> out);

}  // namespace quilmora::nurbs

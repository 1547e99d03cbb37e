// surface.h: a B-spline surface, rational or not, as an immutable value.
#pragma once
#include "common/transform.h"
#include "nurbs/control_points.h"
#include "nurbs/knot_vector.h"

namespace quilmora::nurbs {

enum class Direction { kU, kV };

constexpr Direction Other(Direction direction) {
  return direction == Direction::kU ? Direction::kV : Direction::kU;
}

struct Sides {
  Side u = Side::kAfter;
  Side v = Side::kAfter;
};

// A point with its partial derivatives; those not asked for are zero.
struct SurfacePoint {
  Vec3 point, du, dv, duu, duv, dvv;
};

// Control points are stored with v varying fastest: point (i, j) is at i * CountV() + j.
// The constructors throw nurbs::Error on unsound data, so a Surface can always be evaluated.
class Surface {
 public:
  // Euclidean points; rational when there are weights.
  Surface(KnotVector u, KnotVector v, std::span<const Vec3> points,
          std::span<const double> weights = {});
  Surface(KnotVector u, KnotVector v, std::vector<HPoint> points, bool rational);

  const KnotVector& KnotsU() const { return u_; }
  const KnotVector& KnotsV() const { return v_; }
  const KnotVector& Knots(Direction d) const { return d == Direction::kU ? u_ : v_; }
  int DegreeU() const { return u_.Degree(); }
  int DegreeV() const { return v_.Degree(); }
  Interval DomainU() const { return u_.Domain(); }
  Interval DomainV() const { return v_.Domain(); }
  int CountU() const { return u_.PointCount(); }
  int CountV() const { return v_.PointCount(); }
  bool IsRational() const { return rational_; }
  const std::vector<HPoint>& Points() const { return points_; }
  const HPoint& At(int i, int j) const {
    return points_[static_cast<std::size_t>(i) * CountV() + j];
  }
  Vec3 Point(int i, int j) const { return At(i, j).Euclidean(); }

  // Evaluation at one point allocates nothing. Outside the domain the end spans are continued.
  Vec3 Evaluate(double u, double v, Sides sides = {}) const;
  // `order` is 0, 1 or 2.
  SurfacePoint Derivatives(double u, double v, int order, Sides sides = {}) const;
  // out[k * (orderV + 1) + l] receives the derivative of order k in u and l in v.
  void Derivatives(double u, double v, int orderU, int orderV, std::span<Vec3> out,
                   Sides sides = {}) const;
  // Every pair of parameters, v varying fastest.
  std::vector<Vec3> EvaluateGrid(std::span<const double> us, std::span<const double> vs,
                                 Sides sides = {}) const;

  // Of the control points, so it contains the surface.
  Box3 Box() const { return BoxOf(Euclidean(points_)); }

  // The same shape over another parameter rectangle.
  Surface MappedTo(Interval u, Interval v) const {
    return {u_.MappedTo(u), v_.MappedTo(v), points_, rational_};
  }
  // With u and v exchanged.
  Surface Transposed() const;
  // Non-rational if the weights differ by no more than `tolerance`.
  Surface WithoutEqualWeights(double tolerance = 0) const;
  Surface Transformed(const Transform& map) const {
    return {u_, v_, TransformPoints(points_, map), rational_};
  }

  friend bool operator==(const Surface&, const Surface&) = default;

 private:
  KnotVector u_, v_;
  std::vector<HPoint> points_;
  bool rational_;
};

}  // namespace quilmora::nurbs

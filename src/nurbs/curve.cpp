// curve.cpp: construction and evaluation of B-spline curves.
#include "nurbs/curve.h"

#include "nurbs/basis_recurrence.h"

namespace quilmora::nurbs {
namespace {

// Builds B-spline curves and evaluates them in homogeneous coordinates. Each evaluation finds the
// knot span of the parameter, computes the basis functions that are non-zero there and lets
// Combine sum the matching control points. Division by the weight comes last, and only for
// rational curves. Construction checks the points against the knots first, which is what makes the
// unchecked indexing during evaluation possible.
template <int kDegree>
[[gnu::always_inline]] inline HPoint Combine(const HPoint* points, const BasisRow& basis,
                                             int degree) {
  const int p = recurrence::DegreeOf<kDegree>(degree);
  HPoint sum;
#pragma GCC unroll 8
  for (int j = 0; j <= p; ++j) sum += basis[j] * points[j];
  return sum;
}

void CheckOrder(std::size_t count) {
  // Order 0 counts as well, so up to 6 results are allowed. The fixed buffers of both Derivatives
  // overloads hold exactly that many.
  Require(count <= kMaxDerivative + 1, ErrorCode::kDerivativeOrder, "derivative order is too high");
}

}  // namespace

Curve::Curve(KnotVector knots, std::span<const Vec3> points, std::span<const double> weights)
    : Curve(std::move(knots), Homogeneous(points, weights), !weights.empty()) {}

Curve::Curve(KnotVector knots, std::vector<HPoint> points, bool rational)
    : knots_(std::move(knots)), points_(std::move(points)), rational_(rational) {
  // Must use the members, since both parameters have been moved from by now.
  SettlePoints(points_, knots_.PointCount(), rational_);
}

Curve Curve::Line(const Vec3& from, const Vec3& to, Interval domain) {
  return {KnotVector::Bezier(1, domain), std::array{from, to}};
}

Curve Curve::AtPoint(const Vec3& point, int degree, int pointCount) {
  KnotVector knots = KnotVector::Uniform(degree, pointCount);
  return {std::move(knots), std::vector(pointCount, point)};
}

Vec3 Curve::Evaluate(double t, Side side) const {
  const KnotView view = knots_.View();
  const int span = view.FindSpan(t, side);
  // Hands the degree to the lambda as a type, so that the basis code and Combine can be compiled
  // for a fixed degree.
  return recurrence::WithDegree(view.degree, [&](auto fixed) {
    constexpr int kDegree = decltype(fixed)::value;
    BasisRow basis;
    recurrence::Basis<kDegree>(view, span, t, basis);
    // Only degree + 1 points act on a span, the last of them at the span's own index. For degree 3
    // and span 5 they are points 2 to 5.
    const HPoint sum = Combine<kDegree>(&points_[span - view.degree], basis, view.degree);
    return rational_ ? sum.Euclidean() : sum.Weighted();
  });
}

void Curve::Derivatives(double t, std::span<HPoint> out, Side side) const {
  CheckOrder(out.size());
  const KnotView view = knots_.View();
  const int span = view.FindSpan(t, side);
  recurrence::WithDegree(view.degree, [&](auto fixed) {
    constexpr int kDegree = decltype(fixed)::value;
    std::array<BasisRow, kMaxDerivative + 1> basis;
    recurrence::BasisDerivatives<kDegree>(view, span, t, std::span(basis).first(out.size()));
    for (std::size_t k = 0; k < out.size(); ++k) {
      out[k] = Combine<kDegree>(&points_[span - view.degree], basis[k], view.degree);
      // The basis functions sum to 1 and their derivatives to 0, but rounding can miss that. With
      // all weights 1 the exact values are known, so they are set.
      if (!rational_) out[k].w = k == 0 ? 1 : 0;
    }
  });
}

std::array<Vec3, 2> Curve::PointAndTangent(double t, Side side) const {
  const KnotView view = knots_.View();
  const int span = view.FindSpan(t, side);
  return recurrence::WithDegree(view.degree, [&](auto fixed) {
    constexpr int kDegree = decltype(fixed)::value;
    std::array<BasisRow, 2> basis;
    recurrence::BasisDerivatives<kDegree>(view, span, t, basis);
    const HPoint* points = &points_[span - view.degree];
    const HPoint value = Combine<kDegree>(points, basis[0], view.degree);
    const HPoint slope = Combine<kDegree>(points, basis[1], view.degree);
    if (!rational_) return std::array{value.Weighted(), slope.Weighted()};
    // The quotient rule as DivideByWeight takes it at order 1.
    const Vec3 point = value.Weighted() / value.w;
    // Keep this order of operations in step with DivideByWeight, or the results stop being equal
    // to the bit.
    return std::array{point, (slope.Weighted() - slope.w * point) / value.w};
  });
}

void Curve::Derivatives(double t, std::span<Vec3> out, Side side) const {
  CheckOrder(out.size());
  std::array<HPoint, kMaxDerivative + 1> homogeneous;
  Derivatives(t, std::span(homogeneous).first(out.size()), side);
  // The whole buffer may be passed, because DivideByWeight reads only as many entries as `out`
  // has.
  if (rational_) return DivideByWeight(homogeneous, out);
  for (std::size_t k = 0; k < out.size(); ++k) out[k] = homogeneous[k].Weighted();
}

Curve Curve::WithoutEqualWeights(double tolerance) const {
  const Interval weights = WeightRange(points_);
  // Rebuilding without weights makes the curve non-rational. At tolerance 0 the weights must be
  // exactly equal, though not 1: dividing by a common weight of 2 leaves the shape alone.
  return weights.Length() <= tolerance ? Curve(knots_, Euclidean(points_)) : *this;
}

void DivideByWeight(std::span<const HPoint> homogeneous, std::span<Vec3> out) {
  for (int k = 0; k < std::ssize(out); ++k) {
    Vec3 value = homogeneous[k].Weighted();
    // Uses the finished lower orders, so k must ascend. With w = 2, w' = 1, a weighted x of 6 and
    // its derivative 5, out[0] is 3 and out[1] is (5 - 1 * 3) / 2 = 1.
    for (int i = 1; i <= k; ++i) value -= Binomial(k, i) * homogeneous[i].w * out[k - i];
    out[k] = value / homogeneous[0].w;
  }
}

}  // namespace quilmora::nurbs

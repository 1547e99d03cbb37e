// product.cpp: boundary derivatives, and products formed span by span in Bezier form.
#include "nurbs/product.h"

#include "nurbs/knot_merge.h"
#include "nurbs/lines.h"

namespace quilmora::nurbs {
namespace {

// At each knot the product is as smooth as the rougher of its factors.
KnotVector ProductKnots(const KnotVector& a, const KnotVector& b) {
  const auto raised = [](const KnotVector& knots, int amount) {
    std::vector<KnotRun> runs = knots.Runs();
    // Degree p with multiplicity m is as smooth as degree p + q with m + q, so each list describes
    // its factor at the product's degree. For p = 2 and q = 3, a simple knot of a gets
    // multiplicity 4 in degree 5.
    for (KnotRun& run : runs) run.multiplicity += amount;
    return KnotVector::FromRuns(knots.Degree() + amount, runs).Values();
  };
  std::array lists{raised(a, b.Degree()), raised(b, a.Degree())};
  return {a.Degree() + b.Degree(), MergeKnots(lists, kParameterTolerance)};
}

// The Bezier points of the polynomial that the lines follow in the middle of `span`.
std::vector<HPoint> BezierPoints(const Lines& lines, Interval span) {
  const KnotView view = lines.knots.View();
  // The middle lies well inside the span, so small differences between merged knots and those of
  // the lines do not change the choice.
  const int index = view.FindSpan(span.Middle());
  const KnotVector ends = KnotVector::Bezier(view.degree, span);
  std::vector<HPoint> points(view.degree + 1);
  for (int i = 0; i <= view.degree; ++i) {
    BasisRow weights;
    // The arguments are degree - i copies of the low end and i of the high end, which gives Bezier
    // point i.
    view.Blossom(index, std::span(ends.Values()).subspan(i + 1), weights);
    lines.Accumulate(index, weights, std::span(points).subspan(i, 1));
  }
  return points;
}

// The factor is held in w.
Lines BezierProduct(const Lines& factor, const Lines& curve, Interval span) {
  const int p = factor.knots.Degree(), q = curve.knots.Degree();
  const std::vector<HPoint> a = BezierPoints(factor, span), b = BezierPoints(curve, span);
  Lines product(KnotVector::Bezier(p + q, span), 1, true);
  for (int j = 0; j <= p; ++j) {
    // For two linear pieces, point 1 is half of a[0] b[1] plus half of a[1] b[0].
    for (int k = 0; k <= q; ++k)
      product.points[j + k] += ProductShare(p, q, j + k, j) * a[j].w * b[k];
  }
  return product;
}

}  // namespace

double ProductShare(int p, int q, int i, int j) {
  return Binomial(p, j) * Binomial(q, i - j) / Binomial(p + q, i);
}

// The derivative is taken towards growing parameters at both ends, so it points into the surface
// at the start and out of it at the end.
Curve CrossDerivative(const Surface& surface, Boundary boundary) {
  const Lines lines(surface, boundary.direction);
  const KnotView view = lines.knots.View();
  const double t = boundary.end == End::kStart ? view.Domain().low : view.Domain().high;
  std::array<BasisRow, 2> basis;
  view.BasisDerivatives(view.FindSpan(t), t, basis);
  std::vector<HPoint> points(lines.width);
  lines.Accumulate(view.FindSpan(t), basis[1], points);
  return {surface.Knots(Other(boundary.direction)), std::move(points), true};
}

Curve Multiply(const SplineFunction& function, const Curve& curve) {
  const Interval domain = curve.Domain();
  Lines given(function.knots.MappedTo(domain), 1, true);
  Require(std::ssize(function.values) == given.RowCount(), ErrorCode::kKnots,
          "knots do not match the values");
  for (int i = 0; i < given.RowCount(); ++i) given.points[i].w = function.values[i];
  // Both are clamped over one domain, so that their end knots get equal multiplicities in
  // ProductKnots.
  const Lines factor = Clipped(given, domain), shape = Clipped(Lines(curve), domain);

  Lines product(ProductKnots(factor.knots, shape.knots), 1, true);
  const std::span<const double> knots = product.knots.Values();
  const int degree = product.knots.Degree();
  for (int i = 0; i < product.RowCount(); ++i) {
    // Any span of the support gives the point; the longest extrapolates least.
    Interval longest;
    for (int k = i; k <= i + degree; ++k) {
      if (knots[k + 1] - knots[k] > longest.Length()) longest = {knots[k], knots[k + 1]};
    }
    const Lines piece = BezierProduct(factor, shape, longest);
    BasisRow weights;
    // A Bezier knot vector has one non-empty span, whose index is its degree. The arguments are
    // the product's own knots after i, which turns the Bezier piece into B-spline point i.
    piece.knots.View().Blossom(degree, knots.subspan(i + 1), weights);
    piece.Accumulate(degree, weights, product.Row(i));
  }
  return std::move(product).ToCurve();
}

}  // namespace quilmora::nurbs

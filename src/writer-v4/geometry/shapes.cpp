// shapes.cpp: lines, interpolated spans and polylines.
#include "writer-v4/geometry/shapes.h"

#include <algorithm>

#include "writer-v4/error.h"

namespace quilmora::v4 {

std::optional<V4LineData> V4_LineFromPoints(const Vec3& a, const Vec3& b) {
  constexpr double kShortestLine = 1e-8;
  const double length = Distance(a, b);
  if (!(length >= kShortestLine)) return std::nullopt;
  const Vec3 direction = (b - a) / length;
  if (std::abs(Dot(b, direction)) < kNegligible) return V4LineData{{-length, 0}, direction, b};
  const double start = Dot(a, direction);
  if (std::abs(start) < kNegligible) return V4LineData{{0, length}, direction, a};
  return V4LineData{{start, start + length}, direction, a - start * direction};
}

V4PolyCurve V4_LineToCurve(const V4LineData& line) {
  const Vec3 start = line.At(line.range.low);
  return {{poly::Span{{start, line.At(line.range.high) - start}}}};
}

poly::Polynomial<Vec3> V4_InterpolateSegment(std::vector<Vec3> points) {
  const int last = static_cast<int>(points.size()) - 1;
  const double step = 1.0 / last;
  for (int level = 1; level <= last; ++level) {  // Divided differences.
    for (int i = last; i >= level; --i) points[i] = (points[i] - points[i - 1]) / (level * step);
  }
  for (int node = last - 1; node > 0; --node) {  // Multiplies out the Newton form.
    for (int i = node; i < last; ++i) points[i] -= (node * step) * points[i + 1];
  }
  return points;
}

std::optional<V4PolyCurve> V4_PolylineToCurve(std::span<const Vec3> points) {
  std::vector<Vec3> kept;
  for (const Vec3& point : points)
    if (kept.empty() || Distance(kept.back(), point) >= kNegligible) kept.push_back(point);
  if (kept.size() < 2) return std::nullopt;
  kept.back() = points.back();

  V4PolyCurve curve;
  for (std::size_t i = 1; i < kept.size(); ++i)
    curve.spans.push_back({V4_InterpolateSegment({kept[i - 1], kept[i]})});
  return curve;
}

namespace {

// Close knots merged, and which control points keep an influence: more equal knots than
// degree + 1 leave a point whose basis function is zero everywhere, and it goes with one of
// those knots. The shape is the same, except within the merged gaps.
struct MergedKnots {
  nurbs::KnotVector knots;
  std::vector<bool> kept;  // One per control point of the input.
};

MergedKnots MergeCloseKnots(const nurbs::KnotVector& knots) {
  const int degree = knots.Degree(), count = knots.PointCount();
  std::vector<double> values = knots.Values();
  for (std::size_t i = 1; i < values.size(); ++i)
    if (values[i] - values[i - 1] <= kKnotGap) values[i] = values[i - 1];
  std::vector<bool> kept(static_cast<std::size_t>(count), true);
  if (values == knots.Values()) return {knots, std::move(kept)};
  std::vector<double> reduced;
  for (int i = 0; i < int(values.size()); ++i) {
    if (i < count && values[i + degree + 1] == values[i]) {
      kept[i] = false;
      continue;
    }
    reduced.push_back(values[i]);
  }
  // A vector that collapses whole has no span to keep; its conversions refuse it.
  if (std::ranges::count(kept, true) <= degree)
    return {knots, std::vector<bool>(static_cast<std::size_t>(count), true)};
  return {nurbs::KnotVector(degree, std::move(reduced)), std::move(kept)};
}

template <typename T>
std::vector<T> KeptOf(const std::vector<T>& all, const std::vector<bool>& kept) {
  std::vector<T> left;
  for (std::size_t i = 0; i < all.size(); ++i)
    if (kept[i]) left.push_back(all[i]);
  return left;
}

}  // namespace

bool HasSpan(const nurbs::KnotVector& knots) {
  const std::vector<double>& values = knots.Values();
  return !values.empty() && values.back() - values.front() > kKnotGap;
}

nurbs::KnotVector WithCloseKnotsMerged(const nurbs::KnotVector& knots) {
  return MergeCloseKnots(knots).knots;
}

nurbs::Curve WithCloseKnotsMerged(const nurbs::Curve& curve) {
  MergedKnots merged = MergeCloseKnots(curve.Knots());
  return nurbs::Curve(std::move(merged.knots), KeptOf(curve.Points(), merged.kept),
                      curve.IsRational());
}

nurbs::Surface WithCloseKnotsMerged(const nurbs::Surface& surface) {
  MergedKnots u = MergeCloseKnots(surface.KnotsU()), v = MergeCloseKnots(surface.KnotsV());
  // Points run in v within u.
  std::vector<bool> kept;
  for (const bool inU : u.kept)
    for (const bool inV : v.kept) kept.push_back(inU && inV);
  return nurbs::Surface(std::move(u.knots), std::move(v.knots), KeptOf(surface.Points(), kept),
                        surface.IsRational());
}

V4PolyCurve V4_NurbsToCurve(const nurbs::Curve& curve) {
  Require(!curve.IsRational(), Code::kRationalCurve);
  if (!HasSpan(curve.Knots())) return {{}, {curve.Knots()[0]}};
  return poly::C5BSplineCurveToPolyBlock(WithCloseKnotsMerged(curve));
}

}  // namespace quilmora::v4

// curve_splines.cpp: the exact spline of each kind of curve record, and the fit for the others.
#include "reader-v5/geometry/curve_splines.h"

#include "model-v5/entities/uv_curves.h"
#include "nurbs/conics.h"
#include "nurbs/edit.h"
#include "nurbs/error.h"
#include "nurbs/sample_fit.h"
#include "poly/spline_blocks.h"
#include "reader-v5/kernel/import_tolerances.h"

namespace quilmora::reader {
namespace {

using namespace v5::record_type;

// The sample given to a fit where the curve has no point to give, since the sampling function has
// to return something.
constexpr Vec3 kUnreadable{kInfinity, kInfinity, kInfinity};

constexpr Vec3 Lifted(Vec2 uv) { return {uv.x, uv.y, 0}; }

// The range within the breakpoints, without a sliver of a span at either end; empty if it really
// leaves them.
std::optional<Interval> WithinBreaks(Interval range, const v5::Breakpoints& breaks) {
  // A range 10 long snaps ends within 1e-6 of a breakpoint, and one of 1e-4 within 1e-7, so a
  // short range cannot have both ends snapped together. With breaks 0, 5 and 10, an end at
  // 5.0000002 becomes 5, which avoids a piece 2e-7 long.
  const double snap = std::min(1e-6, 1e-3 * range.Length());
  for (double* end : {&range.low, &range.high}) {
    const Interval span = breaks.GetSpan(breaks.FindSpan(*end).span);
    if (std::abs(*end - span.low) <= snap) *end = span.low;
    if (std::abs(*end - span.high) <= snap) *end = span.high;
    if (!span.Contains(*end)) return std::nullopt;
  }
  return range;
}

std::optional<nurbs::Curve> ExactSpline(const v5::V5PolyCurve& record, Interval range) {
  const std::optional<Interval> within = WithinBreaks(range, record.breaks);
  if (!within) return std::nullopt;
  // One coefficient more than the degree for each span: a cubic has four.
  const poly::CurveBlock block = record.curve.ToBlock(record.breaks, record.degree + 1);
  return poly::C5PolyBlockToBezierChain(
      poly::C5PolyBlockTrim(block, poly::RangeBetween(block.breaks, *within)),
      poly::BlockKnots::kBreaks);
}

std::optional<nurbs::Curve> ExactSpline(const v5::BSplineCurveRecord& record, Interval range) {
  const nurbs::Curve& whole = record.curve;
  const std::optional<Interval> within = WithinBreaks(range, record.breaks);
  // The breakpoints are stored apart from the spline, so a range that fits them must still be
  // tested against the spline's own domain.
  if (!within || !whole.Domain().Contains(within->low) || !whole.Domain().Contains(within->high))
    return std::nullopt;
  return nurbs::Segment(whole, *within);
}

template <class Curve>
std::optional<nurbs::Curve> ExactSplineAs(const v5::CC5Curve& curve, Interval range) {
  // The cast is unchecked: callers must have matched the type code to the class.
  return ExactSpline(static_cast<const Curve&>(curve).GetData(), range);
}

// In the surface's stored parameters. Only an arc or ellipse loses its own parameter.
std::optional<nurbs::Curve> ExactStoredSpline(const v5::CC5Edge& edge, Interval range) {
  switch (edge.GetTypeCode()) {
    case kEdgeLine:
      return nurbs::Curve::Line(Lifted(edge.EvaluateStored(range.low).point),
                                Lifted(edge.EvaluateStored(range.high).point), range);
    case kEdgeArc:
    case kEdgeEllipse: {
      // At angle 0 the derivatives are the second axis and the negated first.
      const v5::UvPoint at = edge.EvaluateStored(0, 2);
      const Interval angles{range.low, std::min(range.high, range.low + kTwoPi)};
      // For centre (5, 0) and axes (2, 0) and (0, 1), the point at angle 0 is (7, 0) and the
      // second derivative (-2, 0). Their sum gives back the centre.
      return nurbs::EllipticArc(Lifted(at.point + at.d2), Lifted(-at.d2), Lifted(at.d1), angles);
    }
    case kEdgePolynomialCurve:
      return ExactSplineAs<v5::CC5EdgePolynomialCurve>(edge, range);
    case kEdgeBSplineCurve:
      return ExactSplineAs<v5::CC5EdgeBSplineCurve>(edge, range);
    default:
      return std::nullopt;
  }
}

std::optional<nurbs::Curve> ExactEdgeCurveUV(const v5::CC5Edge& edge, Interval range) {
  // Without a scale and offset from stored to natural parameters, an exact stored spline cannot be
  // carried over, and the caller fits instead.
  const auto mapping = edge.GetSupportSurface().GetParameterMapping();
  const std::optional<nurbs::Curve> stored =
      mapping ? ExactStoredSpline(edge, range) : std::nullopt;
  if (!stored) return std::nullopt;
  return stored->Transformed(UvMap(mapping->scale, mapping->offset));
}

std::optional<nurbs::Curve> ExactSpaceSpline(const v5::CC5Curve& curve, Interval range) {
  switch (curve.GetTypeCode()) {
    case kPolynomialCurve:
      return ExactSplineAs<v5::CC5PolynomialCurve>(curve, range);
    case kBSplineCurve:
      return ExactSplineAs<v5::CC5BSplineCurve>(curve, range);
    case kEdgePolynomialCurve:
    case kEdgeBSplineCurve: {
      const auto& edge = static_cast<const v5::CC5Edge&>(curve);
      const Transform* plane = edge.GetSupportPlane();
      const std::optional<nurbs::Curve> uv = plane ? ExactEdgeCurveUV(edge, range) : std::nullopt;
      // The plane's frame maps (u, v, 0) affinely, so moving the spline keeps it exact and leaves
      // its parameter alone.
      return uv ? std::optional(uv->Transformed(*plane)) : std::nullopt;
    }
    // Arcs and ellipses on a plane end here too: their exact form loses the parameter, which
    // SpaceSpline has to keep.
    default:
      return std::nullopt;
  }
}

nurbs::Curve Fitted(const std::function<Vec3(double)>& pointAt, const v5::CC5Curve& curve,
                    Interval range, double tolerance) {
  auto [spline, error] = nurbs::FitCurveToSamples(pointAt, FitSeeds(range, curve.GetBreakpoints()),
                                                  kFitDegree, tolerance);
  // An error slightly above the tolerance is still accepted, up to the factor kFitExcess; beyond
  // that the fit throws.
  nurbs::Require(error <= tolerance * kFitExcess, nurbs::ErrorCode::kNoConvergence,
                 "the curve cannot be fitted");
  // A structured binding is not moved implicitly on return, so without the move the spline would
  // be copied.
  return std::move(spline);
}

nurbs::Curve SplinewiseCurve(const v5::CC5Curve& curve, Interval range) {
  return Fitted([&](double t) { return curve.GetPoint(t).value_or(kUnreadable); }, curve, range,
                kFitTolerance / kMetresPerMillimetre);
}

// How many millimetres one unit of (u, v) can be, along the edge.
double Stretch(const v5::CC5Edge& edge, Interval range) {
  // Starting at 1 means that a surface with small derivatives never loosens the tolerance in
  // UvSpline beyond the one used in space.
  double stretch = 1;
  for (const double fraction : {0.0, 0.5, 1.0}) {
    const std::optional<v5::UvPoint> uv = edge.EvaluateUV(range.At(fraction));
    if (const auto at = uv ? edge.GetSupportSurface().Evaluate(uv->point, 1) : std::nullopt)
      stretch = std::max({stretch, Length(at->du), Length(at->dv)});
  }
  return stretch;
}

}  // namespace

std::vector<double> FitSeeds(Interval range, const v5::Breakpoints* breaks) {
  // An odd count does not fall in step with the turns of a helix.
  constexpr int kFewestSteps = 7;
  std::vector<double> joints{range.low};
  // Breakpoints closer than a thousandth of the range to an end or to the last joint are skipped.
  // For 0 to 10 with breaks 0.005, 4 and 9.995, the joints are 0, 4 and 10.
  const double apart = range.Length() / 1000;
  if (breaks)
    for (const double t : breaks->values)
      if (t > joints.back() + apart && t < range.high - apart) joints.push_back(t);
  joints.push_back(range.high);

  std::vector<double> seeds{range.low};
  for (std::size_t i = 1; i < joints.size(); ++i) {
    const Interval span{joints[i - 1], joints[i]};
    // Each span gets its share of the seven steps, rounded up, so even a short one has a step.
    // Spans of 4 and 6 in a range of 10 get 3 and 5, which makes nine seeds with the start.
    const double steps = std::ceil(kFewestSteps * span.Length() / range.Length());
    for (int step = 1; step <= steps; ++step) seeds.push_back(span.At(step / steps));
  }
  return seeds;
}

nurbs::Curve SpaceSpline(const v5::CC5Curve& curve, Interval range) {
  std::optional<nurbs::Curve> exact = ExactSpaceSpline(curve, range);
  return exact ? std::move(*exact) : SplinewiseCurve(curve, range);
}

nurbs::Curve PolynomialSpaceSpline(const v5::CC5Curve& curve, Interval range) {
  nurbs::Curve spline = SpaceSpline(curve, range);
  // Only an exact spline with weights is given up and sampled anew; a polynomial one is returned
  // as it is.
  return spline.IsRational() ? SplinewiseCurve(curve, range) : spline;
}

nurbs::Curve UvSpline(const v5::CC5Edge& edge, Interval range) {
  if (std::optional<nurbs::Curve> exact = ExactEdgeCurveUV(edge, range)) return std::move(*exact);
  const auto pointAt = [&](double t) {
    const std::optional<v5::UvPoint> uv = edge.EvaluateUV(t);
    return uv ? Lifted(uv->point) : kUnreadable;
  };
  // The tolerance is a length, so it is divided by the stretch to hold in (u, v). Where a unit of
  // u covers 50 mm, the fit must be 50 times finer.
  return Fitted(pointAt, edge, range, kFitTolerance / kMetresPerMillimetre / Stretch(edge, range));
}

nurbs::Curve ClampPeriodicLine(const nurbs::Curve& line, Vec2 periods) {
  // A full turn often comes out a little long, and must not be cut to nothing.
  constexpr double kExcess = 1e-6, kAskew = 1e-11;
  Vec3 step = line.EndPoint() - line.StartPoint();
  for (const int axis : {0, 1}) {
    const double turns = periods[axis] > 0 ? std::abs(step[axis]) / periods[axis] : 0;
    // A line that also advances in the other parameter, such as a helix on a cylinder, may make
    // many turns, and shortening it would move its end elsewhere.
    if (turns <= 1 + kExcess || std::abs(step[1 - axis]) > kAskew * Length(step)) continue;
    // A line of 2.25 turns keeps 0.25, so its step shrinks to a ninth. One of exactly 2 turns
    // keeps a whole turn, because the floor is taken just below 2.
    step *= (turns - std::floor(turns - kExcess)) / turns;
    // The old domain stays, so the edge's range still fits the shortened line.
    return nurbs::Curve::Line(line.StartPoint(), line.StartPoint() + step, line.Domain());
  }
  return line;
}

}  // namespace quilmora::reader

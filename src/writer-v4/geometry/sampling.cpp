// sampling.cpp: measures spans and patches.
#include "writer-v4/geometry/sampling.h"

#include "writer-v4/error.h"

namespace quilmora::v4 {
namespace {

using poly::C5PolyDerivs;
using poly::C5PolyEval;

// The count of points, one more, is stored in 16 bits.
constexpr int kMostSteps = 32766;

// Simpson's rule over the speed, which needs an even number of intervals. The weights 1, 4, 2,
// ..., 4, 1 add up to 90, the divisor, so a span of constant speed gives exactly that speed as its
// length.
double SimpsonLength(const poly::Polynomial<Vec3>& span) {
  constexpr int kIntervals = 30;
  double sum = 0;
  for (int i = 0; i <= kIntervals; ++i) {
    const int weight = i == 0 || i == kIntervals ? 1 : i % 2 ? 4 : 2;
    sum += weight * Length(C5PolyDerivs<1>(span, 1.0 * i / kIntervals)[1]);
  }
  return sum / (3 * kIntervals);
}

// The side at which u is 0 or 1, running in v.
poly::Polynomial<Vec3> V4_CollapsePatchCoefficients(const poly::Patch& patch, bool atOne) {
  poly::Polynomial<Vec3> side(patch.orderV);
  // In powers of u, the side at u = 0 is the constant row alone, while at u = 1 each power is 1
  // and the rows add up.
  for (int j = 0; j < patch.orderV; ++j)
    for (int i = 0; i < (atOne ? patch.orderU : 1); ++i) side[j] += patch.At(i, j);
  return side;
}

PatchMeasures V4_PatchBoundaryMeasures(const poly::Patch& patch, Fineness fineness) {
  PatchMeasures measures;
  const poly::Patch transposed = patch.Transposed();
  // Sides 0 and 1 lie at u = 0 and 1 and run in v; sides 2 and 3 come from the transposed patch
  // and run in u. Opposite sides share one display count, the larger of their two.
  for (int side = 0; side < 4; ++side) {
    const bool runsInV = side < 2;
    const SpanMeasures along = V4_SampleSpan(
        V4_CollapsePatchCoefficients(runsInV ? patch : transposed, side % 2), fineness);
    int& points = measures.displayPoints[runsInV];
    points = std::max(points, along.displayPoints);
    measures.box.Add(along.box);
    measures.sideLengths[side] = along.length;
  }
  return measures;
}

// Between two lines; nothing where either has no direction.
double AcuteAngle(const Vec3& a, const Vec3& b) {
  constexpr double kShortest = 1e-12;
  if (Length(a) < kShortest || Length(b) < kShortest) return 0;
  const double cosine = Dot(Normalized(a), Normalized(b));
  // Taking the absolute cosine folds obtuse angles back, so 170 degrees counts as 10. The limits
  // come first because rounding can carry the cosine past 1, where acos gives NaN.
  return cosine > 1 - kNegligible || cosine <= -1 ? 0 : std::acos(std::abs(cosine));
}

PatchJoint V4_ComputePatchContinuity(const poly::Patch& patch, const poly::Patch& next, int axis) {
  PatchJoint joint;
  // Compares the patches at the two ends of their common side, not between them, and keeps the
  // worst values. `here` lies on this patch's far side and `there` on the near side of the next.
  // The tangents compared are those that lead across the joint.
  for (const double corner : {0.0, 1.0}) {
    Vec2 here{corner, corner}, there = here;
    here[axis] = 1;
    there[axis] = 0;
    const nurbs::SurfacePoint a = patch.Derivatives(here), b = next.Derivatives(there);
    joint = {std::max(joint.gap, Distance(a.point, b.point)),
             std::max(joint.normalAngle, AcuteAngle(Cross(a.du, a.dv), Cross(b.du, b.dv))),
             std::max(joint.tangentAngle, axis ? AcuteAngle(a.dv, b.dv) : AcuteAngle(a.du, b.du))};
  }
  return joint;
}

}  // namespace

double V4_PointLineDistance(const Vec3& a, const Vec3& b, const Vec3& point) {
  constexpr double kShortestSquared = 1e-5;
  // The limit is a squared length, so it applies to chords up to about 0.0032. Dividing by such a
  // short chord would make the distance meaningless, and a span that closes on itself has a chord
  // of zero.
  if (SquaredLength(b - a) <= kShortestSquared) return Distance(a, point);
  return Length(Cross(point - a, b - a)) / Distance(a, b);
}

int V4_RefineStepCount(const std::function<Vec3(double)>& pointAt, int steps, double sag) {
  // `passed` counts successes in a row at the present step count, going round from the last chord
  // to the first, and any failure starts it again with one step more. For (t, t * t, 0) and a sag
  // of 0.05, one chord is off by 0.177 and two by up to 0.056, so the result is 3. At kMostSteps
  // the search ends whether or not the sag is met.
  steps = std::clamp(steps, 1, kMostSteps);
  // Going on from the chord that failed finds the next failure soonest.
  for (int chord = 0, passed = 0; passed < steps && steps < kMostSteps;) {
    const auto at = [&](double offset) { return pointAt((chord + offset) / steps); };
    if (V4_PointLineDistance(at(0), at(1), at(0.5)) > sag) {
      ++steps;
      passed = 0;
    } else {
      ++passed;
      chord = (chord + 1) % steps;
    }
  }
  return steps;
}

SpanMeasures V4_SampleSpan(const poly::Polynomial<Vec3>& span, Fineness fineness) {
  constexpr double kFinest = 1e-5;
  Require(fineness.step > kFinest, Code::kStepTooShort);
  Require(fineness.sag > kFinest, Code::kSagTooSmall);

  SpanMeasures measures{.length = SimpsonLength(span)};
  // Limited before the cast, since a double too large for an int has no defined conversion. A very
  // short span still gets one step.
  int steps = std::max(1, static_cast<int>(std::fmin(measures.length / fineness.step, kMostSteps)));
  if (span.size() > 2)
    steps = V4_RefineStepCount([&](double t) { return C5PolyEval(span, t); }, steps, fineness.sag);
  measures.displayPoints = steps + 1;
  // The range of each coordinate polynomial over the whole span, not of the sampled points, so
  // bulges between samples are inside the box.
  for (int axis = 0; axis < 3; ++axis) {
    const Interval range = poly::C5PolyRange(poly::Component(span, axis), poly::kUnit);
    measures.box.low[axis] = range.low;
    measures.box.high[axis] = range.high;
  }
  return measures;
}

std::vector<SpanMeasures> V4_SampleCurve(const V4PolyCurve& curve, Fineness fineness) {
  std::vector<SpanMeasures> measures;
  for (const poly::Span& span : curve.spans)
    measures.push_back(V4_SampleSpan(span.coefficients, fineness));
  return measures;
}

CurveEnds V4_SpanEnds(const poly::Span& span) {
  const auto start = C5PolyDerivs<1>(span.coefficients, 0);
  const auto end = C5PolyDerivs<1>(span.coefficients, 1);
  return {{start[0], end[0]}, {Normalized(start[1]), Normalized(end[1])}};
}

CurveEnds V4_CurveEnds(const V4PolyCurve& curve) {
  // Needs at least one span.
  const CurveEnds first = V4_SpanEnds(curve.spans.front()), last = V4_SpanEnds(curve.spans.back());
  return {{first.points[0], last.points[1]}, {first.tangents[0], last.tangents[1]}};
}

std::vector<Joint> V4_CurveJoins(std::span<const CurveEnds> pieces) {
  std::vector<Joint> joints;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // A single piece is its own successor, so its joint tells how well it closes.
    const CurveEnds &piece = pieces[i], &next = pieces[(i + 1) % pieces.size()];
    joints.push_back(
        {Distance(piece.points[1], next.points[0]), Angle(piece.tangents[1], next.tangents[0])});
  }
  return joints;
}

std::array<Vec3, 2> V4_EvalCurve(const V4PolyCurve& curve, double x) {
  Require(poly::kUnit.Contains(x) && !curve.spans.empty(), Code::kOutsideCurve);
  const double t = x * curve.SpanCount();
  // Each span takes an equal share of x, whatever its length. With 5 spans, x = 0.5 gives t = 2.5,
  // the middle of span 2. At x = 1, t equals the span count, so the index is held at the last
  // span, which is evaluated at its end.
  const int span = std::min(static_cast<int>(t), curve.SpanCount() - 1);
  return C5PolyDerivs<1>(curve.spans[span].coefficients, t - span);
}

double V4_CurveChordLength(const V4PolyCurve& curve) {
  double length = 0;
  for (const auto& [span] : curve.spans) {
    // Kept as a double so that i / chords is not an integer division. A cubic has 4 coefficients
    // and gets 6 * 4 + 8 = 32 chords.
    const double chords = 6.0 * span.size() + 8;
    for (int i = 0; i < chords; ++i)
      length += Distance(C5PolyEval(span, i / chords), C5PolyEval(span, (i + 1) / chords));
  }
  return length;
}

std::vector<Vec3> V4_CurvePoints(const V4PolyCurve& curve, Fineness fineness) {
  std::vector<Vec3> points;
  for (const auto& [span] : curve.spans) {
    // Each span starts where the one before it ended, so that point is removed before it is added
    // again.
    if (!points.empty()) points.pop_back();
    const int steps = V4_SampleSpan(span, fineness).displayPoints;
    for (int i = 0; i <= steps; ++i) points.push_back(C5PolyEval(span, 1.0 * i / steps));
  }
  return points;
}

std::vector<PatchMeasures> V4_MeasureSurface(const V4PolySurface& surface, Fineness fineness) {
  std::vector<PatchMeasures> all;
  for (int i = 1; i <= surface.countU; ++i) {
    for (int j = 1; j <= surface.countV; ++j) {
      const poly::Patch& patch = surface.At(i, j);
      all.push_back(V4_PatchBoundaryMeasures(patch, fineness));
      // The remainder wraps the index, which starts at 1: with 3 patches, 1 leads to 2 and 3 back
      // to 1. In a direction with one patch, the patch is compared with itself.
      all.back().joints = {
          V4_ComputePatchContinuity(patch, surface.At(i % surface.countU + 1, j), 0),
          V4_ComputePatchContinuity(patch, surface.At(i, j % surface.countV + 1), 1)};
    }
  }
  return all;
}

}  // namespace quilmora::v4

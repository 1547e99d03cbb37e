// analytic_blocks.cpp: conics as quintic Hermite spans, and the surfaces swept from blocks.
#include "poly/analytic_blocks.h"

namespace quilmora::poly {

using nurbs::ErrorCode;
using nurbs::Require;

namespace {

// A span's error falls with the sixth power of its length, so sound data needs a few dozen.
constexpr int kMaxSpans = 500;
constexpr const char* kTooManySpans = "the conic cannot be followed within the tolerance";
// A tolerance this large asks for no spans at all.
constexpr double kNoTolerance = 1e40;

// Counter-clockwise for a positive angle: a quarter turn takes (1, 0) to (0, 1).
Vec2 Turned(Vec2 p, double angle) {
  const double cosine = std::cos(angle), sine = std::sin(angle);
  return {p.x * cosine - p.y * sine, p.x * sine + p.y * cosine};
}

// The Hermite span over `range`, and the distance of its middle from the curve's.
template <class PlaneCurve>
std::pair<Polynomial<Vec2>, double> FitSpan(const PlaneCurve& curve, Interval range) {
  const std::array<Vec2, 3> from = curve(range.low), to = curve(range.high);
  // The curve's derivatives are by its own parameter while a span runs from 0 to 1, so the length
  // goes along to scale them. It is negative for a range that runs backwards.
  Polynomial<Vec2> span =
      C5HermiteQuintic(range.Length(), from[0], to[0], from[1], to[1], from[2], to[2]);
  const double error = Distance(C5PolyEval(span, 0.5), curve(range.Middle())[0]);
  return {std::move(span), error};
}

// The block must already hold its starting break: adding one break with each span keeps the breaks
// one longer than the spans.
void Append(EdgeBlock& block, Polynomial<Vec2> span, double end) {
  block.spans.push_back({std::move(span)});
  block.breaks.push_back(end);
}

// Appends the Hermite span over `range` if its middle is within the tolerance.
template <class PlaneCurve>
bool AppendIfClose(EdgeBlock& block, const PlaneCurve& curve, Interval range, double tolerance) {
  auto [span, error] = FitSpan(curve, range);
  // Written as a negation so that an error that is not a number is refused too.
  if (!(error < tolerance)) return false;
  Append(block, std::move(span), range.high);
  return true;
}

// Lifts the plane block to z = 0 and then applies the frame. The lifting also adds each span's
// patch offset, which is zero for patch (1, 1).
CurveBlock Placed(const Transform& frame, const EdgeBlock& block) {
  return C5PolyBlockTransform(frame, C5EdgeBlockToGlobalUV(block));
}

// Multiplies two polynomials, the unit circle's (cos u, sin u) and the profile's, so coefficient
// (i, j) is a product of one from each. A profile point (2, 0, 5) at a quarter turn, where the arc
// is (0, 1), lands on (0, 2, 5).
Patch RevolvedPatch(const Span& arc, const Span& profile) {
  Patch patch(static_cast<int>(arc.coefficients.size()),
              static_cast<int>(profile.coefficients.size()));
  for (int j = 0; j < patch.orderV; ++j) {
    for (int i = 0; i < patch.orderU; ++i) {
      const Vec3 &turn = arc.coefficients[i], &p = profile.coefficients[j];
      // The height does not depend on u, so z belongs to the constant term in u alone.
      patch.At(i, j) = {turn.x * p.x - turn.y * p.y, turn.x * p.y + turn.y * p.x, i == 0 ? p.z : 0};
    }
  }
  return patch;
}

// `z` is taken as it is, so it must have unit length and be perpendicular to `x`; otherwise the
// frame stretches or skews what it places.
Transform AxisFrame(const Vec3& origin, const Vec3& z, const Vec3& x) {
  return {Normalized(x), Normalized(Cross(z, x)), z, origin};
}

}  // namespace

CurveBlock C5GeomLineToBlock(const Vec3& origin, const Vec3& direction, Interval range) {
  // The span's own parameter runs from 0 to 1: for the range 2 to 5 the constant is origin + 2
  // direction and the slope 3 direction, which ends at origin + 5 direction.
  return {{Span{{origin + range.low * direction, range.Length() * direction}}},
          {range.low, range.high}};
}

std::array<Vec2, 3> C5GeomConicPoint(double a, double b, double rotation, double angle) {
  const double cosine = std::cos(angle), sine = std::sin(angle);
  const Vec2 point = Turned({a * cosine, b * sine}, rotation);
  // Differentiating cosine and sine twice negates them, and turning is linear, so the second
  // derivative is the turned point negated.
  return {point, Turned({-a * sine, b * cosine}, rotation), -point};
}

std::array<Vec2, 3> C5GeomHyperbolaEval2D(double a, double b, double rotation, double t) {
  const Vec2 point = Turned({a * std::cosh(t), b * std::sinh(t)}, rotation);
  return {point, Turned({a * std::sinh(t), b * std::cosh(t)}, rotation), point};
}

CurveBlock C5GeomConicToBlock(const Transform& frame, double a, double b, double rotation,
                              Interval angles, double tolerance) {
  if (tolerance > kNoTolerance) return {};
  const auto conic = [&](double t) { return C5GeomConicPoint(a, b, rotation, t); };
  // Tries 1, 2, 3 and more equal spans, and drops a count at its first span that misses the
  // tolerance. The first count to get through is therefore the smallest that works.
  for (int count = 1; count <= kMaxSpans; ++count) {
    EdgeBlock block{{}, {angles.low}};
    const auto next = [&] {
      // Reads the block as it stands, so it must be called afresh for each span. With three spans
      // the ends lie at 1/3, 2/3 and exactly 3/3 of the range, so the last break is not a rounded
      // sum.
      return Interval{block.breaks.back(), angles.At((block.SpanCount() + 1.0) / count)};
    };
    while (AppendIfClose(block, conic, next(), tolerance)) {
      if (block.SpanCount() == count) return Placed(frame, block);
    }
  }
  throw nurbs::Error(ErrorCode::kNoConvergence, kTooManySpans);
}

CurveBlock C5GeomArcToBlock(const Transform& frame, double radius, Interval angles,
                            double tolerance) {
  return C5GeomConicToBlock(frame, radius, radius, 0, angles, tolerance);
}

CurveBlock C5GeomParabolaToPolyBlock(const Transform& frame, double twoP, double rotation,
                                     Interval range) {
  // Unlike the other conics, the stored parabola is mirrored as well as turned.
  const double cosine = std::cos(rotation), sine = std::sin(rotation);
  const Polynomial<Vec2> parabola{{}, twoP * Vec2{-sine, cosine}, twoP * Vec2{cosine, sine}};
  // A parabola is itself a quadratic polynomial, so one span carries it without error and no
  // tolerance is needed.
  return Placed(frame, {{EdgeSpan{C5PolyReparam(parabola, range)}}, {range.low, range.high}});
}

CurveBlock C5GeomHyperbolaToPolyBlock(const Transform& frame, double a, double b, double rotation,
                                      Interval range, double tolerance) {
  // Halving stalls where rounding outweighs the error of the span: after that many passes that
  // change it by less than kNoProgress, the span before the last halving is taken as it is.
  constexpr int kStalls = 6;
  constexpr double kNoProgress = 1e-6, kEndSlack = 1e-6;
  Require(std::isfinite(range.Length()), ErrorCode::kParameter, "the range is not finite");
  // Unlike the conic's angles, a range that runs backwards counts as empty here and gives neither
  // spans nor breaks.
  if (range.high <= range.low || tolerance >= kNoTolerance) return {};
  const auto hyperbola = [&](double t) { return C5GeomHyperbolaEval2D(a, b, rotation, t); };
  EdgeBlock block{{}, {range.low}};
  double start = range.low;
  while (range.high - start >= kEndSlack) {
    // Each span first tries all that is left of the range and is halved until it fits, so spans
    // differ in length: over 0 to 8 it tries the ends 8, 4, 2 and so on.
    double end = range.high, previousError = kNoTolerance;
    Polynomial<Vec2> previous;
    for (int stalls = 0;;) {
      auto [span, error] = FitSpan(hyperbola, {start, end});
      // An error that is not a number would fail both tests below on every pass, and the halving
      // would not end.
      Require(std::isfinite(error), ErrorCode::kNoConvergence, kTooManySpans);
      if (error <= tolerance) {
        Append(block, std::move(span), end);
        break;
      }
      if (std::abs(error - previousError) < kNoProgress && stalls++ >= kStalls) {
        // Undoes the last halving, to match `previous`, which was fitted before it: from start 0,
        // an end halved from 2 to 1 becomes 2 again. The first pass cannot get here, since its
        // previous error is huge.
        end = 2 * end - start;
        Append(block, std::move(previous), end);
        break;
      }
      previousError = error;
      previous = std::move(span);
      end = start + (end - start) / 2;
    }
    start = end;
    Require(block.SpanCount() <= kMaxSpans, ErrorCode::kNoConvergence, kTooManySpans);
  }
  // The loop may stop a little short of the end; the last break is set to the range's own end, so
  // that the breaks cover it exactly.
  block.breaks.back() = range.high;
  return Placed(frame, block);
}

PatchBlock C5PolyBlockExtrude(const Vec3& direction, Interval range, const CurveBlock& profile) {
  PatchBlock block{profile.SpanCount(), 1, {}, profile.breaks, {}};
  if (!profile.breaks.empty()) block.breaksV = {range.low, range.high};
  for (const Span& span : profile.spans) {
    // At least one row, so that a profile span without coefficients, which stands for zero, still
    // has a constant term to shift.
    Patch patch(std::max(1, static_cast<int>(span.coefficients.size())), 2);
    // The profile fills the coefficients that are constant in v. This relies on the patch storing
    // its u coefficients side by side, those for v = 0 first.
    std::ranges::copy(span.coefficients, patch.coefficients.begin());
    patch.At(0, 0) += range.low * direction;
    patch.At(0, 1) = range.Length() * direction;
    block.patches.push_back(std::move(patch));
  }
  return block;
}

PatchBlock C5GeomRevolveBlock(const Transform& frame, Interval angles, const CurveBlock& profile,
                              double tolerance) {
  // The tolerance holds at distance 1 from the axis, and the deviation grows with the radius:
  // 0.001 here becomes 0.05 on a profile point 50 away.
  const CurveBlock circle = C5GeomArcToBlock({}, 1, angles, tolerance);
  PatchBlock block{circle.SpanCount(), profile.SpanCount(), {}, {}, profile.breaks};
  if (!profile.breaks.empty()) block.breaksU = circle.breaks;
  for (const Span& arc : circle.spans) {
    // Patches are stored with v running fastest: those of one arc lie together, in the order of
    // the profile's spans.
    for (const Span& span : profile.spans) block.patches.push_back(RevolvedPatch(arc, span));
  }
  return C5PolyBlockTransform(frame, std::move(block));
}

PatchBlock C5GeomCylinderToBlock(const ConeGenerator& cone, double tolerance) {
  const Vec3 axis = cone.upper - cone.lower;
  Require(Length(axis) > 0, ErrorCode::kZeroVector, "the cone has no height");
  // The generating line in the plane of radius and height. Radii 1 and 4 at height 4 give (3, 0,
  // 4) of length 5, so v runs from 0 to 5 and ends at radius 4.
  const Vec3 slant{cone.upperRadius - cone.lowerRadius, 0, Length(axis)};
  return C5GeomRevolveBlock(
      AxisFrame(cone.lower, Normalized(axis), cone.x), cone.angles,
      C5GeomLineToBlock({cone.lowerRadius, 0, 0}, Normalized(slant), {0, Length(slant)}),
      tolerance);
}

PatchBlock C5GeomTorusToBlock(const TorusGenerator& torus, double tolerance) {
  constexpr double kTubeTolerance = 0.001;  // Millimetres.
  // Stands the tube's circle upright in the plane of radius and axis. With distance 10 and tube
  // radius 2, v = 0 lies at (12, 0, 0) and a quarter turn at (10, 0, 2).
  const Transform tubePlane{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {torus.tubeDistance, 0, 0}};
  return C5GeomRevolveBlock(
      AxisFrame(torus.centre, torus.axis, torus.x), torus.angles.u,
      C5GeomArcToBlock(tubePlane, torus.tubeRadius, torus.angles.v, kTubeTolerance), tolerance);
}

}  // namespace quilmora::poly

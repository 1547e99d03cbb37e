// curve.cpp: what all curves share, except for projection.
#include "model-v5/entities/curve.h"

#include "common/overloaded.h"
#include "model-v5/entities/part_entities.h"
#include "model-v5/entities/quintic_fits.h"
#include "poly/analytic_blocks.h"

namespace quilmora::v5 {
namespace {

poly::CurveBlock ConicToBlock(const CanonicalConic& conic) {
  constexpr double kTolerance = 1e-4;
  const auto& [kind, frame, a, b, range] = conic;
  if (kind == CanonicalConic::Kind::kEllipse)
    return poly::C5GeomConicToBlock(frame, a, b, 0, range, kTolerance);
  if (kind == CanonicalConic::Kind::kHyperbola)
    return poly::C5GeomHyperbolaToPolyBlock(frame, a, b, 0, range, kTolerance);
  // The parabola is handed over in t / 2a: with a = 2, a range of 0 to 8 becomes 0 to 2.
  // CanonicalToBlock later puts the breaks back on the curve's own range.
  return poly::C5GeomParabolaToPolyBlock(frame, 2 * a, 0,
                                         {range.low / (2 * a), range.high / (2 * a)});
}

poly::CurveBlock CanonicalToBlock(const CanonicalCurve& curve, Interval range) {
  poly::CurveBlock block = std::visit(
      Overloaded{[](const CanonicalLine& line) {
                   return poly::C5GeomLineToBlock(line.origin, line.direction, line.range);
                 },
                 [](const CanonicalConic& conic) { return ConicToBlock(conic); }},
      curve);
  // An empty block has no first or last break to read below.
  if (block.breaks.empty()) return block;
  const Interval canonical{block.breaks.front(), block.breaks.back()};
  // The canonical form may run in another parameter, such as millimetres along a line or angles
  // moved by whole turns. Breaks 0 and 10 over a range of 0 to 5 become 0 and 5; the coefficients
  // stay as they are.
  for (double& value : block.breaks) value = range.At((value - canonical.low) / canonical.Length());
  return block;
}

// Moves `to` back towards `from` until the chord between them is close to the curve. The result is
// empty on failure.
std::optional<CurveSample> Bisect(const PointFunction& curve, const CurveSample& from,
                                  CurveSample to, double maxChord, double maxSag) {
  constexpr double kSamePoint = 1e-5, kSmallestStep = 0.1, kWorthGrowing = 0.8;
  // Points this close have no usable chord direction, so the target is taken as it stands.
  if (Distance(from.point, to.point) < kSamePoint) return to;
  double step = to.parameter - from.parameter;
  bool isShortened = false;
  do {
    const std::optional<Vec3> middle = curve((from.parameter + to.parameter) / 2);
    if (!middle) return {};
    const Vec3 chord = to.point - from.point;
    // The distance from the curve's point at the middle parameter to the line through the chord.
    const double sag = Length(Cross(*middle - from.point, Normalized(chord)));
    const bool isTooLong = sag > maxSag || Length(chord) > maxChord;
    // An untouched target that fits is taken however flat the chord is. A shortened one must also
    // use 80% of the allowed sag, or it is moved forward again to save samples.
    if (!isTooLong && (!isShortened || sag >= kWorthGrowing * maxSag)) break;
    isShortened = true;
    step /= 2;
    // A binary search: from 0 towards 8, a chord that is too long tries 4, then 6 if 4 was too
    // flat, then 5 if 6 was too long.
    to.parameter += isTooLong ? -step : step;
    const std::optional<Vec3> point = curve(to.parameter);
    if (!point) return {};
    to.point = *point;
  } while (std::abs(step) > kSmallestStep);
  return to;
}

}  // namespace

std::optional<CanonicalCurve> MakeCanonicalLine(const Vec3& origin, const Vec3& direction,
                                                Interval range) {
  const double speed = Length(direction);
  if (speed == 0) return {};
  // The range is scaled up by what the direction loses: a direction of length 2 over 0 to 5
  // becomes a unit one over 0 to 10.
  return CanonicalLine{origin, direction / speed, {range.low * speed, range.high * speed}};
}

Interval NormalizeAngles(Interval angles) {
  // The floor also handles negative angles: -pi/2 to pi/2 becomes 3pi/2 to 5pi/2. The upper end
  // may pass 2 pi, as the length is kept.
  const double turns = kTwoPi * std::floor(angles.low / kTwoPi);
  return {angles.low - turns, angles.high - turns};
}

std::optional<Vec3> CC5Curve::GetPoint(double t) const {
  const std::optional<CurvePoint> at = Evaluate(t);
  // A point that is not finite counts as a failure, so callers need to test just the optional.
  return at && IsFinite(at->point) ? std::optional(at->point) : std::nullopt;
}

bool CC5Curve::EndsMeet(int order) const {
  constexpr double kTolerance = 1e-4;
  const auto start = Evaluate(GetStartParameter(), order), end = Evaluate(GetEndParameter(), order);
  // With order 1 the derivatives are compared as vectors, so a difference in speed alone also
  // means that the ends do not meet smoothly.
  return start && end && Distance(start->point, end->point) < kTolerance &&
         (order == 0 || Distance(start->d1, end->d1) < kTolerance);
}

int CC5Curve::GetSpanCount() const {
  return GetBreakpoints() != nullptr ? GetBreakpoints()->GetSpanCount() : 1;
}

double CC5Curve::SpanToGlobal(SpanParameter stored) const {
  return GetBreakpoints() != nullptr ? GetBreakpoints()->SpanToGlobal(stored) : stored.local;
}

std::optional<CanonicalCurve> CC5Curve::GetCanonicalData(std::optional<Interval>) const {
  return {};
}

std::optional<poly::CurveBlock> CC5Curve::ToPolyBlock(std::optional<Interval> wanted) const {
  const Interval range = wanted.value_or(GetRange());
  if (!std::isfinite(range.Length())) return {};
  // MakeBlock needs an increasing range, so an empty or reversed one is answered here with a line
  // of zero direction at its lower end.
  if (range.Length() <= 0) {
    const std::optional<Vec3> point = GetPoint(range.low);
    if (!point) return {};
    return poly::C5GeomLineToBlock(*point, {}, range);
  }
  try {
    return MakeBlock(range);
  } catch (const nurbs::Error&) {
    return {};
  }
}

std::optional<poly::CurveBlock> CC5Curve::MakeBlock(Interval range) const {
  // The canonical form comes first, and sampling and fitting are the fallback. Both can throw out
  // of here; ToPolyBlock turns a nurbs::Error into an empty result.
  if (const auto canonical = GetCanonicalData(range)) return CanonicalToBlock(*canonical, range);
  const ApproximationSettings& settings = GetPart().GetSettings();
  return FitCurveBlock([this](double t) { return GetPoint(t); }, range, settings.tolerance,
                       settings.curveSampleLevel);
}

std::vector<CurveSample> CC5Curve::Sample(Interval range, double maxChord, double maxSag,
                                          int maxEvaluations) const {
  return Sample(range, maxChord, maxSag,
                WithBudget(maxEvaluations, [this](double t) { return GetPoint(t); }));
}

std::vector<CurveSample> CC5Curve::Sample(Interval range, double maxChord, double maxSag,
                                          const PointFunction& points) const {
  // The ends and the middle come from GetPoint, not from `points`, so they use up none of a budget
  // that `points` may carry.
  const auto start = GetPoint(range.low), middle = GetPoint(range.Middle());
  const auto end = GetPoint(range.high);
  if (!start || !middle || !end) return {};
  std::vector<CurveSample> samples{{range.low, *start}};
  // Aiming at the middle first keeps a closed curve from passing as one empty chord.
  for (const CurveSample target : {CurveSample{range.Middle(), *middle}, {range.high, *end}}) {
    while (true) {
      const auto next = Bisect(points, samples.back(), target, maxChord, maxSag);
      if (!next) return {};
      // Bisect gives back an accepted target unchanged, so the exact comparison holds. The target
      // itself is not stored: the middle is just a guide, and a straight curve within maxChord
      // ends up with its two end samples.
      if (next->parameter == target.parameter) break;
      samples.push_back(*next);
    }
  }
  samples.push_back({range.high, *end});
  return samples;
}

}  // namespace quilmora::v5

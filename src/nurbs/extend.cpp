// extend.cpp: every kind is written for the end of clamped Lines; the start is the end of the
// same lines run backwards.
#include "nurbs/extend.h"

#include "nurbs/knot_removal.h"
#include "nurbs/linear_geometry.h"
#include "nurbs/lu.h"
#include "nurbs/spline_measures.h"

namespace quilmora::nurbs {
namespace {

// Spans shorter than this share of the domain are not made.
constexpr double kSliver = 1e-6;

// With the parameter negated, which unlike mirroring within the domain is exact.
Lines Negated(const Lines& lines) {
  Lines result = Reversed(lines);
  std::vector<double> knots(lines.knots.Values().rbegin(), lines.knots.Values().rend());
  for (double& knot : knots) knot = 0 - knot;
  result.knots = {lines.knots.Degree(), std::move(knots)};
  return result;
}

template <class Edit>
Lines AtEnd(const Lines& given, End end, Edit edit) {
  Require(given.knots.Degree() > 0, ErrorCode::kDegree, "degree 0 cannot be extended");
  const Lines lines = Clipped(given, given.knots.Domain());
  return end == End::kEnd ? edit(lines) : Negated(edit(Negated(lines)));
}

// The extension starts where the lines end, and shares their last row.
Lines Appended(Lines lines, const Lines& extension) {
  const int p = lines.knots.Degree();
  std::vector<double> knots = lines.knots.Values();
  knots.pop_back();
  knots.insert(knots.end(), extension.knots.Values().begin() + p + 1,
               extension.knots.Values().end());
  lines.knots = {p, std::move(knots)};
  lines.points.insert(lines.points.end(), extension.points.begin() + lines.width,
                      extension.points.end());
  return lines;
}

// Counted back from the end.
const HPoint& FromEnd(const Lines& lines, int back, int line) {
  return lines.Row(lines.RowCount() - 1 - back)[line];
}
double IntervalFromEnd(const Lines& lines, int back) {
  return lines.knots[lines.RowCount() - back] - lines.knots[lines.RowCount() - 1 - back];
}

Vec3 LastLeg(const Lines& lines, int line) {
  return FromEnd(lines, 0, line).Euclidean() - FromEnd(lines, 1, line).Euclidean();
}

// Goes on for `legs` times the last leg of each line.
Lines Straight(const Lines& lines, double target, double legs) {
  const int p = lines.knots.Degree();
  Lines extension(KnotVector::Bezier(p, {lines.knots.Domain().high, target}), lines.width,
                  lines.rational);
  for (int k = 0; k < lines.width; ++k) {
    const HPoint& joint = FromEnd(lines, 0, k);
    const HPoint far =
        HPoint::From(joint.Euclidean() + legs * LastLeg(lines, k), FromEnd(lines, 1, k).w);
    for (int i = 0; i <= p; ++i) extension.Row(i)[k] = Blend(joint, far, 1.0 * i / p);
  }
  return Appended(lines, extension);
}

Lines Continued(const Lines& lines, double target) {
  const Interval domain = lines.knots.Domain();
  Lines whole = Clipped(lines, {domain.low, target});
  if (!lines.rational || HasUsableWeights(whole.points)) return whole;
  // As a span of its own the extension may still have sound weights.
  const Lines extension = Clipped(lines, {domain.high, target});
  Require(HasUsableWeights(extension.points), ErrorCode::kWeight,
          "the extension has unusable weights");
  return Appended(lines, extension);
}

// Mirrored rational lines each join smoothly, but the surface between them does not. It does once
// all lines satisfy one relation between their homogeneous derivatives at the joint; the
// relation is chosen to leave one reference line as near to its mirror image as it can.
void MatchDerivatives(const Lines& part, Lines& extension, bool keepCurvature) {
  int reference = 0;
  const auto ratio = [&](int k) { return FromEnd(part, 1, k).w / FromEnd(part, 0, k).w; };
  for (int k = 1; k < part.width; ++k) {
    if (ratio(k) > ratio(reference)) reference = k;
  }
  const double scale = part.rational ? 2 * ratio(reference) : 2;
  for (int k = 0; k < part.width; ++k) {
    extension.Row(1)[k] = scale * FromEnd(part, 0, k) - FromEnd(part, 1, k);
  }
  if (!keepCurvature || part.knots.Degree() < 2) return;

  const double stretch = 2 + IntervalFromEnd(part, 1) / IntervalFromEnd(part, 0);
  const auto equalBend = [&](int k) {
    return FromEnd(part, 2, k) + stretch * (extension.Row(1)[k] - FromEnd(part, 1, k));
  };
  // Adding multiples of the joint and of the last leg leaves the curvature as it is.
  const auto leg = [&](int k) { return FromEnd(part, 0, k) - FromEnd(part, 1, k); };
  std::vector<double> multiples(2);
  if (part.rational) {
    const auto coordinates = [](const HPoint& p) { return std::array{p.x, p.y, p.z, p.w}; };
    const double legLength = Magnitude(leg(reference));
    Matrix columns(4, 2);
    for (int i = 0; i < 4; ++i) {
      columns(i, 0) = coordinates(leg(reference))[i] / legLength;
      columns(i, 1) = coordinates(FromEnd(part, 0, reference))[i];
    }
    multiples =
        LeastSquares(columns, coordinates(extension.Row(2)[reference] - equalBend(reference)));
    multiples[0] /= legLength;
  }
  for (int k = 0; k < part.width; ++k) {
    extension.Row(2)[k] = equalBend(k) + multiples[0] * leg(k) + multiples[1] * FromEnd(part, 0, k);
  }
}

// Appends the mirror image of the part from `from` to the end.
Lines Mirrored(const Lines& lines, double from, Extension kind) {
  const Interval domain = lines.knots.Domain();
  for (const double knot : lines.knots.Breaks()) {
    if (knot < domain.high && std::abs(knot - from) < kSliver * domain.Length()) from = knot;
  }
  const Lines part = Clipped(lines, {from, domain.high});
  Lines extension = Reversed(part);
  extension.knots = extension.knots.MappedTo({domain.high, 2 * domain.high - from});
  for (int k = 0; k < lines.width; ++k) {
    const Plane plane{FromEnd(lines, 0, k).Euclidean(), UnitVector(LastLeg(lines, k), nullptr)};
    for (int i = 1; i < extension.RowCount(); ++i) {
      HPoint& point = extension.Row(i)[k];
      point = HPoint::From(Mirror(plane, point.Euclidean()), point.w);
    }
  }
  MatchDerivatives(part, extension, kind == Extension::kMirroredBend);
  return Appended(lines, extension);
}

// Only what exists can be mirrored, so a long extension is made in steps.
std::vector<double> MirrorSteps(double wanted, double available) {
  constexpr double kLongestStep = 0.9313, kLaterStep = 0.4671, kMaxSteps = 100;
  const double later = kLaterStep * available;
  const double count = std::max(0.0, std::ceil((wanted - kLongestStep * available) / later));
  Require(count <= kMaxSteps, ErrorCode::kData, "the extension is too long to mirror");
  std::vector<double> steps(static_cast<std::size_t>(count) + 1, later);
  steps.front() = wanted - count * later;
  return steps;
}

// The parameter beyond the end at which the continued curve has gained `length`.
double ContinuationTarget(const Lines& lines, double length) {
  const Curve curve = Lines(lines).ToCurve();
  const double end = curve.Domain().high;
  double step = IntervalFromEnd(lines, 0) / 16, from = end;
  for (int round = 0; round < kIterationLimit; ++round) {
    const Interval next{from, from + step};
    if (lines.rational && !HasUsableWeights(Clipped(lines, next).points)) {
      step /= 2;
      if (from + step == from) break;
      continue;
    }
    const double gained = ArcLength(curve, next);
    if (gained >= length) return ParameterAtLength(curve, next, length);
    length -= gained;
    from = next.high;
    step *= 2;
  }
  throw Error(lines.rational ? ErrorCode::kWeight : ErrorCode::kData,
              "the curve cannot be continued that far");
}

Lines ExtendByLength(Lines lines, double length, Extension kind) {
  const Interval domain = lines.knots.Domain();
  if (kind == Extension::kContinued) return Continued(lines, ContinuationTarget(lines, length));
  if (kind == Extension::kStraight) {
    const Vec3 leg = LastLeg(lines, 0);
    const double legs = length / Dot(leg, UnitVector(leg, nullptr));
    const double interval = IntervalFromEnd(lines, 0) * legs / lines.knots.Degree();
    return Straight(lines, domain.high + std::max(interval, kSliver * domain.Length()), legs);
  }
  const double available = ArcLength(Lines(lines).ToCurve());
  Require(available > kParameterTolerance, ErrorCode::kData, "the curve has no length");
  for (const double step : MirrorSteps(length, available)) {
    const Curve backwards = Negated(lines).ToCurve();
    lines = Mirrored(lines, -ParameterAtLength(backwards, backwards.Domain(), step), kind);
  }
  return lines;
}

Lines ExtendToParameter(Lines lines, double target, Extension kind) {
  const Interval domain = lines.knots.Domain();
  Require(target > domain.high && std::isfinite(target), ErrorCode::kData,
          "the target does not lie beyond the end");
  if (kind == Extension::kContinued) return Continued(lines, target);
  if (kind == Extension::kStraight) {
    const double legs = lines.knots.Degree() * (target - domain.high) / IntervalFromEnd(lines, 0);
    return RemoveKnot(Straight(lines, target, legs), domain.high, 1, kPointTolerance);
  }
  for (const double step : MirrorSteps(target - domain.high, domain.Length())) {
    const double joint = lines.knots.Domain().high;
    lines = RemoveKnot(Mirrored(lines, joint - step, kind), joint,
                       kind == Extension::kMirroredBend ? 2 : 1, kPointTolerance);
  }
  // Avoiding a sliver may have left the end a little off.
  return Clipped(lines, {domain.low, target});
}

}  // namespace

Curve Extend(const Curve& curve, End end, double length, Extension kind) {
  Require(length > 0 && std::isfinite(length), ErrorCode::kData, "the length is not positive");
  return AtEnd(Lines(curve), end,
               [&](const Lines& lines) { return ExtendByLength(lines, length, kind); })
      .ToCurve();
}

Surface Extend(const Surface& surface, Direction direction, End end, double target,
               Extension kind) {
  const auto extend = [&](const Lines& lines) {
    return ExtendToParameter(lines, end == End::kEnd ? target : -target, kind);
  };
  return Along(surface, direction, [&](const Lines& lines) { return AtEnd(lines, end, extend); });
}

}  // namespace quilmora::nurbs

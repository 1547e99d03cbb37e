// surface_records.cpp: evaluates fillets, ruled surfaces and bends.
#include "model-v5/records/surface_records.h"

#include "model-v5/records/jets.h"

namespace quilmora::v5 {
namespace {

// Closer than this to a flat or a half turn, the contact points do not fix the section's plane.
constexpr double kMinSine = 1e-4;

SurfacePoint Rule(const CurvePoint& from, const CurvePoint& to, double fraction, double width) {
  const CurvePoint across = to - from, at = from + across * fraction;
  return {at.point, at.d1, across.point / width, at.d2, across.d1 / width, {}};
}

// A half-turn section lies at right angles to the spine, and turns positively about it unless
// the second contact point tells otherwise.
CurvePoint HalfTurnAxis(const FilletRecord& fillet, SpanParameter at, const Vec3& turn,
                        double angle) {
  constexpr double kExactHalfTurn = 1e-6;
  const QuinticSpan& c = fillet.spine.spans[at.span - 1];
  const CurvePoint tangent =
      EvaluateSpan({c[1], 2 * c[2], 3 * c[3], 4 * c[4], 5 * c[5]}, at.local, 2);
  const double sine = std::sin(angle);
  const double side = std::abs(sine) > kExactHalfTurn ? Dot(turn, tangent.point) * sine : angle;
  return Normalized(tangent) * (side < 0 ? -1.0 : 1.0);
}

}  // namespace

// The section is the ellipse about the spine that reaches the second contact point when its angle
// has run from 0 to the opening angle: a circle wherever both contacts are equally far.
SurfacePoint C5GeomFilletEvaluate(const FilletRecord& fillet, Vec2 uv, int order) {
  constexpr double kCoincident = 1e-7;
  const SpanParameter at = fillet.breaks.FindSpan(uv.x);
  const CurvePoint centre = fillet.spine.Evaluate(at, order);
  const CurvePoint first = fillet.firstContact.Evaluate(at, order) - centre;
  const CurvePoint second = fillet.secondContact.Evaluate(at, order) - centre;
  const CurvePoint angle = fillet.openingAngle.Evaluate(at, order);
  const LawValue opening{angle.point.x, angle.d1.x, angle.d2.x};
  const double fraction = uv.y / fillet.sectionLength;

  const Vec3 turn = Cross(first.point, second.point);
  if (std::abs(opening.value) < kMinSine ||
      Length(turn) <= kCoincident * Dot(first.point, second.point))
    return Rule(centre + first, centre + second, fraction, fillet.sectionLength);

  const LawValue openingSine = Sin(opening);
  const CurvePoint conjugate = std::abs(openingSine.value) < kMinSine
                                   ? Cross(HalfTurnAxis(fillet, at, turn, opening.value), first)
                                   : (second - first * Cos(opening)) * Reciprocal(openingSine);
  const LawValue cosine = Cos(opening * fraction), sine = Sin(opening * fraction);
  const CurvePoint radius = first * cosine + conjugate * sine, point = centre + radius;
  if (order == 0) return {point.point};
  const LawValue rate = opening * (1 / fillet.sectionLength);
  const CurvePoint across = (conjugate * cosine - first * sine) * rate;
  return {point.point, point.d1,  across.point,
          point.d2,    across.d1, radius.point * -(rate.value * rate.value)};
}

SurfacePoint C5GeomRuleEvaluate(const RuleRecord& rule, Vec2 uv, int order) {
  const SpanParameter at = rule.breaks.FindSpan(uv.x);
  return Rule(rule.firstRail.Evaluate(at, order), rule.secondRail.Evaluate(at, order),
              (uv.y - rule.railV.low) / rule.railV.Length(), rule.railV.Length());
}

SurfacePoint C5GeomNonLinTrfEvaluate(const C5NonLinTrfValue& bend, const SurfacePoint& flat) {
  const SurfacePoint local = Transformed(bend.before, flat);
  const double radius = local.point.x, rate = bend.rate, angle = rate * local.point.y;
  const Vec3 radial{std::cos(angle), std::sin(angle), 0}, round{-radial.y, radial.x, 0};
  const auto first = [&](const Vec3& a) {
    return radial * a.x + round * (radius * rate * a.y) + Vec3{0, 0, a.z};
  };
  const auto second = [&](const Vec3& a, const Vec3& b, const Vec3& ab) {
    return first(ab) + round * (rate * (a.x * b.y + b.x * a.y)) -
           radial * (radius * rate * rate * a.y * b.y);
  };
  return Transformed(bend.after,
                     {radial * radius + Vec3{0, 0, local.point.z}, first(local.du), first(local.dv),
                      second(local.du, local.du, local.duu), second(local.du, local.dv, local.duv),
                      second(local.dv, local.dv, local.dvv)});
}

}  // namespace quilmora::v5

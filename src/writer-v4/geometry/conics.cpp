// conics.cpp: defining, checking, evaluating and measuring conics.
#include "writer-v4/geometry/conics.h"

#include <utility>

#include "poly/analytic_blocks.h"
#include "writer-v4/error.h"

namespace quilmora::v4 {
namespace {

// Stores the centre in plane coordinates. Its height above the plane is dropped, so a centre off
// the plane is projected onto it.
V4ConicData MakeConic(const ConicPlace& place, double eccentricity, double size) {
  const Vec3 local = V4_FrameToTransform(place.plane).Inverse().Point(place.centre);
  return {place.plane, eccentricity, {local.x, local.y}, size, place.rotation, place.range};
}

std::array<Vec2, 3> PlanePoint(const V4ConicData& conic, double t) {
  // An ellipse with a = 5 and e = 0.8 gets b = 5 * 0.6 = 3. The absolute value lets the same
  // formula serve hyperbolas, where e is above 1.
  const double a = conic.size, e = conic.eccentricity, b = a * std::sqrt(std::abs(1 - e * e));
  if (conic.Kind() == ConicKind::kHyperbola)
    return poly::C5GeomHyperbolaEval2D(a, b, conic.rotation, t);
  if (conic.Kind() != ConicKind::kParabola) return poly::C5GeomConicPoint(a, b, conic.rotation, t);
  // Both vectors have length a, which gives (a t^2, a t) already turned by the rotation. The
  // results are the point and its first and second derivatives.
  const Vec2 axis{a * std::cos(conic.rotation), a * std::sin(conic.rotation)};
  const Vec2 across{-axis.y, axis.x};
  return {t * t * axis + t * across, 2 * t * axis + across, 2 * axis};
}

}  // namespace

ConicKind V4ConicData::Kind() const {
  // The order of the tests matters. The slack for a parabola lies only above 1; anything below 1
  // that is not a circle is an ellipse.
  if (std::abs(eccentricity) < kNegligible) return ConicKind::kCircle;
  if (eccentricity < 1) return ConicKind::kEllipse;
  return eccentricity - 1 < kNegligible ? ConicKind::kParabola : ConicKind::kHyperbola;
}

std::array<Vec3, 2> V4ConicData::At(double t) const {
  const auto [point, ahead, bend] = PlanePoint(*this, t);
  // The derivative is a direction, so neither the centre nor the plane's origin is added.
  return {V4_PlanePoint(plane, centre + point), ahead.x * plane.x + ahead.y * plane.y};
}

V4ConicData V4_CircleToConic(const ConicPlace& place, double radius) {
  return MakeConic(place, 0, radius);
}

V4ConicData V4_EllipseToConic(const ConicPlace& place, double major, double minor) {
  // The major size must not be the smaller one, or the root is not a number and V4_CheckConic
  // throws. Equal sizes give eccentricity 0 and so a circle, which that check accepts only without
  // rotation.
  return MakeConic(place, std::sqrt(1 - minor * minor / (major * major)), major);
}

V4ConicData V4_ParabolaToConic(const ConicPlace& place, double size) {
  return MakeConic(place, 1, size);
}

V4ConicData V4_HyperbolaToConic(const ConicPlace& place, double size, double asymptoteAngle) {
  // Makes b equal to a times the tangent of the angle: at 45 degrees e is the root of 2 and b = a.
  return MakeConic(place, std::hypot(std::tan(asymptoteAngle), 1), size);
}

void V4_CheckConic(const V4ConicData& conic) {
  for (const Vec3& axis : {conic.plane.x, conic.plane.y})
    Require(std::abs(Length(axis) - 1) <= kNegligible, Code::kFrameNotUnit);
  Require(std::abs(Dot(conic.plane.x, conic.plane.y)) <= kNegligible, Code::kFrameNotSquare);
  Require(conic.eccentricity > -kNegligible, Code::kEccentricity);

  constexpr Interval kTurn{0, kTwoPi};
  const Interval range = conic.range;
  // Only the start must lie within the first turn. An arc from 270 to 450 degrees passes, although
  // it ends beyond 360. An arc of no length passes too, unlike a range of the open conics.
  const bool isArc =
      kTurn.Contains(range.low) && range.Length() >= 0 && range.Length() <= kTwoPi + kNegligible;
  // Circles and ellipses may have a negative size, but parabolas and hyperbolas may not.
  const bool hasSize = std::abs(conic.size) >= kNegligible;
  const bool hasAxis = kTurn.Contains(conic.rotation);
  switch (conic.Kind()) {
    case ConicKind::kCircle:
      Require(std::abs(conic.rotation) < kNegligible, Code::kCircleTurned);
      Require(hasSize, Code::kCircleSize);
      return Require(isArc, Code::kCircleRange);
    case ConicKind::kEllipse:
      Require(hasSize, Code::kEllipseSize);
      Require(hasAxis, Code::kEllipseAxis);
      return Require(isArc, Code::kEllipseRange);
    case ConicKind::kParabola:
      Require(conic.size > 0, Code::kParabolaSize);
      Require(hasAxis, Code::kParabolaAxis);
      return Require(range.Length() > 0, Code::kParabolaRange);
    case ConicKind::kHyperbola:
      Require(conic.size > 0, Code::kHyperbolaSize);
      Require(hasAxis, Code::kHyperbolaAxis);
      return Require(range.Length() > 0, Code::kHyperbolaRange);
  }
}

double V4_ConicLength(const V4ConicData& conic) {
  // The one kind with an exact formula here. The others are summed from 1000 chords in the plane,
  // which comes out slightly short on a curved piece.
  if (conic.Kind() == ConicKind::kCircle) return conic.range.Length() * std::abs(conic.size);
  constexpr int kChords = 1000;
  double length = 0;
  Vec2 last = PlanePoint(conic, conic.range.low)[0];
  for (int i = 1; i <= kChords; ++i) {
    const Vec2 next = PlanePoint(conic, conic.range.At(1.0 * i / kChords))[0];
    // The exchange hands over the previous point and stores the new one in the same step.
    length += Distance(std::exchange(last, next), next);
  }
  return length;
}

}  // namespace quilmora::v4

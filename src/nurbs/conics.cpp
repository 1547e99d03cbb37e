// conics.cpp: arcs are built on the unit circle and placed by an affine map.
#include "nurbs/conics.h"

#include <algorithm>

#include "nurbs/edit.h"
#include "nurbs/linear_geometry.h"

namespace quilmora::nurbs {
namespace {

// Absorbs the rounding of angles that were converted from degrees.
constexpr double kAngleSlack = 1e-12;

HPoint OnCircle(double angle) { return {std::cos(angle), std::sin(angle), 0, 1}; }

std::array<HPoint, 3> QuadraticSegment(double from, double to) {
  HPoint middle = OnCircle((from + to) / 2);
  middle.w = std::cos((to - from) / 2);
  return {OnCircle(from), middle, OnCircle(to)};
}

// Substitutes a quadratic for the parameter of the quadratic segment, chosen so that 1/4 and 3/4
// fall on those fractions of the angle.
std::array<HPoint, 5> QuarticSegment(double from, double to) {
  const auto [a, m, b] = QuadraticSegment(from, to);
  const double sweep = to - from;
  // On the quadratic segment tan(angle from the middle / 2) = (2s - 1) tan(sweep / 4), solved here
  // for the s at a quarter of the sweep. For 120 degrees that is 0.268, which gives z = 0.603;
  // symmetry then takes care of 3/4.
  const double quarter = (1 - std::tan(sweep / 8) / std::tan(sweep / 4)) / 2;
  // The substitution is s(t) = N(t) / D(t), with Bezier coefficients N = (0, z, 1), D = (1, 2z, 1).
  const double z = (10 * quarter - 1) / (6 - 12 * quarter);
  // These are the Bezier coefficients of a(D - N)^2 + 2m N(D - N) + b N^2, the segment with s = N
  // / D multiplied through by D^2.
  const HPoint second = z * (a + m), fourth = z * (m + b);
  const HPoint third = (2 * z * z * (a + 2.0 * m + b) + m) / 3;
  return {a, second, third, fourth, b};
}

template <class MakeSegment>
Curve SegmentedArc(Interval angles, int degree, double largestSweep, MakeSegment make) {
  const double sweep = angles.Length();
  // A quotient that rounding lifts just above a whole number must not add a segment: 270 degrees
  // in quadratics gives 3, while 100 degrees gives 2 of 50.
  const int count = std::max(1, static_cast<int>(std::ceil(sweep / largestSweep - kAngleSlack)));
  std::vector<double> breaks{0};
  std::vector<HPoint> points{OnCircle(angles.low)};
  for (int i = 1; i <= count; ++i) {
    const double from = breaks.back(), to = static_cast<double>(i) / count;
    const auto segment =
        make(std::lerp(angles.low, angles.high, from), std::lerp(angles.low, angles.high, to));
    // The first point of each segment repeats the last one of its predecessor and is skipped,
    // which leaves count * degree + 1 points.
    points.insert(points.end(), segment.begin() + 1, segment.end());
    breaks.push_back(to);
  }
  return {KnotVector::FromBreaks(degree, breaks, degree), std::move(points), true};
}

// Cut from the full circle that starts opposite the middle of the arc.
Curve QuinticArc(Interval angles) {
  const double middle = (angles.low + angles.high) / 2, half = (angles.high - angles.low) / 2;
  const Vec3 out = OnCircle(middle).Weighted(), ahead{-out.y, out.x, 0};
  const std::array<Vec3, 6> points{-out,
                                   -out - 4.0 * ahead,
                                   3.0 * out - 2.0 * ahead,
                                   3.0 * out + 2.0 * ahead,
                                   -out + 4.0 * ahead,
                                   -out};
  const Curve circle(KnotVector::Bezier(5), points, std::array{5.0, 1.0, 1.0, 1.0, 1.0, 5.0});
  // For a full turn the reach below would be 1/2 up to rounding, and the cut could step outside
  // [0, 1].
  if (2 * half >= kTwoPi - kAngleSlack) return circle;
  // At t = 1/2 + d the circle has turned 4 atan(2d) from its middle.
  const double reach = std::tan(half / 4) / 2;
  return Segment(circle, {0.5 - reach, 0.5 + reach}).MappedTo({0, 1});
}

Curve UnitArc(Interval angles, ArcForm form) {
  switch (form) {
    case ArcForm::kQuadratic:
      return SegmentedArc(angles, 2, kTwoPi / 4, QuadraticSegment);
    case ArcForm::kQuartic:
      return SegmentedArc(angles, 4, kTwoPi / 3, QuarticSegment);
    case ArcForm::kQuintic:
      return QuinticArc(angles);
  }
  throw Error(ErrorCode::kOption, "unknown form of arc");
}

// The arc's parameter at the point whose ray from the middle control point meets the chord at t.
double ParameterFromChord(double t) {
  Require(t > 0 && t < 1, ErrorCode::kOption, "no conic passes through the point", "B_MAKCON");
  // With end weights of 1 the ray meets the chord at t = s^2 / ((1 - s)^2 + s^2), whatever the
  // middle weight. For t = 0.8 the root is 2 and s is 2/3, and indeed (4/9) / (5/9) = 0.8.
  const double s = std::sqrt(t / (1 - t));
  return s / (s + 1);
}

}  // namespace

Curve EllipticArc(const Vec3& centre, const Vec3& x, const Vec3& y, Interval angles, ArcForm form) {
  constexpr double kOvershoot = 1e-6;  // Ranges stored in files pass a full turn by this much.
  const double sweep = angles.Length();
  Require(sweep > 0 && sweep <= kTwoPi + kOvershoot, ErrorCode::kData,
          "the angles do not span an arc");
  const Curve unit =
      UnitArc({angles.low, sweep > kTwoPi ? angles.low + kTwoPi : angles.high}, form);
  // An affine map of the control points maps the curve exactly and leaves the weights alone. The
  // unit arc lies in z = 0, so the third axis can be zero.
  std::vector<HPoint> points = TransformPoints(unit.Points(), {x, y, {}, centre});
  if (sweep >= kTwoPi - kAngleSlack) points.back() = points.front();
  return {unit.Knots(), std::move(points), true};
}

Curve CircularArc(const Vec3& centre, const Vec3& x, const Vec3& y, double radius, Interval angles,
                  ArcForm form) {
  // The axes are only normalized, not made perpendicular; the arc is circular only if the caller
  // passes perpendicular ones.
  return EllipticArc(centre, radius * UnitVector(x, "G_VECNIP"), radius * UnitVector(y, "G_VECNIP"),
                     angles, form);
}

Surface RevolvedSurface(const Curve& profile, const Vec3& origin, const Vec3& axis,
                        Interval angles) {
  const Vec3 z = UnitVector(axis);
  const Curve arc = EllipticArc({}, {1, 0, 0}, {0, 1, 0}, angles);
  std::vector<HPoint> points;
  for (const HPoint& point : profile.Points()) {
    const Vec3 centre = origin + Dot(point.Euclidean() - origin, z) * z;
    // x keeps the length of the radius, and y gets the same length because x is perpendicular to
    // z. For a point on the axis both vanish, and its whole row collapses to the centre.
    const Vec3 x = point.Euclidean() - centre, y = Cross(z, x);
    for (const HPoint& turn : arc.Points()) {
      const Vec3 unit = turn.Euclidean();
      points.push_back(HPoint::From(centre + unit.x * x + unit.y * y, point.w * turn.w));
    }
  }
  return {profile.Knots(), arc.Knots(), std::move(points), true};
}

Surface ExtrudedSurface(const Curve& profile, const Vec3& direction, Interval range) {
  std::vector<HPoint> points;
  for (const HPoint& point : profile.Points()) {
    for (const double v : {range.low, range.high}) {
      points.push_back(HPoint::From(point.Euclidean() + v * direction, point.w));
    }
  }
  return {profile.Knots(), KnotVector::Bezier(1, range), std::move(points), profile.IsRational()};
}

std::array<ConicSegment, 2> ConicSegment::Halves() const {
  // De Casteljau's step at 1/2, with the weights then rescaled so that the ends weigh 1 again.
  // Weight 0 gives halves of weight 0.7071, as when a half circle splits into two quarters. The
  // weight must be above -1 for the divisions and the root.
  const Vec3 pull = weight == 0 ? middle : weight * middle;
  const Vec3 left = (start + pull) / (1 + weight), right = (end + pull) / (1 + weight);
  const Vec3 shoulder = 0.5 * (left + right);
  const double halfWeight = std::sqrt((1 + weight) / 2);
  return {{{start, left, shoulder, halfWeight}, {shoulder, right, end, halfWeight}}};
}

ConicSegment FitConicSegment(const ConicData& data) {
  const auto& [start, startTangent, end, endTangent, through] = data;
  const auto corner = ClosestApproach({start, startTangent}, {end, endTangent});
  const Line ray =
      corner ? Line{corner->midpoint, through - corner->midpoint} : Line{through, startTangent};
  const auto crossing = ClosestApproach(Line::Between(start, end), ray);
  // Without a crossing, -1 is passed so that the range check in ParameterFromChord throws.
  const double t = ParameterFromChord(crossing ? crossing->first : -1);
  const double bernstein = 2 * t * (1 - t);
  if (!corner) {
    // With weight 0 the point is off the chord by bernstein / (1 - bernstein) * middle. That
    // offset is also -second times the tangent, which yields this direction.
    return {start, -(1 - bernstein) * crossing->second / bernstein * startTangent, end, 0};
  }
  const Vec3 leg = corner->midpoint - through;
  // The conic equation at `through` reads bernstein * weight * leg = (1 - t)^2 (through - start) +
  // t^2 (through - end); the dot product with leg isolates the weight.
  const double numerator =
      (1 - t) * (1 - t) * Dot(through - start, leg) + t * t * Dot(through - end, leg);
  const double denominator = bernstein * Dot(leg, leg);
  Require(CanDivide(numerator, denominator), ErrorCode::kSingular, "the conic is degenerate",
          "B_MAKCON");
  return {start, corner->midpoint, end, numerator / denominator};
}

Curve ConicArc(const ConicData& data) {
  std::vector<ConicSegment> segments{FitConicSegment(data)};
  const double weight = segments[0].weight;
  Require(weight > -1, ErrorCode::kWeight, "the conic passes through infinity");
  const double cosine = -Dot(UnitVector(data.startTangent), UnitVector(data.endTangent));
  int halvings = 0;
  // A circular arc of 240 degrees has weight -0.5 and cosine 0.5, and one halving gives two of 120
  // degrees. At 300 degrees the cosine is -0.5, and two halvings give four of 75 degrees.
  if (weight < 0) {
    halvings = cosine >= 0 ? 1 : 2;
  } else if (weight == 0 || (weight < 1 && cosine > 0.5)) {
    // Weight 0 has to be split, since its middle is a direction and the loop below writes middles
    // as points.
    halvings = 1;
  }
  for (int i = 0; i < halvings; ++i) {
    std::vector<ConicSegment> halves;
    for (const ConicSegment& segment : segments) {
      for (const ConicSegment& half : segment.Halves()) halves.push_back(half);
    }
    segments = std::move(halves);
  }

  std::vector<double> breaks{0};
  std::vector<HPoint> points{HPoint::From(data.start)};
  for (const ConicSegment& segment : segments) {
    points.push_back(HPoint::From(segment.middle, segment.weight));
    points.push_back(HPoint::From(segment.end));
    breaks.push_back(static_cast<double>(breaks.size()) / static_cast<double>(segments.size()));
  }
  return {KnotVector::FromBreaks(2, breaks, 2), std::move(points), true};
}

}  // namespace quilmora::nurbs

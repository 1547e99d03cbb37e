// linear_geometry.cpp: intersections, feet and distances of lines and planes.
#include "nurbs/linear_geometry.h"

#include <algorithm>

#include "nurbs/error.h"

namespace quilmora::nurbs {

Vec3 UnitVector(const Vec3& vector, const char* routine) {
  const double length = Length(vector);
  Require(CanDivide(1, length), ErrorCode::kZeroVector, "a direction has no length", routine);
  return vector / length;
}

std::optional<Approach> ClosestApproach(const Line& a, const Line& b) {
  const Vec3 unitA = UnitVector(a.direction), unitB = UnitVector(b.direction);
  // The cross product keeps its digits for nearly parallel lines, where 1 - cos^2 would not.
  const Vec3 normal = Cross(unitA, unitB);
  const double sineSquared = Dot(normal, normal);
  if (sineSquared < kDeterminantTolerance) return std::nullopt;
  const Vec3 offset = b.point - a.point;
  // Crossing with the other line's direction cancels that line's unknown. The quotient is a length
  // along the unit vector; dividing by the direction's length makes it the line's own parameter.
  // For direction (2, 0, 0), a length of 4 becomes 2.
  const double first = Dot(Cross(offset, unitB), normal) / sineSquared / Length(a.direction);
  const double second = Dot(Cross(offset, unitA), normal) / sineSquared / Length(b.direction);
  Require(std::isfinite(first + second), ErrorCode::kSingular, "lines meet too far away",
          "G_INTLNL");
  if (!a.Covers(first) || !b.Covers(second)) return std::nullopt;
  // Skew lines do not meet, so the point reported is halfway between their nearest points.
  return Approach{0.5 * (a.At(first) + b.At(second)), first, second};
}

std::optional<double> Intersect(const Line& line, const Plane& plane) {
  const Vec3 direction = UnitVector(line.direction), normal = UnitVector(plane.normal);
  if (std::abs(Dot(direction, normal)) < kDeterminantTolerance) return std::nullopt;
  // The parallel test above uses unit vectors to depend on the angle alone; here the unscaled
  // direction gives t in the line's own parameter.
  const double t = Dot(plane.point - line.point, normal) / Dot(line.direction, normal);
  Require(std::isfinite(t), ErrorCode::kSingular, "line meets the plane too far away", "G_INTLNP");
  return t;
}

Vec3 Foot(const Plane& plane, const Vec3& point) {
  const Vec3 normal = UnitVector(plane.normal);
  return point - Dot(point - plane.point, normal) * normal;
}

Vec3 Mirror(const Plane& plane, const Vec3& point) { return 2.0 * Foot(plane, point) - point; }

double DistanceToSegment(const Vec3& point, const Vec3& from, const Vec3& to) {
  const Vec3 chord = to - from;
  // Avoids dividing by a vanishing squared length; either end would serve nearly as well as the
  // midpoint.
  if (Length(chord) < kPointTolerance) return Distance(point, 0.5 * (from + to));
  const double t = std::clamp(Dot(point - from, chord) / Dot(chord, chord), 0.0, 1.0);
  return Distance(point, from + t * chord);
}

bool AreCollinear(const Vec3& a, const Vec3& b, const Vec3& c) {
  const Vec3 first = b - a, second = c - b, normal = Cross(first, second);
  // Compares the squared sine of the angle, scaled by both squared lengths, so size does not
  // matter. The comparison is strict: if b equals a or c, both sides are 0 and the result is
  // false.
  return Dot(normal, normal) < kDeterminantTolerance * Dot(first, first) * Dot(second, second);
}

}  // namespace quilmora::nurbs

// linear_geometry.h: the lines and planes that the constructions of the library need.
#pragma once
#include <optional>

#include "common/vec.h"

namespace quilmora::nurbs {

// Parameters count in units of `direction`; a bounded line runs from 0 to 1.
struct Line {
  Vec3 point, direction;
  bool bounded = false;

  static Line Between(const Vec3& from, const Vec3& to) { return {from, to - from, true}; }
  Vec3 At(double t) const { return point + t * direction; }
  bool Covers(double t) const { return !bounded || (t >= 0 && t <= 1); }
};

// The normal may have any length but zero.
struct Plane {
  Vec3 point, normal;
};

struct Approach {
  Vec3 midpoint;
  double first = 0, second = 0;  // The parameters on the two lines.
};

// Throws for a zero vector, as do all functions here for a zero direction or normal.
Vec3 UnitVector(const Vec3& vector, const char* routine = "G_VECNOR");

// Empty for parallel lines, or when the approach lies off a bounded one.
std::optional<Approach> ClosestApproach(const Line& a, const Line& b);
// The parameter on the line, whether it is bounded or not; empty when parallel.
std::optional<double> Intersect(const Line& line, const Plane& plane);

Vec3 Foot(const Plane& plane, const Vec3& point);
Vec3 Mirror(const Plane& plane, const Vec3& point);
double DistanceToSegment(const Vec3& point, const Vec3& from, const Vec3& to);
// Whether the legs a to b and b to c are parallel; false when one has no length.
bool AreCollinear(const Vec3& a, const Vec3& b, const Vec3& c);

}  // namespace quilmora::nurbs

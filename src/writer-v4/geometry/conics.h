// conics.h: circles, ellipses, parabolas and hyperbolas in the one form that V4 stores.
#pragma once
#include "writer-v4/geometry/shapes.h"

namespace quilmora::v4 {

// The values are the element's logical types.
enum class ConicKind { kCircle = 20, kEllipse = 21, kParabola = 22, kHyperbola = 23 };

// Before it is turned by `rotation` and moved to `centre`, the point at t is (a cos t, b sin t),
// (a t^2, a t) or (a cosh t, b sinh t), where a is the size and b follows from the eccentricity.
// Angles are radians.
struct V4ConicData {
  PlaneFrame plane;
  double eccentricity = 0;
  Vec2 centre;  // In the plane; the vertex of a parabola.
  double size = 0;
  double rotation = 0;
  Interval range;

  ConicKind Kind() const;
  // The point and its derivative.
  std::array<Vec3, 2> At(double t) const;
};

// Where a conic lies and which part of it is meant.
struct ConicPlace {
  PlaneFrame plane;
  Vec3 centre;
  Interval range;
  double rotation = 0;
};

V4ConicData V4_CircleToConic(const ConicPlace& place, double radius);
V4ConicData V4_EllipseToConic(const ConicPlace& place, double major, double minor);
V4ConicData V4_ParabolaToConic(const ConicPlace& place, double size);
V4ConicData V4_HyperbolaToConic(const ConicPlace& place, double size, double asymptoteAngle);

// Throws unless V4 accepts the frame and the values.
void V4_CheckConic(const V4ConicData& conic);
double V4_ConicLength(const V4ConicData& conic);

}  // namespace quilmora::v4

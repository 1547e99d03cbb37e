// analytic_blocks.h: blocks for lines, conics and swept surfaces. Angles are in radians, and a
// range of angles may run backwards. Every block made here has breaks if its profile has.
#pragma once
#include "poly/patch_block.h"

namespace quilmora::poly {

// Exact.
CurveBlock C5GeomLineToBlock(const Vec3& origin, const Vec3& direction, Interval range);

// The following lie in the x-y plane of `frame`, turned within it by `rotation`.

// (a cos t, b sin t) in as few equal quintic spans as keep their middles within `tolerance`.
CurveBlock C5GeomConicToBlock(const Transform& frame, double a, double b, double rotation,
                              Interval angles, double tolerance);
CurveBlock C5GeomArcToBlock(const Transform& frame, double radius, Interval angles,
                            double tolerance);
// (2p s^2, 2p s) for s in `range`; exact.
CurveBlock C5GeomParabolaToPolyBlock(const Transform& frame, double twoP, double rotation,
                                     Interval range);
// (a cosh t, b sinh t) in quintic spans; none for an empty range.
CurveBlock C5GeomHyperbolaToPolyBlock(const Transform& frame, double a, double b, double rotation,
                                      Interval range, double tolerance);

// Point, first and second derivative, in the plane.
std::array<Vec2, 3> C5GeomConicPoint(double a, double b, double rotation, double angle);
std::array<Vec2, 3> C5GeomHyperbolaEval2D(double a, double b, double rotation, double t);

// profile(u) + v * direction for v in `range`.
PatchBlock C5PolyBlockExtrude(const Vec3& direction, Interval range, const CurveBlock& profile);

// The profile, given in the coordinates of `frame`, turned about its z axis: u runs around the
// axis and v along the profile. The tolerance is that of the unit circle.
PatchBlock C5GeomRevolveBlock(const Transform& frame, Interval angles, const CurveBlock& profile,
                              double tolerance);

// Also a cylinder. v is the distance along the generating line.
struct ConeGenerator {
  Vec3 lower, upper;  // On the axis.
  double lowerRadius = 0, upperRadius = 0;
  Vec3 x;
  Interval angles;
};
PatchBlock C5GeomCylinderToBlock(const ConeGenerator& cone, double tolerance);

// A sphere when the tube is centred on the axis.
struct TorusGenerator {
  Vec3 centre;
  double tubeRadius = 0, tubeDistance = 0;
  Vec3 axis, x;
  UvBox angles;  // u around the axis, v around the tube.
};
PatchBlock C5GeomTorusToBlock(const TorusGenerator& torus, double tolerance);

}  // namespace quilmora::poly

// evaluation.h: a point of a curve or surface with its derivatives.
#pragma once
#include "nurbs/surface.h"

namespace quilmora::v5 {

// Evaluators take the highest order of derivative wanted, 0 to 2; higher ones are unspecified.

struct CurvePoint {
  Vec3 point, d1, d2;
};

struct UvPoint {
  Vec2 point, d1, d2;
};

using nurbs::SurfacePoint;

// A function of one variable.
struct LawValue {
  double value = 0, d1 = 0, d2 = 0;
};

inline CurvePoint Transformed(const Transform& map, const CurvePoint& at) {
  return {map.Point(at.point), map.Vector(at.d1), map.Vector(at.d2)};
}

inline SurfacePoint Transformed(const Transform& map, const SurfacePoint& at) {
  return {map.Point(at.point), map.Vector(at.du),  map.Vector(at.dv),
          map.Vector(at.duu),  map.Vector(at.duv), map.Vector(at.dvv)};
}

}  // namespace quilmora::v5

// surface_handles.h: the surfaces of faces, with the shapes that callers hand over for them. One
// that is `standalone` also gets a face over its whole range, as a sheet body of that name, and
// the id returned is the body's.
#pragma once
#include "writer-v5/api/entity_handle.h"

namespace quilmora::writer {

class CQNRPlanarSurface : public CQNRFeature {
 public:
  CQNRPlanarSurface() : CQNRFeature("CQNRPlanarSurface") {}
  // Only a datum plane has a name and looks; only the other kind can carry faces.
  int CreateEntity(const PlaneFrame& plane, bool isDatum = false, EntityName name = {});
};

// u is radius * angle, v the height above the base.
struct CylinderData {
  PlaneFrame base;
  double radius = 0;
  Interval sweep{0, kTwoPi};
  Interval length;
};

// u is the angle, v the distance along a generator from the circle of `radius` at the origin.
struct ConeData {
  Transform frame;
  double slantAngle = 0;  // Between the axis and a generator.
  double radius = 0;
  Interval sweep{0, kTwoPi};
  Interval length;
};

// u is radius * longitude, v radius * latitude.
struct SphereData {
  Transform frame;
  double radius = 0;
  Interval sweep{0, kTwoPi};
  Interval generator{-kPi / 2, kPi / 2};
};

// u is radius * sweep angle, v generatorRadius * generator angle.
struct TorusData {
  Transform frame;
  double radius = 0;
  double generatorRadius = 0;
  Interval sweep{0, kTwoPi};
  Interval generator{0, kTwoPi};
  bool corePart = false;  // Of a torus that cuts itself: the inner part, not the outer.
};

// A surface that may also stand alone; `Shape` is one of the structs above, each with its
// handle's name below.
template <class Shape>
class CQNRSurfaceOf : public CQNREntity {
 public:
  CQNRSurfaceOf();
  int CreateEntity(const Shape& shape, bool standalone = false, EntityName name = {});
};

using CQNRCylindricalSurface = CQNRSurfaceOf<CylinderData>;
using CQNRConicalSurface = CQNRSurfaceOf<ConeData>;
using CQNRSphericalSurface = CQNRSurfaceOf<SphereData>;
using CQNRToroidalSurface = CQNRSurfaceOf<TorusData>;

class CQNRBSplineSurface : public CQNREntity {
 public:
  CQNRBSplineSurface() : CQNREntity("CQNRBSplineSurface") {}
  int CreateEntity(const BSplineSurfaceData& surface);
};

}  // namespace quilmora::writer

// surface_handles.h: the surfaces of faces. One that is `standalone` also gets a face over its
// whole range, as a sheet body of that name, and the id returned is the body's.
#pragma once
#include "writer-v5/api/entity_handle.h"

namespace quilmora::writer {

class CQNRPlanarSurface : public CQNRFeature {
 public:
  CQNRPlanarSurface() : CQNRFeature("CQNRPlanarSurface") {}
  // Only a datum plane has a name and looks; only the other kind can carry faces.
  int CreateEntity(const PlaneFrame& plane, bool isDatum = false, EntityName name = {});
};

// A surface that may also stand alone; `Shape` is one of the aliases below.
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

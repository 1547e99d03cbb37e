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

class CQNRCylindricalSurface : public CQNREntity {
 public:
  CQNRCylindricalSurface() : CQNREntity("CQNRCylindricalSurface") {}
  int CreateEntity(const CylinderData& cylinder, bool standalone = false, EntityName name = {});
};

class CQNRConicalSurface : public CQNREntity {
 public:
  CQNRConicalSurface() : CQNREntity("CQNRConicalSurface") {}
  int CreateEntity(const ConeData& cone, bool standalone = false, EntityName name = {});
};

class CQNRSphericalSurface : public CQNREntity {
 public:
  CQNRSphericalSurface() : CQNREntity("CQNRSphericalSurface") {}
  int CreateEntity(const SphereData& sphere, bool standalone = false, EntityName name = {});
};

class CQNRToroidalSurface : public CQNREntity {
 public:
  CQNRToroidalSurface() : CQNREntity("CQNRToroidalSurface") {}
  int CreateEntity(const TorusData& torus, bool standalone = false, EntityName name = {});
};

class CQNRBSplineSurface : public CQNREntity {
 public:
  CQNRBSplineSurface() : CQNREntity("CQNRBSplineSurface") {}
  int CreateEntity(const BSplineSurfaceData& surface);
};

}  // namespace quilmora::writer

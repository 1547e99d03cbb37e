// wire_handles.h: points, curves and axis systems that stand by themselves in the feature tree.
// While a part body is current, a point or a curve first makes a geometrical set to lie in.
#pragma once
#include "writer-v5/api/entity_handle.h"

namespace quilmora::writer {

class CQNRPoint3D : public CQNRFeature {
 public:
  CQNRPoint3D() : CQNRFeature("CQNRPoint3D") {}
  int CreateEntity(const Vec3& point, EntityName name = {});
};

class CQNRLine3D : public CQNRFeature {
 public:
  CQNRLine3D() : CQNRFeature("CQNRLine3D") {}
  int CreateEntity(const Vec3& start, const Vec3& end, EntityName name = {});
};

class CQNRCircle3D : public CQNRFeature {
 public:
  CQNRCircle3D() : CQNRFeature("CQNRCircle3D") {}
  int CreateEntity(const CircleData& circle, EntityName name = {});
};

// Angles in degrees, as for a circle; status::kBadCircle for a smaller semi-axis under 0.001 mm,
// an arc under about 0.001 mm along it, or more than a whole turn.
class CQNREllipse3D : public CQNRFeature {
 public:
  CQNREllipse3D() : CQNRFeature("CQNREllipse3D") {}
  int CreateEntity(const EllipseData& ellipse, EntityName name = {});
};

class CQNRCompositeCurve : public CQNRFeature {
 public:
  CQNRCompositeCurve() : CQNRFeature("CQNRCompositeCurve") {}
  int CreateEntity(std::span<const CurveMember> members, EntityName name = {});
};

class CQNRBSpline3D : public CQNRFeature {
 public:
  CQNRBSpline3D() : CQNRFeature("CQNRBSpline3D") {}
  int CreateEntity(const BSplineCurveData& curve, EntityName name = {});
};

class CQNRAxisSystem : public CQNRFeature {
 public:
  CQNRAxisSystem() : CQNRFeature("CQNRAxisSystem", false) {}
  // `inBody` puts it into the current body, unless that is a part body. A .cgr document keeps it
  // aside, since its file has no place for one; status::kRefused in a product.
  int CreateEntity(const Transform& frame, EntityName name = {}, bool inBody = false);
};

}  // namespace quilmora::writer

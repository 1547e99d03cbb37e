// analytic_surfaces.h: planes, cylinders, cones, spheres and tori. GetData gives their definitions.
#pragma once
#include "model-v5/entities/surface.h"

namespace quilmora::v5 {

// origin + u x + v y
class CC5Plane final : public WithData<CC5Surface, PlaneRecord> {
 public:
  CC5Plane(const PlaneRecord& data, CC5Part& part, int record, CC5Entity* owner);

  int GetTypeCode() const override { return record_type::kPlane; }
  std::optional<SurfacePoint> Evaluate(Vec2 uv, int order = 0) const override;
  UvBox GetLimits() const override;
  bool HasScaledParameters() const;

 private:
  std::optional<poly::PatchBlock> MakeBlock(const UvBox& box) const override;
};

// In all that follow, u is the angle about the frame's z axis, from x towards y.

// v is the height.
class CC5Cylinder final : public WithData<CC5Surface, CylinderRecord> {
 public:
  CC5Cylinder(const CylinderRecord& data, CC5Part& part, int record, CC5Entity* owner);

  int GetTypeCode() const override { return record_type::kCylinder; }
  std::optional<SurfacePoint> Evaluate(Vec2 uv, int order = 0) const override;
  UvBox GetLimits() const override;
  bool IsClosed(int axis) const override;

 private:
  std::optional<poly::PatchBlock> MakeBlock(const UvBox& box) const override;
};

// v is the distance along a generator.
class CC5Cone final : public WithData<CC5Surface, ConeRecord> {
 public:
  CC5Cone(const ConeRecord& data, CC5Part& part, int record, CC5Entity* owner);

  int GetTypeCode() const override { return record_type::kCone; }
  std::optional<SurfacePoint> Evaluate(Vec2 uv, int order = 0) const override;
  UvBox GetLimits() const override;
  bool IsClosed(int axis) const override;

 private:
  std::optional<poly::PatchBlock> MakeBlock(const UvBox& box) const override;

  Vec3 slant_;  // The generator's direction at u = 0, in the frame.
};

// v is the angle round the tube, from its outer equator towards z.
class CC5ToricSurface : public WithData<CC5Surface, TorusRecord> {
 public:
  CC5ToricSurface(const TorusRecord& data, CC5Part& part, int record, CC5Entity* owner);

  std::optional<SurfacePoint> Evaluate(Vec2 uv, int order = 0) const override;
  // Those of the owning face, if there is one.
  UvBox GetLimits() const override;
  bool IsClosed(int axis) const override;

 private:
  std::optional<poly::PatchBlock> MakeBlock(const UvBox& box) const override;
};

using CC5Sphere = WithTypeCode<CC5ToricSurface, record_type::kSphere>;
using CC5Torus = WithTypeCode<CC5ToricSurface, record_type::kTorus>;

}  // namespace quilmora::v5

// swept_surfaces.h: a profile curve moved along a direction or turned about an axis.
#pragma once
#include "model-v5/entities/curve.h"
#include "model-v5/entities/surface.h"

namespace quilmora::v5 {

// u is the natural parameter of the profile.
class CC5SweptSurface : public CC5Surface {
 public:
  CC5SweptSurface(CC5Part& part, int record, CC5Entity* owner, std::unique_ptr<CC5Curve> profile,
                  const ProfileUse& use);

  CC5Curve& GetProfileCurve() const { return *profile_; }
  bool IsClosed(int axis) const override { return axis == 0 && profile_->IsClosed(); }

 protected:
  Interval GetProfileRange() const { return range_; }

 private:
  std::unique_ptr<CC5Curve> profile_;
  Interval range_;
};

// profile(u) + v direction
class CC5Extrude final : public WithData<CC5SweptSurface, ExtrudeRecord> {
 public:
  CC5Extrude(const ExtrudeRecord& data, CC5Part& part, int record, CC5Entity* owner,
             std::unique_ptr<CC5Curve> profile)
      : WithData(data, part, record, owner, std::move(profile), data.profile) {}

  int GetTypeCode() const override { return record_type::kExtrude; }
  std::optional<SurfacePoint> Evaluate(Vec2 uv, int order = 0) const override;
  UvBox GetLimits() const override { return {GetProfileRange(), GetData().v}; }

 private:
  std::optional<poly::PatchBlock> MakeBlock(const UvBox& box) const override;
};

// v is the angle about the frame's z axis, from x towards y.
class CC5Revolve final : public WithData<CC5SweptSurface, RevolveRecord> {
 public:
  CC5Revolve(const RevolveRecord& data, CC5Part& part, int record, CC5Entity* owner,
             std::unique_ptr<CC5Curve> profile);

  int GetTypeCode() const override { return record_type::kRevolve; }
  std::optional<SurfacePoint> Evaluate(Vec2 uv, int order = 0) const override;
  UvBox GetLimits() const override;
  bool IsClosed(int axis) const override;
  // The unit vector about which v turns by the right-hand rule.
  const Vec3& GetTurningAxis() const { return turningAxis_; }

 private:
  std::optional<poly::PatchBlock> MakeBlock(const UvBox& box) const override;

  Vec3 turningAxis_;
};

}  // namespace quilmora::v5

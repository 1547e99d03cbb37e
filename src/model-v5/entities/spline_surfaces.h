// spline_surfaces.h: the surfaces whose records hold splines. GetData gives their definitions.
#pragma once
#include "model-v5/entities/surface.h"

namespace quilmora::v5 {

// Parameters beyond its limits are clamped, except along a direction of degree 1.
class CC5BSplineSurface final : public WithData<CC5Surface, BSplineSurfaceRecord> {
 public:
  CC5BSplineSurface(const BSplineSurfaceRecord& data, CC5Part& part, int record, CC5Entity* owner);

  int GetTypeCode() const override { return record_type::kBSplineSurface; }
  std::optional<SurfacePoint> Evaluate(Vec2 uv, int order = 0) const override;
  UvBox GetLimits() const override;
  bool IsClosed(int axis) const override;

 private:
  std::optional<poly::PatchBlock> MakeBlock(const UvBox& box) const override;
  Vec2 Clamp(Vec2 uv) const;
};

// u runs along the spine and v across the section.
class CC5FilletCR final : public WithData<CC5Surface, FilletRecord> {
 public:
  CC5FilletCR(const FilletRecord& data, CC5Part& part, int record, CC5Entity* owner);

  int GetTypeCode() const override { return record_type::kFilletCR; }
  std::optional<SurfacePoint> Evaluate(Vec2 uv, int order = 0) const override;
  UvBox GetLimits() const override { return {GetData().breaks.GetRange(), GetData().v}; }

 private:
  std::optional<poly::PatchBlock> MakeBlock(const UvBox& box) const override;
};

// u runs along the rails and v from the first to the second.
class CC5RuleSurface final : public WithData<CC5Surface, RuleRecord> {
 public:
  CC5RuleSurface(const RuleRecord& data, CC5Part& part, int record, CC5Entity* owner);

  int GetTypeCode() const override { return record_type::kRuleSurface; }
  std::optional<SurfacePoint> Evaluate(Vec2 uv, int order = 0) const override;
  UvBox GetLimits() const override { return {GetData().breaks.GetRange(), GetData().v}; }

 private:
  std::optional<poly::PatchBlock> MakeBlock(const UvBox& box) const override;
};

}  // namespace quilmora::v5

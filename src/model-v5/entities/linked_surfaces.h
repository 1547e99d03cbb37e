// linked_surfaces.h: the surfaces that rest on the one their record links, and share its
// parameters.
#pragma once
#include "model-v5/entities/surface.h"

namespace quilmora::v5 {

class CC5DummySurface : public CC5Surface {
 public:
  CC5DummySurface(CC5Part& part, int record, CC5Entity* owner, std::unique_ptr<CC5Surface> linked);

  // It has the same owner as this one.
  CC5Surface& GetSpecSurface() const { return *linked_; }
  bool IsClosed(int axis) const override { return linked_->IsClosed(axis); }

 protected:
  UvBox UnmapBounds(const SpanBox& bounds) const;

 private:
  std::unique_ptr<CC5Surface> linked_;
};

// Records how a feature made the linked surface, and shows that as its own.
class CC5ForwardingSurface : public CC5DummySurface {
 public:
  using CC5DummySurface::CC5DummySurface;

  // Walks the linked surface between its exporter's passes, and returns that walk's result.
  int Export() override;
  std::optional<SurfacePoint> Evaluate(Vec2 uv, int order = 0) const override {
    return GetSpecSurface().Evaluate(uv, order);
  }
  UvBox GetLimits() const override { return GetSpecSurface().GetLimits(); }
  const CC5Surface& GetBasisSurface() const override { return GetSpecSurface().GetBasisSurface(); }

 private:
  std::optional<poly::PatchBlock> MakeBlock(const UvBox& box) const override {
    return MakeBlockOf(GetSpecSurface(), box);
  }
};

using CC5Sweep = WithTypeCode<CC5ForwardingSurface, record_type::kSweep>;
using CC5OffsetSurface = WithTypeCode<CC5ForwardingSurface, record_type::kOffsetSurface>;
using CC5Fillet = WithTypeCode<CC5ForwardingSurface, record_type::kFillet>;
using CC5DraftSurface = WithTypeCode<CC5ForwardingSurface, record_type::kDraftSurface>;
using CC5ChamferSurface = WithTypeCode<CC5ForwardingSurface, record_type::kChamferSurface>;
using CC5SpecSurface = WithTypeCode<CC5ForwardingSurface, record_type::kSpecSurface>;

// The linked surface moved along its normal.
class CC5ProcOffsetSurface final : public WithData<CC5DummySurface, ProcOffsetRecord> {
 public:
  using WithData::WithData;

  int GetTypeCode() const override { return record_type::kProcOffsetSurface; }
  std::optional<SurfacePoint> Evaluate(Vec2 uv, int order = 0) const override;
  UvBox GetLimits() const override;
  double GetOffsetDistance() const { return GetData().distance; }

 private:
  std::optional<Vec3> FindNormalAtPole(Vec2 uv, const SurfacePoint& at) const;
};

class CC5LinTrfSurface final : public WithData<CC5DummySurface, LinTrfRecord> {
 public:
  using WithData::WithData;

  int GetTypeCode() const override { return record_type::kLinTrfSurface; }
  std::optional<SurfacePoint> Evaluate(Vec2 uv, int order = 0) const override;
  UvBox GetLimits() const override { return UnmapBounds(GetData().bounds); }
  const Transform& GetTransform() const { return GetData().transform; }

 private:
  std::optional<poly::PatchBlock> MakeBlock(const UvBox& box) const override;
};

class CC5NonLinTrfSurface final : public WithData<CC5DummySurface, C5NonLinTrfValue> {
 public:
  using WithData::WithData;

  int GetTypeCode() const override { return record_type::kNonLinTrfSurface; }
  std::optional<SurfacePoint> Evaluate(Vec2 uv, int order = 0) const override;
  UvBox GetLimits() const override { return UnmapBounds(GetData().bounds); }
};

}  // namespace quilmora::v5

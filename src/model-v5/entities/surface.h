// surface.h: the base of all surfaces.
//
// Surfaces are evaluated at their natural parameters, such as the angle round a cylinder. The
// records of their edges use stored ones, which Map gives. An axis is 0 for u and 1 for v.
#pragma once
#include "model-v5/entities/entity_base.h"
#include "model-v5/records/surface_records.h"
#include "poly/patch_block.h"

namespace quilmora::v5 {

class CC5Curve;

// What a surface knows about one of its two parameters.
struct SurfaceAxis {
  double scale = 1, offset = 0;  // natural = scale * stored + offset
  // When set, that result is a stored parameter of this curve, whose own map is not linear.
  const CC5Curve* profile = nullptr;
  const Breakpoints* breaks = nullptr;  // Null in one piece.
  std::optional<Interval> limits;       // Beyond which it cannot be evaluated; increasing.
};

// The sides of a box that collapse to a point.
struct DegenerateSides {
  bool uMin = false, uMax = false, vMin = false, vMax = false;

  bool operator==(const DegenerateSides&) const = default;
};

class CC5Surface : public CC5Entity {
 public:
  using CC5Entity::CC5Entity;

  // With derivatives up to `order`.
  virtual std::optional<SurfacePoint> Evaluate(Vec2 uv, int order = 0) const = 0;
  std::optional<Vec3> GetPoint(Vec2 uv) const;
  // The same from points, by differences of shrinking step within the axes' limits, starting from
  // what the surface gives `own`: a derivative whose differences cannot be taken keeps that value.
  // Without it, from the point alone. Empty when the point cannot be evaluated.
  std::optional<SurfacePoint> ComputeDerivatives(Vec2 uv, int order,
                                                 std::optional<SurfacePoint> own = {}) const;

  virtual UvBox GetLimits() const = 0;
  virtual bool IsClosed(int /*axis*/) const { return false; }
  bool IsUClosed() const { return IsClosed(0); }
  bool IsVClosed() const { return IsClosed(1); }
  // The box defaults to that of the owning face, else to the limits.
  DegenerateSides GetDegenerateBoundaries(std::optional<UvBox> box, double tolerance) const;
  std::optional<UvBox> GetOwnerParameterBox() const;

  // The surface whose shape this one has: itself, unless it merely stands for another.
  virtual const CC5Surface& GetBasisSurface() const { return *this; }
  int GetGeometricType() const { return GetBasisSurface().GetTypeCode(); }

  const SurfaceAxis& GetAxis(int axis) const { return axes_[axis]; }
  // From natural parameters to stored ones, and back.
  double Map(int axis, double natural) const;
  double Unmap(int axis, double stored) const;
  UvPoint Unmap(const UvPoint& stored) const;
  // In increasing order.
  Interval UnmapRange(int axis, Interval stored) const {
    return Ordered({Unmap(axis, stored.low), Unmap(axis, stored.high)});
  }
  // natural = scale * stored + offset; empty when the maps are not linear.
  struct Mapping {
    Vec2 scale, offset;
  };
  std::optional<Mapping> GetParameterMapping() const;
  // Whether u runs against the stored u. The senses of faces and loops hold in stored parameters.
  bool IsUReversed() const { return axes_[0].scale < 0; }
  int GetSpanCount(int axis) const;
  // The stored parameter of a place as other records give it.
  double SpanToGlobal(int axis, SpanParameter stored) const;

  // The surface over the box, or its limits: exact where it is polynomial, else within the part's
  // tolerance. The breaks are natural parameters; if IsUReversed, the patches follow the stored u,
  // and so are mirrored within the breaks. Null on failure; valid until asked for another box.
  const poly::PatchBlock* ToPolyBlock(std::optional<UvBox> box = {}) const;
  void ReleaseApproximation() const {
    block_.reset();
    blockBox_.reset();
  }

 protected:
  // In natural parameters over a box of positive size. May throw nurbs::Error.
  virtual std::optional<poly::PatchBlock> MakeBlock(const UvBox& box) const;
  static std::optional<poly::PatchBlock> MakeBlockOf(const CC5Surface& other, const UvBox& box) {
    return other.MakeBlock(box);
  }

  std::array<SurfaceAxis, 2> axes_;

 private:
  mutable std::optional<poly::PatchBlock> block_;
  mutable std::optional<UvBox> blockBox_;  // Also of an attempt that failed.
};

// Null when the record is no surface, or when it or anything it rests on cannot be read.
std::unique_ptr<CC5Surface> C5CreateSurfaceEntity(CC5Part& part, int record, CC5Entity* owner);

}  // namespace quilmora::v5

// point.h: points and axis systems.
#pragma once
#include "common/transform.h"
#include "model-v5/entities/group.h"

namespace quilmora::v5 {

class CC5Curve;
class CC5Surface;

// A free point, and the base of the other kinds.
class CC5Point : public CC5Entity {
 public:
  using CC5Entity::CC5Entity;

  int GetTypeCode() const override { return entity_type::kPoint; }
  virtual std::optional<Vec3> GetCoordinates();
};

// It lies on the first curve that its record links.
class CC5PointOnCurve final : public CC5Point {
 public:
  CC5PointOnCurve(CC5Part& part, int record, CC5Entity* owner);
  ~CC5PointOnCurve() override;

  int GetTypeCode() const override { return entity_type::kPointOnCurve; }
  std::optional<Vec3> GetCoordinates() override;

  // The point's own; null when it cannot be read.
  const CC5Curve* GetSupportCurve() const { return curve_.get(); }
  std::optional<double> GetSupportCurveParam() const;
  // These three come from the reparametrisation between the point's curve and its edge.
  double GetTolerance() const;
  std::optional<double> GetMappedParam() const;
  std::optional<Interval> GetMappedInterval() const;

 private:
  std::optional<double> GetStoredParam() const;

  std::unique_ptr<CC5Curve> curve_;
};

class CC5PointOnSurface final : public CC5Point {
 public:
  CC5PointOnSurface(CC5Part& part, int record, CC5Entity* owner);
  ~CC5PointOnSurface() override;

  int GetTypeCode() const override { return entity_type::kPointOnSurface; }
  std::optional<Vec3> GetCoordinates() override;

  // The point's own; null when it cannot be read.
  const CC5Surface* GetSurface() const { return surface_.get(); }
  std::optional<Vec2> GetUV() const;

 private:
  std::unique_ptr<CC5Surface> surface_;
};

// The point of a point record, of whichever kind; null for a record of another type.
std::unique_ptr<CC5Point> C5CreatePointEntity(CC5Part& part, int record, CC5Entity* owner);
// The first of the point records that meet in a vertex.
int FindVertexPoint(const C5GeomContext& geometry, int vertex);
// That point; null when there is none.
std::unique_ptr<CC5Point> C5CreateVertexPoint(CC5Part& part, int vertex, CC5Entity* owner);

// Several vertices that form one member of a point group. Nothing reads them.
using CC5Cloud = WithTypeCode<CC5Aggregate, entity_type::kCloud>;

class CC5Axis final : public CC5Entity {
 public:
  using CC5Entity::CC5Entity;

  int GetTypeCode() const override { return entity_type::kAxis; }
  bool IsShown() const override;

  // The origin and the three axes in their stored order.
  std::optional<Transform> GetFrame() const;
};

}  // namespace quilmora::v5

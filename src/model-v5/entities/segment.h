// segment.h: the bounded piece of a curve that a loop or a wire uses.
#pragma once
#include "model-v5/entities/edge.h"
#include "model-v5/entities/group.h"

namespace quilmora::v5 {

enum class SegmentSide { kStart, kEnd };

// Where one end of a segment lies on its curve.
struct SegmentEnd {
  int vertex = kNoValue;
  std::optional<double> parameter;
  std::optional<double> alternative;  // A second parameter that fits the vertex as well.
  Vec2 uv, alternativeUv;             // Only on a surface.
};

struct SegmentEnds {
  SegmentEnd start, end;
};

// Its record is the edge, which the faces on both sides share; its curve is this face's own.
class CC5CurveSegment : public CC5Entity {
 public:
  // `support` is the curve's record, or kNoValue for the edge's own curve; `index` is the
  // segment's place in its loop or composite curve.
  CC5CurveSegment(CC5Part& part, int record, CC5Entity* owner, int support, int index)
      : CC5Entity(part, record, owner), support_(support), index_(index) {}

  std::optional<Rgb> GetColor() override;
  std::optional<Rgb> GetColorAlias() override;
  int GetLayer() override;

  // The segment's own; null when it cannot be read.
  CC5Curve* GetBasisCurve();
  // The same when it lies on a surface; otherwise null.
  CC5Edge* GetBasisEdge();
  bool IsOnSurface() const { return IsEdgeCurveType(GetTypeCode() - entity_type::kBoundedOffset); }
  int GetSupportRecord() const { return support_; }
  int GetIndex() const { return index_; }
  // Whether the support is usable; if not, the basis curve is the edge's own.
  bool IsValid() const;
  bool HasOwnSupport() const;

  // Start and end are the edge's, whichever way the loop or the curve runs.
  int GetStartVertex() const;
  int GetEndVertex() const;
  std::optional<Vec3> GetStartPoint() { return GetPoint(SegmentSide::kStart); }
  std::optional<Vec3> GetEndPoint() { return GetPoint(SegmentSide::kEnd); }
  std::optional<Vec3> GetPoint(SegmentSide side);
  std::optional<Vec3> GetMidPoint();
  std::optional<double> ComputeStartParam() { return ComputeParam(SegmentSide::kStart); }
  std::optional<double> ComputeEndParam() { return ComputeParam(SegmentSide::kEnd); }
  // Both ends, without the help of the loop's other uses.
  SegmentEnds ComputeParameterEntry() {
    return {FindEnd(SegmentSide::kStart), FindEnd(SegmentSide::kEnd)};
  }

  // Start and end as `low` and `high`, which may decrease, snapped into the curve's range and
  // moved to the period that the loop's senses ask for.
  std::optional<Interval> AdjustRange(Interval ends);
  // The adjusted ends in increasing order: what the functions below use without a range.
  std::optional<Interval> GetRange();

  enum class Sense {
    kCurveInEdge = 0,  // The curve's parameter runs from the edge's end to its start.
    kEdgeInLoop = 1,   // The loop runs from the edge's end to its start.
    kCurveInLoop = 2,  // The loop runs against the curve's parameter.
    kEdgeInWire = 3,   // The same two for a composite curve.
    kCurveInWire = 4,
  };
  // Outside the owner that a sense names, each answers as kCurveInEdge.
  bool IsReversed(Sense sense = Sense::kCurveInEdge);
  // CC5Loop::GetEdgeFlag, or 0 outside a loop.
  int GetOwnerSense() const;
  bool HasForwardSense() const { return GetOwnerSense() != -1; }

  // In the direction of the curve's parameter.
  std::optional<CanonicalCurve> GetCanonicalData(std::optional<Interval> range = {});
  std::optional<poly::CurveBlock> ToPolyBlock(std::optional<Interval> range = {});
  // From the edge's start to its end. See CC5Edge::ToUVPolyBlock.
  std::optional<poly::EdgeBlock> ToUVPolyBlock(std::optional<Interval> range = {},
                                               bool withSense = false);
  std::optional<UvBox> GetUVBox();

 private:
  int GetPointRecord(SegmentSide side) const;
  SegmentEnd FindEnd(SegmentSide side);
  std::optional<double> ComputeParam(SegmentSide side);
  std::optional<Interval> GetAdjustedEnds(std::optional<Interval> ends);

  int support_, index_;
  std::optional<std::unique_ptr<CC5Curve>> basis_;
  std::optional<Interval> adjustedEnds_;
};

template <int kCurveType>
using SegmentOn = WithTypeCode<CC5CurveSegment, entity_type::SegmentOf(kCurveType)>;

using CC5LineSegment = SegmentOn<record_type::kLine>;
using CC5ArcSegment = SegmentOn<record_type::kArc>;
using CC5EllipseSegment = SegmentOn<record_type::kEllipse>;
using CC5SpiralSegment = SegmentOn<record_type::kSpiral>;
using CC5HelixSegment = SegmentOn<record_type::kHelix>;
using CC5ProcCurveSegment = SegmentOn<record_type::kProcCurve>;
using CC5PolynomialCurveSegment = SegmentOn<record_type::kPolynomialCurve>;
using CC5BSplineCurveSegment = SegmentOn<record_type::kBSplineCurve>;
using CC5EdgeLineSegment = SegmentOn<record_type::kEdgeLine>;
using CC5EdgeArcSegment = SegmentOn<record_type::kEdgeArc>;
using CC5EdgeEllipseSegment = SegmentOn<record_type::kEdgeEllipse>;
using CC5EdgeParabolaSegment = SegmentOn<record_type::kEdgeParabola>;
using CC5EdgeHyperbolaSegment = SegmentOn<record_type::kEdgeHyperbola>;
using CC5EdgeEquCurveSegment = SegmentOn<record_type::kEdgeEquCurve>;
using CC5EdgePolynomialCurveSegment = SegmentOn<record_type::kEdgePolynomialCurve>;
using CC5EdgeBSplineCurveSegment = SegmentOn<record_type::kEdgeBSplineCurve>;

// Null when the support, or without one the edge's own curve, is of no known type.
std::unique_ptr<CC5CurveSegment> C5CreateSegmentEntity(CC5Part& part, int record, CC5Entity* owner,
                                                       int support, int index);

// A wire: a chain of segments.
class CC5CompositeCurve final : public CC5Aggregate {
 public:
  using CC5Aggregate::CC5Aggregate;

  int GetTypeCode() const override { return entity_type::kCompositeCurve; }
  // Walks every member even after one has failed.
  int Export() override;

  std::unique_ptr<CC5CurveSegment> GetMember(int index);
};

}  // namespace quilmora::v5

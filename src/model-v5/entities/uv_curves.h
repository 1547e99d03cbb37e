// uv_curves.h: the kinds of curve on a surface. GetData gives their definitions, in the
// surface's stored parameters.
#pragma once
#include "model-v5/entities/edge.h"
#include "model-v5/entities/space_curves.h"

namespace quilmora::v5 {

// Declares the curve classes, each of which pairs a record with evaluation, a range and a box in
// the surface's two parameters. Callers pass the evaluation parameter t; for the parabola and
// hyperbola the record keeps another one, and MapParameter and UnmapParameter convert between
// them. The boxes and blocks are private overrides, reached through the base class. The line,
// polynomial and B-spline kinds supply a block of their own, while the others leave that to their
// bases.
class CC5EdgeLine final : public WithData<CC5Edge, EdgeLineRecord> {
 public:
  using WithData::WithData;

  int GetTypeCode() const override { return record_type::kEdgeLine; }
  UvPoint EvaluateStored(double t, int order = 0) const override;
  Interval GetRange() const override { return GetData().range; }
  std::optional<CanonicalCurve> GetCanonicalData(std::optional<Interval> range = {}) const override;

 private:
  UvBox GetStoredBox(Interval range) const override;
  std::optional<poly::CurveBlock> MakeStoredBlock(Interval range) const override;
};

// Shared by the arc and the ellipse, so it is not final and sets no type code; the two aliases
// below add theirs.
class CC5EllipticEdge : public ByAngle<WithData<CC5Edge, EdgeEllipseRecord>> {
 public:
  CC5EllipticEdge(const EdgeEllipseRecord& data, CC5Part& part, int record, CC5Entity* owner,
                  EdgeSupport support);

  UvPoint EvaluateStored(double t, int order = 0) const override;
  std::optional<CanonicalCurve> GetCanonicalData(std::optional<Interval> range = {}) const override;
  // In the surface's stored parameters.
  Vec2 GetConicCenterUV() const { return centre_; }

 private:
  UvBox GetStoredBox(Interval range) const override;

  // Worked out once in the constructor: the centre after conversion to the surface's stored
  // parameters, and a unit vector at the record's rotation. The radii stay in the record.
  Vec2 centre_, xAxis_;
};

using CC5EdgeArc = WithTypeCode<CC5EllipticEdge, record_type::kEdgeArc>;
using CC5EdgeEllipse = WithTypeCode<CC5EllipticEdge, record_type::kEdgeEllipse>;

// Its record keeps the range in the stored parameter, while EvaluateStored takes t, so the range
// has to be converted before use.
class CC5EdgeParabola final : public WithData<CC5Edge, EdgeParabolaRecord> {
 public:
  using WithData::WithData;

  int GetTypeCode() const override { return record_type::kEdgeParabola; }
  UvPoint EvaluateStored(double t, int order = 0) const override;
  // Computed from the stored ends at each call. The conversion is increasing, so the low end stays
  // the low end.
  Interval GetRange() const override;
  double MapParameter(double t) const override;
  double UnmapParameter(double stored) const override;
  // Tells callers that t and the stored parameter differ, so that neither may stand in for the
  // other.
  bool HasScaledParameters() const override { return true; }
  std::optional<CanonicalCurve> GetCanonicalData(std::optional<Interval> range = {}) const override;

 private:
  UvBox GetStoredBox(Interval range) const override;
};

// As with the parabola, the record's range is in the stored parameter and GetRange converts it to
// t.
class CC5EdgeHyperbola final : public WithData<CC5Edge, EdgeHyperbolaRecord> {
 public:
  using WithData::WithData;

  int GetTypeCode() const override { return record_type::kEdgeHyperbola; }
  UvPoint EvaluateStored(double t, int order = 0) const override;
  Interval GetRange() const override;
  // The stored parameter is the distance along the direction, b sinh t. With b = 3 and t = 1 it is
  // 3.526, and UnmapParameter leads back to 1; b must not be zero.
  double MapParameter(double t) const override { return GetData().b * std::sinh(t); }
  double UnmapParameter(double stored) const override { return std::asinh(stored / GetData().b); }
  bool HasScaledParameters() const override { return true; }
  std::optional<CanonicalCurve> GetCanonicalData(std::optional<Interval> range = {}) const override;

 private:
  UvBox GetStoredBox(Interval range) const override;
};

class CC5EdgeEquCurve final : public WithData<CC5Edge, C5EquCurveValue> {
 public:
  using WithData::WithData;

  int GetTypeCode() const override { return record_type::kEdgeEquCurve; }
  UvPoint EvaluateStored(double t, int order = 0) const override;
  Interval GetRange() const override { return GetData().range; }
  // The limits are a field apart from the range: GetRange tells which part is used, this one how
  // far the parameter may go.
  std::optional<Interval> GetParameterLimits() const override { return Ordered(GetData().limits); }

 private:
  UvBox GetStoredBox(Interval range) const override;
};

// Beyond their last breakpoint, these two stay at their end.

class CC5EdgePolynomialCurve final : public Piecewise<WithData<CC5Edge, V5PolyCurve>> {
 public:
  using Piecewise::Piecewise;

  int GetTypeCode() const override { return record_type::kEdgePolynomialCurve; }
  UvPoint EvaluateStored(double t, int order = 0) const override;
  // Taken from the record and not from the breakpoints, so it can differ from the span they cover.
  Interval GetRange() const override { return GetData().range; }

 private:
  UvBox GetStoredBox(Interval range) const override;
  std::optional<poly::CurveBlock> MakeStoredBlock(Interval range) const override;
};

// A curve with or without weights; the box treats the two cases differently.
class CC5EdgeBSplineCurve final : public Piecewise<WithData<CC5Edge, BSplineCurveRecord>> {
 public:
  using Piecewise::Piecewise;

  int GetTypeCode() const override { return record_type::kEdgeBSplineCurve; }
  UvPoint EvaluateStored(double t, int order = 0) const override;
  // Here the breakpoints themselves set the range, and evaluation clamps t to it.
  Interval GetRange() const override { return GetData().breaks.GetRange(); }

 private:
  UvBox GetStoredBox(Interval range) const override;
  std::optional<poly::CurveBlock> MakeStoredBlock(Interval range) const override;
};

}  // namespace quilmora::v5

// space_curves.h: the curves that lie freely in space. GetData gives their definitions.
#pragma once
#include "model-v5/entities/curve.h"

namespace quilmora::v5 {

class CC5Line final : public WithData<CC5Curve, LineRecord> {
 public:
  using WithData::WithData;

  int GetTypeCode() const override { return record_type::kLine; }
  std::optional<CurvePoint> Evaluate(double t, int order = 0) const override;
  Interval GetRange() const override { return GetData().range; }
  std::optional<CanonicalCurve> GetCanonicalData(std::optional<Interval> range = {}) const override;

  enum class Kind { kPlain, kAxisLine, kExplicitAxis, kHalfInfinite, kInfinite };
  Kind GetLineKind();
};

// Gives a conic its angle as parameter. `Base` has a record with `stored` and `lengthPerRadian`.
template <class Base>
class ByAngle : public Base {
 public:
  using Base::Base;

  double MapParameter(double t) const final { return t * this->GetData().lengthPerRadian; }
  double UnmapParameter(double x) const final { return x / this->GetData().lengthPerRadian; }
  Interval GetRange() const final {
    const Interval stored = this->GetData().stored;
    return {UnmapParameter(stored.low), UnmapParameter(stored.high)};
  }
};

class CC5EllipticCurve : public ByAngle<WithData<CC5Curve, EllipseRecord>> {
 public:
  using ByAngle::ByAngle;

  std::optional<CurvePoint> Evaluate(double t, int order = 0) const override;
  std::optional<CanonicalCurve> GetCanonicalData(std::optional<Interval> range = {}) const override;
};

using CC5Arc = WithTypeCode<CC5EllipticCurve, record_type::kArc>;
using CC5Ellipse = WithTypeCode<CC5EllipticCurve, record_type::kEllipse>;

// A plane spiral, by its angle.
class CC5Spiral final : public WithData<CC5Curve, SpiralRecord> {
 public:
  CC5Spiral(const SpiralRecord& data, CC5Part& part, int record, CC5Entity* owner, Interval radii,
            Interval angles)
      : WithData(data, part, record, owner), radii_(radii), angles_(angles) {}

  int GetTypeCode() const override { return record_type::kSpiral; }
  std::optional<CurvePoint> Evaluate(double t, int order = 0) const override;
  Interval GetRange() const override { return angles_; }
  double MapParameter(double t) const override;
  double UnmapParameter(double stored) const override;

 private:
  Interval radii_, angles_;
};

class CC5Helix final : public WithData<CC5Curve, SpiralRecord> {
 public:
  // All null for a helix of constant pitch and taper.
  struct Laws {
    const LawSplineRecord *radius = nullptr, *height = nullptr, *angle = nullptr;
  };
  CC5Helix(const SpiralRecord& data, CC5Part& part, int record, CC5Entity* owner, Laws laws)
      : WithData(data, part, record, owner), laws_(laws) {}

  int GetTypeCode() const override { return record_type::kHelix; }
  std::optional<CurvePoint> Evaluate(double t, int order = 0) const override;
  Interval GetRange() const override;

  // The rise in one turn and the angle of the cone it winds round, at the stored start.
  double GetPitch() const;
  double GetTaperAngle() const;
  // In radians, at the stored start and end.
  double GetStartAngle() const { return GetAngle(GetData().stored.low); }
  double GetEndAngle() const { return GetAngle(GetData().stored.high); }
  std::optional<Vec3> GetStartPoint() const;

 private:
  double GetAngle(double t) const;
  // Radius, height and angle, at the stored start.
  std::array<LawValue, 3> GetLawsAtStart() const;
  // The foot of the start point on the axis, and the start point's distance from it.
  std::pair<Vec3, double> GetFoot() const;

  Laws laws_;
};

// Gives a curve the spans of its record, beyond which it cannot be trusted.
template <class Base>
class Piecewise : public Base {
 public:
  using Base::Base;

  const Breakpoints* GetBreakpoints() const final { return &this->GetData().breaks; }
  std::optional<Interval> GetParameterLimits() const final { return GetBreakpoints()->GetRange(); }
};

// Over an increasing range; a rational B-spline has none. They may throw nurbs::Error.
poly::CurveBlock MakeExactBlock(const V5PolyCurve& chain, Interval range);
std::optional<poly::CurveBlock> MakeExactBlock(const BSplineCurveRecord& spline, Interval range);

class CC5PolynomialCurve final : public Piecewise<WithData<CC5Curve, V5PolyCurve>> {
 public:
  using Piecewise::Piecewise;

  int GetTypeCode() const override { return record_type::kPolynomialCurve; }
  std::optional<CurvePoint> Evaluate(double t, int order = 0) const override;
  Interval GetRange() const override { return GetData().range; }

 private:
  std::optional<poly::CurveBlock> MakeBlock(Interval range) const override;
};

class CC5BSplineCurve final : public Piecewise<WithData<CC5Curve, BSplineCurveRecord>> {
 public:
  using Piecewise::Piecewise;

  int GetTypeCode() const override { return record_type::kBSplineCurve; }
  std::optional<CurvePoint> Evaluate(double t, int order = 0) const override;
  Interval GetRange() const override { return GetData().breaks.GetRange(); }

 private:
  std::optional<poly::CurveBlock> MakeBlock(Interval range) const override;
};

// An offset or a transformed copy of its support curve, whose parameter it shares.
class CC5ProcCurve final : public WithData<CC5Curve, C5ProcCurveValue> {
 public:
  CC5ProcCurve(const C5ProcCurveValue& data, CC5Part& part, int record, CC5Entity* owner,
               std::unique_ptr<CC5Curve> support)
      : WithData(data, part, record, owner), support_(std::move(support)) {}

  int GetTypeCode() const override { return record_type::kProcCurve; }
  std::optional<CurvePoint> Evaluate(double t, int order = 0) const override;
  const CC5Curve& GetSupportCurve() const { return *support_; }

  Interval GetRange() const override { return support_->GetRange(); }
  std::optional<Interval> GetParameterLimits() const override {
    return support_->GetParameterLimits();
  }
  double MapParameter(double t) const override { return support_->MapParameter(t); }
  double UnmapParameter(double stored) const override { return support_->UnmapParameter(stored); }
  bool HasScaledParameters() const override { return support_->HasScaledParameters(); }
  const Breakpoints* GetBreakpoints() const override { return support_->GetBreakpoints(); }

 private:
  std::optional<Vec3> EvaluateOffset(double t) const;
  Vec3 GetOffsetDirection(double t, const Vec3& point, const Vec3& tangent) const;

  std::unique_ptr<CC5Curve> support_;
};

}  // namespace quilmora::v5

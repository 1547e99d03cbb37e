// curve.h: the base of all curves, with the numerical services that they share.
//
// Curves are evaluated at their natural parameter, such as the angle of an arc. Records refer to
// them by a stored one, which MapParameter gives.
#pragma once
#include <functional>
#include <variant>

#include "model-v5/entities/entity_base.h"
#include "model-v5/records/curve_records.h"
#include "poly/curve_block.h"

namespace quilmora::v5 {

// origin + t direction
struct CanonicalLine {
  Vec3 origin, direction;  // A unit vector, so that `range` is in millimetres.
  Interval range;
};

// A conic in the x-y plane of its frame, over a range of the curve's own parameter.
struct CanonicalConic {
  enum class Kind {
    kEllipse,    // (a cos t, b sin t); an arc when a equals b. `range` starts within [0, 2 pi).
    kParabola,   // (t^2 / 2a, t)
    kHyperbola,  // (a cosh t, b sinh t)
  };
  Kind kind;
  Transform frame;
  double a = 0, b = 0;
  Interval range;
};

using CanonicalCurve = std::variant<CanonicalLine, CanonicalConic>;

struct CurveSample {
  double parameter;
  Vec3 point;
};

class CC5Curve : public CC5Entity {
 public:
  using CC5Entity::CC5Entity;

  // With derivatives up to `order`.
  virtual std::optional<CurvePoint> Evaluate(double t, int order = 0) const = 0;
  std::optional<Vec3> GetPoint(double t) const;

  virtual Interval GetRange() const = 0;
  double GetStartParameter() const { return GetRange().low; }
  double GetEndParameter() const { return GetRange().high; }
  // In increasing order; empty when the curve can be evaluated anywhere.
  virtual std::optional<Interval> GetParameterLimits() const { return {}; }
  bool IsClosed() const { return EndsMeet(0); }
  bool IsSmoothClosed() const { return EndsMeet(1); }
  // True for every CC5Edge.
  virtual bool IsOnSurface() const { return false; }

  // From the natural parameter to the stored one, and back.
  virtual double MapParameter(double t) const { return t; }
  virtual double UnmapParameter(double stored) const { return stored; }
  // Whether those maps are more than a change of scale.
  virtual bool HasScaledParameters() const { return false; }
  // Null for a curve in one piece.
  virtual const Breakpoints* GetBreakpoints() const { return nullptr; }
  int GetSpanCount() const;
  // The stored parameter of a place as other records give it.
  double SpanToGlobal(SpanParameter stored) const;

  // Empty unless the curve is a line or a conic in space. Ranges default to GetRange.
  virtual std::optional<CanonicalCurve> GetCanonicalData(std::optional<Interval> range = {}) const;
  // Exact where the curve is polynomial, else within the part's tolerance. The breaks are in the
  // curve's own parameter.
  std::optional<poly::CurveBlock> ToPolyBlock(std::optional<Interval> range = {}) const;

  // A polyline from one end of the range to the other; empty on failure.
  std::vector<CurveSample> Sample(Interval range, double maxChord, double maxSag,
                                  int maxEvaluations = 500000) const;
  // The same, with the points between the ends from `points`.
  std::vector<CurveSample> Sample(Interval range, double maxChord, double maxSag,
                                  const std::function<std::optional<Vec3>(double)>& points) const;

  // Each finds the parameter of a point that lies on the curve.
  std::optional<double> ProjectNewton(const Vec3& point, double guess, double tolerance) const;
  // Failing the tolerance, it accepts a near miss of 0.1 mm.
  std::optional<double> ProjectPoint(const Vec3& point, Interval range, double tolerance) const;
  std::optional<double> ProjectPointFull(const Vec3& point, double tolerance) const;

 protected:
  // The range increases. May throw nurbs::Error.
  virtual std::optional<poly::CurveBlock> MakeBlock(Interval range) const;

 private:
  bool EndsMeet(int order) const;
  bool IsStraight() const;
};

// Null when the record is no curve, or when it or anything it rests on cannot be read. A curve on
// a surface uses that of its face if `owner` is a segment of a loop.
std::unique_ptr<CC5Curve> C5CreateCurveEntity(CC5Part& part, int record, CC5Entity* owner);

// Empty when the direction is zero.
std::optional<CanonicalCurve> MakeCanonicalLine(const Vec3& origin, const Vec3& direction,
                                                Interval range);
// An ellipse's angles, moved by whole turns so that they start within the first.
Interval NormalizeAngles(Interval angles);

}  // namespace quilmora::v5

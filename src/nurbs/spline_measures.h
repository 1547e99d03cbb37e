// spline_measures.h: lengths, curvature and other questions about one curve or surface.
#pragma once
#include <optional>

#include "nurbs/curve.h"
#include "nurbs/surface.h"

namespace quilmora::nurbs {

// To about twelve digits. `range` may not run backwards.
double ArcLength(const Curve& curve, Interval range);
inline double ArcLength(const Curve& curve) { return ArcLength(curve, curve.Domain()); }

// The parameter of `range` that lies `length` along the curve from its start; at most its end.
double ParameterAtLength(const Curve& curve, Interval range, double length);

// Parameters that cut `range` into `count` chords, equal to within `relativeTolerance` unless the
// iteration limit comes first.
std::vector<double> EqualChordParameters(const Curve& curve, Interval range, int count,
                                         double relativeTolerance);

// Throws where the curve stands still.
double Curvature(const Curve& curve, double t, Side side = Side::kAfter);

struct FrenetFrame {
  Vec3 point, tangent, normal, binormal;
};

// Throws where the curve is straight.
FrenetFrame FrenetFrameAt(const Curve& curve, double t, Side side = Side::kAfter);

// The curve stays within `tolerance` of the chord between its distinct ends.
bool IsStraight(const Curve& curve, double tolerance);

// Starts on x and turns towards y.
struct Arc {
  Vec3 centre, normal, x, y;
  double radius = 0, sweep = 0;  // Radians.
};

// Empty unless radius of curvature and plane are constant to within `tolerance`.
std::optional<Arc> AsArc(const Curve& curve, double tolerance);

// The largest second derivatives among degree + 1 samples per span: estimates, not true bounds.
double LargestSecondDerivative(const Curve& curve);
struct SecondDerivatives {
  double uu = 0, uv = 0, vv = 0;
};
SecondDerivatives LargestSecondDerivatives(const Surface& surface);

// The length of each control polygon that runs in direction `along`.
std::vector<double> PolygonLengths(const Surface& surface, Direction along);

}  // namespace quilmora::nurbs

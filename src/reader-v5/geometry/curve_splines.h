// curve_splines.h: V5 curves as NURBS values, exactly where that can be, otherwise fitted.
//
// Ranges increase and are in the curve's natural parameter. All may throw nurbs::Error.
#pragma once
#include "model-v5/entities/edge.h"
#include "nurbs/curve.h"

namespace quilmora::reader {

// In space, in millimetres. It keeps the curve's parameter.
nurbs::Curve SpaceSpline(const v5::CC5Curve& curve, Interval range);
// The same, never rational.
nurbs::Curve PolynomialSpaceSpline(const v5::CC5Curve& curve, Interval range);

// In the natural parameters of the edge's surface, with z = 0.
nurbs::Curve UvSpline(const v5::CC5Edge& edge, Interval range);

// Takes such a curve to scale * (u, v) + offset.
constexpr Transform UvMap(Vec2 scale, Vec2 offset) {
  return {.x = {scale.x, 0, 0}, .y = {0, scale.y, 0}, .origin = {offset.x, offset.y, 0}};
}

// An edge goes round a surface at most once: a line along a periodic parameter loses the whole
// turns beyond that. A period of 0 says that the parameter has none.
nurbs::Curve ClampPeriodicLine(const nurbs::Curve& line, Vec2 periods);

// First samples for a fit: the ends of `range` and the breakpoints well inside it.
std::vector<double> FitSeeds(Interval range, const v5::Breakpoints* breaks);

// Quintics follow arcs with few points, and are what V5 itself stores.
inline constexpr int kFitDegree = 5;

}  // namespace quilmora::reader

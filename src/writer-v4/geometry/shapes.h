// shapes.h: the geometry that V4 elements hold, and its simplest builders. Lengths are in the
// model's unit. Conversions from and to B-splines, trimming and reversing are those of `poly`.
#pragma once
#include <optional>
#include <span>

#include "poly/spline_blocks.h"

namespace quilmora::v4 {

using V4PolyCurve = poly::CurveBlock;
using V4PolySurface = poly::PatchBlock;
// On a surface, each span lies in one patch; on a plane, all lie in patch (1, 1).
using V4PatchCurve = poly::EdgeBlock;

// The most coefficients that a span, or a patch in one direction, may have.
inline constexpr int kMaxOrder = 16;
// What the format's own checks treat as nothing, be it a length, an angle or a parameter.
inline constexpr double kNegligible = 1e-6;
// Knots closer than this are one breakpoint: a span between them would have no length.
inline constexpr double kKnotGap = 1e-10;

// Each knot within kKnotGap of the value that began its run takes that value. The shape moves by
// no more than that gap; where more knots than degree + 1 become equal, the control points that
// lose all influence go with the excess knots.
nurbs::KnotVector WithCloseKnotsMerged(const nurbs::KnotVector& knots);
nurbs::Curve WithCloseKnotsMerged(const nurbs::Curve& curve);
nurbs::Surface WithCloseKnotsMerged(const nurbs::Surface& surface);
// Whether two knots lie more than kKnotGap apart. A vector that collapses whole has no span: its
// conversions are empty, and the element creators refuse them.
bool HasSpan(const nurbs::KnotVector& knots);

struct V4LineData {
  Interval range;
  Vec3 direction;  // Unit.
  Vec3 base;

  Vec3 At(double t) const { return base + t * direction; }
};

struct PlaneFrame {
  Vec3 origin;
  Vec3 x{1, 0, 0};
  Vec3 y{0, 1, 0};
};

inline Transform V4_FrameToTransform(const PlaneFrame& frame) {
  return {frame.x, frame.y, Cross(frame.x, frame.y), frame.origin};
}
inline Vec3 V4_PlanePoint(const PlaneFrame& frame, Vec2 uv) {
  return frame.origin + uv.x * frame.x + uv.y * frame.y;
}

// The base is the point nearest to the origin. Empty if the points coincide.
std::optional<V4LineData> V4_LineFromPoints(const Vec3& a, const Vec3& b);
V4PolyCurve V4_LineToCurve(const V4LineData& line);

// The polynomial that takes these values, at least two, at equal steps from 0 to 1.
poly::Polynomial<Vec3> V4_InterpolateSegment(std::vector<Vec3> points);
// One straight span between neighbours. Empty without two distinct points.
std::optional<V4PolyCurve> V4_PolylineToCurve(std::span<const Vec3> points);

// The span of each knot interval. A rational curve is refused.
V4PolyCurve V4_NurbsToCurve(const nurbs::Curve& curve);

}  // namespace quilmora::v4

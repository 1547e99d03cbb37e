// spline_blocks.h: exact conversions between B-splines and polynomial blocks.
#pragma once
#include "nurbs/curve.h"
#include "poly/patch_block.h"

namespace quilmora::poly {

// Blocks with more coefficients than this in one direction are not turned into B-splines.
inline constexpr int kMaxBlockOrder = 16;

// The span that holds t, in powers of the distance from its first knot, weighted if rational.
Polynomial<nurbs::HPoint> C5BSplineSpanPowerForm(const nurbs::Curve& curve, double t);

// One span or patch per knot interval, with the distinct knots as breaks. Rational shapes have no
// such form and are refused; approximate them first.
CurveBlock C5BSplineCurveToPolyBlock(const nurbs::Curve& curve);
PatchBlock C5BSplineSurfaceToPatchBlock(const nurbs::Surface& surface);
// Only a part, given in knot intervals.
PatchBlock C5BSplineSurfaceRangeToPatchBlock(const nurbs::Surface& surface, const SpanRange& u,
                                             const SpanRange& v);

enum class BlockKnots {
  kCounted,  // 0, 1, 2, ...
  kBreaks,   // The block's own breaks, which must increase.
};

// A chain of Bezier pieces of the highest order present. Where neighbours do not quite meet, the
// later one supplies the shared points.
nurbs::Curve C5PolyBlockToBezierChain(const CurveBlock& block,
                                      BlockKnots knots = BlockKnots::kCounted);
nurbs::Surface C5SurfaceBlockToBezier(const PatchBlock& block,
                                      BlockKnots knots = BlockKnots::kCounted);

}  // namespace quilmora::poly

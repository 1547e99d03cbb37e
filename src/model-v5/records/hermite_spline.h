// hermite_spline.h: curves stored as values and derivatives at breakpoints.
#pragma once
#include <array>

#include "model-v5/records/breakpoints.h"
#include "model-v5/records/evaluation.h"
#include "poly/curve_block.h"

namespace quilmora::v5 {

// One span, in powers of the parameter measured from its first breakpoint.
using QuinticSpan = std::array<Vec3, 6>;

// `order` is the highest derivative wanted.
inline CurvePoint EvaluateSpan(const QuinticSpan& c, double s, int order) {
  CurvePoint at;
  at.point = c[0] + (c[1] + (c[2] + (c[3] + (c[4] + c[5] * s) * s) * s) * s) * s;
  if (order > 0) at.d1 = c[1] + (2 * c[2] + (3 * c[3] + (4 * c[4] + c[5] * (5 * s)) * s) * s) * s;
  if (order > 1) at.d2 = 2 * c[2] + (6 * c[3] + (12 * c[4] + c[5] * (20 * s)) * s) * s;
  return at;
}

struct HermiteCurve {
  std::vector<QuinticSpan> spans;

  CurvePoint Evaluate(SpanParameter at, int order) const {
    return EvaluateSpan(spans[at.span - 1], at.local, order);
  }
  // The whole curve, with `order` coefficients in each span.
  poly::CurveBlock ToBlock(const Breakpoints& breaks, int order) const;
};

// `nodes` has one entry for each breakpoint. Without second derivatives the spans are cubic.
HermiteCurve MakeHermiteCurve(const Breakpoints& breaks, const std::vector<CurvePoint>& nodes,
                              bool useSecondDerivatives);

}  // namespace quilmora::v5

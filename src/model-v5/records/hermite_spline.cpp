// hermite_spline.cpp: turns values and derivatives at breakpoints into polynomial spans.
#include "model-v5/records/hermite_spline.h"

namespace quilmora::v5 {

HermiteCurve MakeHermiteCurve(const Breakpoints& breaks, const std::vector<CurvePoint>& nodes,
                              bool useSecondDerivatives) {
  HermiteCurve curve;
  curve.spans.resize(breaks.GetSpanCount());
  for (int i = 0; i < breaks.GetSpanCount(); ++i) {
    const CurvePoint &from = nodes[i], &to = nodes[i + 1];
    // GetSpan counts from 1, while nodes and curve.spans count from 0.
    const double length = breaks.GetSpan(i + 1).Length();
    const poly::Polynomial<Vec3> unit =
        useSecondDerivatives
            ? poly::C5HermiteQuintic(length, from.point, to.point, from.d1, to.d1, from.d2, to.d2)
            : poly::C5HermiteCubic(length, from.point, to.point, from.d1, to.d1);
    // The Hermite form runs from 0 to 1 over the span, so coefficient k is divided by length to
    // the power k to suit the local parameter: with length 2, the cubic one is divided by 8.
    double power = 1;
    for (std::size_t k = 0; k < unit.size(); ++k, power *= length)
      curve.spans[i][k] = unit[k] / power;
  }
  return curve;
}

poly::CurveBlock HermiteCurve::ToBlock(const Breakpoints& breaks, int order) const {
  poly::CurveBlock block{{}, breaks.values};
  for (int span = 1; const QuinticSpan& stored : spans) {
    poly::Polynomial<Vec3> unit(stored.begin(), stored.end());
    const double length = breaks.GetSpan(span++).Length();
    // Undoes the division in MakeHermiteCurve, which brings each span back to a parameter from 0
    // to 1.
    for (double power = 1; Vec3 & coefficient : unit) {
      coefficient *= power;
      power *= length;
    }
    // Cuts or pads the six stored coefficients; an order of 4 is exact only where the two highest
    // are zero.
    unit.resize(order);
    block.spans.push_back({std::move(unit)});
  }
  return block;
}

}  // namespace quilmora::v5

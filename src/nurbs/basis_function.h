// basis_function.h: one B-spline basis function at a time.
#pragma once
#include "nurbs/knot_vector.h"

namespace quilmora::nurbs {

// out[k] receives the derivative of order k of basis function i.
void BasisFunction(const KnotView& view, int i, double t, std::span<double> out,
                   Side side = Side::kAfter);

struct BasisExtremes {
  double peak = 0, peakParameter = 0;
  // The range of values on each knot span of the support, from span i on.
  std::array<Interval, kMaxDegree + 1> spans;
};

BasisExtremes FindBasisExtremes(const KnotView& view, int i);

}  // namespace quilmora::nurbs

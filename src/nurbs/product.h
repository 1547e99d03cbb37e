// product.h: arithmetic on splines in homogeneous space, as skinning needs it for derivatives.
#pragma once
#include "nurbs/curve.h"
#include "nurbs/surface.h"

namespace quilmora::nurbs {

// One of the four edges of a surface: where the parameter of `direction` starts or ends.
struct Boundary {
  Direction direction = Direction::kU;
  End end = End::kStart;
};

// The homogeneous derivative across a boundary, as a curve along it. Its weights are derivatives
// too (0 for a non-rational surface), so only its homogeneous values have a meaning.
Curve CrossDerivative(const Surface& surface, Boundary boundary);

// A B-spline with numbers for control points.
struct SplineFunction {
  KnotVector knots;
  std::vector<double> values;
};

// All four coordinates of the curve times the function, which is first mapped onto the curve's
// domain. The knots are the fewest that hold the product.
Curve Multiply(const SplineFunction& function, const Curve& curve);

// The share of a[j] b[i - j] in point i of the product of Bezier pieces of degrees p and q. With
// every b equal to 1 this raises the degree of a by q.
double ProductShare(int p, int q, int i, int j);

}  // namespace quilmora::nurbs

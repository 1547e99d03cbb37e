// piecewise.h: B-splines from polynomial pieces, and back. Pieces are laid out as the C forms say.
#pragma once
#include <span>

#include "nurbs/curve.h"
#include "nurbs/surface.h"

namespace quilmora::kernel {

// The pieces along one parameter.
struct Pieces {
  int degree = 0;
  std::vector<double> breaks;

  int Count() const { return static_cast<int>(breaks.size()) - 1; }
  int CoefficientCount() const { return Count() * (degree + 1); }
};

nurbs::Curve PolynomialCurve(const Pieces& pieces, std::span<const Vec3> coefficients);
nurbs::Surface PolynomialSurface(const Pieces& u, const Pieces& v,
                                 std::span<const Vec3> coefficients);
nurbs::Surface HermiteSurface(const Pieces& u, const Pieces& v, std::span<const Vec3> corners);

// One patch per pair of knot spans. The surface must not be rational.
std::vector<Vec3> PolynomialPatches(const nurbs::Surface& surface);

}  // namespace quilmora::kernel

// approximation.h: polynomials in place of any curve or surface. They keep the source's
// parameters, so a curve drawn in those parameters needs no projecting. Each throws if the
// tolerance cannot be met.
#pragma once
#include <functional>

#include "writer-v4/geometry/shapes.h"

namespace quilmora::v4 {

using CurveFunction = std::function<Vec3(double)>;
using SurfaceFunction = std::function<Vec3(Vec2)>;

// Quintic at most. The pieces between the breaks are halved until they fit. For a curve in a
// surface's parameters, give the surface: the error is measured on it.
V4PolyCurve FitCurve(const CurveFunction& curve, std::vector<double> breaks, double tolerance,
                     const SurfaceFunction& surface = {});
V4PolySurface FitSurface(const SurfaceFunction& surface, std::array<std::vector<double>, 2> breaks,
                         double tolerance);

// Exact unless the spline is rational or of too high a degree.
V4PolyCurve ToPolynomials(const nurbs::Curve& curve, double tolerance,
                          const SurfaceFunction& surface = {});
V4PolySurface ToPolynomials(const nurbs::Surface& surface, double tolerance);

}  // namespace quilmora::v4

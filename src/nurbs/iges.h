// iges.h: curves and surfaces from B-spline data as IGES entities 126 and 128 give it. The result
// is cut to the given range, clamped and continuous, and rational only if the weights differ.
#pragma once
#include "nurbs/curve.h"
#include "nurbs/surface.h"

namespace quilmora::nurbs {

struct IgesDirection {
  int degree = 0;
  std::span<const double> knots;
  Interval range;
};

// Throws unless the knots are sound and the range is a part of their domain.
void CheckRange(const IgesDirection& direction);

// Points are Euclidean, with v varying fastest. The weights may be empty.
Curve CurveFromIges(const IgesDirection& direction, std::span<const Vec3> points,
                    std::span<const double> weights);
Surface SurfaceFromIges(const IgesDirection& u, const IgesDirection& v,
                        std::span<const Vec3> points, std::span<const double> weights);

}  // namespace quilmora::nurbs

// point_fit.h: curves through rows of points. A straight line if they allow it, else a smooth fit
// whose length agrees with theirs, else their polygon.
#pragma once
#include "writer-v4/geometry/shapes.h"

namespace quilmora::v4 {

// Both are empty without two distinct points. Their tolerances are 1e-3 and 1e-4 of the extent.
std::optional<V4PolyCurve> V4_FitCurve3D(std::span<const Vec3> points);
std::optional<V4PolyCurve> V4_FitCurve2D(std::span<const Vec2> points);

// From the first point to the last, if none strays further than the tolerance.
std::optional<V4LineData> V4_FitLine(std::span<const Vec3> points, double tolerance);

// Least-squares cubics after Schneider, split until no squared distance reaches `squaredError`.
V4PolyCurve V4_FitPlanarPoints(std::span<const Vec3> points, double squaredError);

// Makes one span of neighbours that continue one polynomial.
V4PolyCurve V4_MergeSegments(const V4PolyCurve& curve);

}  // namespace quilmora::v4

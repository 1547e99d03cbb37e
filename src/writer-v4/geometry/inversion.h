// inversion.h: the parameter curves of an edge that is known only by points in space.
#pragma once
#include "writer-v4/geometry/shapes.h"

namespace quilmora::v4 {

// In patch units.
struct InvertedPoint {
  Vec2 uv;
  // The same point on the far side of the surface, if it lies on a seam or a collapsed side.
  std::optional<Vec2> twin;
};

// The nearest place to each point, however far that is.
std::vector<InvertedPoint> V4_InvertPoints(const V4PolySurface& surface,
                                           std::span<const Vec3> points);

// One curve; two for an edge along a seam; none without two distinct places.
std::vector<V4PatchCurve> V4_EdgePCurves(const V4PolySurface& surface,
                                         std::span<const Vec3> points);

}  // namespace quilmora::v4

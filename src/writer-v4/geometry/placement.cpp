// placement.cpp: which values of each kind of element are points, directions and lengths.
#include "writer-v4/geometry/placement.h"

namespace quilmora::v4 {
namespace {

Vec3 Direction(const Transform& map, const Vec3& direction) {
  return Normalized(map.Vector(direction));
}

}  // namespace

V4LineData V4_TransformElementData(const Transform& map, const V4LineData& line) {
  return {{V4_TransformLength(map, line.range.low), V4_TransformLength(map, line.range.high)},
          Direction(map, line.direction),
          map.Point(line.base)};
}

PlaneFrame V4_TransformElementData(const Transform& map, const PlaneFrame& plane) {
  return {map.Point(plane.origin), Direction(map, plane.x), Direction(map, plane.y)};
}

V4ConicData V4_TransformElementData(const Transform& map, V4ConicData conic) {
  conic.plane = V4_TransformElementData(map, conic.plane);
  conic.centre *= V4_TransformLength(map, 1);
  conic.size = V4_TransformLength(map, conic.size);
  return conic;
}

V4PatchCurve V4_TransformElementData(const Transform& map, V4PatchCurve curve) {
  for (poly::EdgeSpan& span : curve.spans)
    for (Vec2& coefficient : span.coefficients) coefficient *= V4_TransformLength(map, 1);
  return curve;
}

Transform V4_TransformAxisSystem(const Transform& map, const Transform& axes) {
  return {Direction(map, axes.x), Direction(map, axes.y), Direction(map, axes.z),
          map.Point(axes.origin)};
}

SurfaceDefinition V4_TransformSurfaceDefinition(const Transform& map,
                                                SurfaceDefinition definition) {
  const auto move = [&](std::size_t first, bool isPoint) {
    std::vector<double>& reals = definition.reals;
    const Vec3 old{reals.at(first), reals.at(first + 1), reals.at(first + 2)};
    const Vec3 moved = isPoint ? map.Point(old) : Direction(map, old);
    for (int axis = 0; axis < 3; ++axis) reals[first + axis] = moved[axis];
  };
  const bool hasTwoPoints = definition.kind == 7 || definition.kind == 9;
  if (!hasTwoPoints && definition.kind != 5 && definition.kind != 11) return definition;
  move(0, true);
  move(hasTwoPoints ? 3 : 5, hasTwoPoints);
  move(8, false);
  return definition;
}

}  // namespace quilmora::v4

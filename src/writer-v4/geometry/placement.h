// placement.h: moves element data by an affine map. A length scales as the map's x axis does.
#pragma once
#include "writer-v4/geometry/conics.h"

namespace quilmora::v4 {

// The analytic form that a surface may carry beside its patches.
struct SurfaceDefinition {
  int kind = 0;  // 5 and 11 have 15 reals; 7 and 9 have 13.
  std::vector<double> reals;
};

inline double V4_TransformLength(const Transform& map, double length) {
  return Length(map.x) * length;
}

// Points, dittos, polynomial curves and surfaces move by Transform and C5PolyBlockTransform.
V4LineData V4_TransformElementData(const Transform& map, const V4LineData& line);
PlaneFrame V4_TransformElementData(const Transform& map, const PlaneFrame& plane);
V4ConicData V4_TransformElementData(const Transform& map, V4ConicData conic);
// For a boundary on a plane, whose parameters are lengths.
V4PatchCurve V4_TransformElementData(const Transform& map, V4PatchCurve curve);
// The axes stay unit vectors.
Transform V4_TransformAxisSystem(const Transform& map, const Transform& axes);
SurfaceDefinition V4_TransformSurfaceDefinition(const Transform& map, SurfaceDefinition definition);

// Element types whose data is kept as words: point and face sets, and the types 46 and 47.
inline constexpr int kPointSetType = 16, kFaceSetType = 17;
// Moves the points of such data in place, and a set's face normals, which stay unit vectors.
// Other words and other types are left; a count that runs past the data moves only what is there.
void V4_TransformElementData(const Transform& map, int type, std::span<std::uint8_t> data);

}  // namespace quilmora::v4

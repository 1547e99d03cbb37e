// uv_mesh.h: a face's display mesh made in its surface's parameters, for the faces that Open
// CASCADE's mesher refuses: slivers, edges far shorter than the mesh's step, and boundaries that
// lie off their surface within a wide tolerance.
#pragma once
#include <functional>
#include <optional>

#include "kernel/geometry/facets.h"

namespace quilmora::kernel {

// The face's loops become polygons in (u, v), cut finely enough to stay within `chord` (in metres)
// of the boundary, with the gaps that tolerances leave closed by straight lines. They are
// triangulated there and split until no triangle's edge strays further than `chord` from the
// surface. Faces that wrap round their surface, or cover a pole, get nothing.
std::optional<FaceFacets> MeshInParameters(const Face& face, double chord);

// A surface as a mesh in its parameters sees it: points, and normals along du x dv.
struct SurfaceMap {
  std::function<Vec3(Vec2)> point, normal;
};

struct UvMesh {
  using Triangle = std::array<int, 3>;
  SurfaceMap map;
  std::vector<Vec2> uvs;
  std::vector<Vec3> points;
  std::vector<Triangle> triangles;

  int Add(Vec2 uv);
  // The triangle turns with the surface: its normal and (u, v) agree.
  bool Faces(const Triangle& triangle) const;
  bool Folds() const;
};

// Splits, round by round, each edge whose middle lies further than `chord` from the surface, and
// those of a triangle whose centre does or that faces against the surface. The choice is the
// edge's, so neighbours stay joined. Diagonals are turned across bends after each round.
void Refine(double chord, UvMesh& mesh);

}  // namespace quilmora::kernel

// uv_mesh.h: a face's display mesh made in its surface's parameters, for the faces that Open
// CASCADE's mesher refuses: slivers, edges far shorter than the mesh's step, and boundaries that
// lie off their surface within a wide tolerance.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <unordered_set>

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
  // Triangles no wider than this in space face either way: on a face narrower than its edges'
  // tolerance which way they turn is noise, and a sliver far narrower than the chord shows none.
  double flat = 0;

  int Add(Vec2 uv);
  // The triangle turns with the surface: its normal and (u, v) agree.
  bool Faces(const Triangle& triangle) const;
  bool Folds() const;
};

// Whether the angle between two directions exceeds `angle`, as `Angle` would answer, mostly
// without its arc tangent: a refinement asks it of every edge that it tests.
class AngleBound {
 public:
  explicit AngleBound(double angle);
  bool IsPassedBy(const Vec3& a, const Vec3& b) const;

 private:
  double angle_, cos_, sin_;
};

// Splits, round by round, each edge whose middle lies further than `chord` from the surface, and
// those of a triangle whose centre does or that faces against the surface. The choice is the
// edge's, so neighbours stay joined. Diagonals are turned across bends after each round.
struct Refining {
  double chord;
  // Below half a turn, also splits each edge along which the surface's normal turns by more.
  double angle = kPi;
  // Edges never split, by their corners' indices, the lower in the high half: they are shared
  // with a neighbouring face.
  const std::unordered_set<std::uint64_t>* whole = nullptr;
  // Without, only triangles whose centre strays are split: the middles of a long sliver's sides
  // stray further than its centre, and splitting them in turn makes thousands of slivers where
  // the boundary gives a few.
  bool edgeMiddles = true;
  // The caller refuses a mesh that folds: splitting stops once its folds can no longer be mended.
  bool foldsRefused = false;
};
// True if its last round split nothing: every triangle's centre then lies within the chord of the
// surface, and every triangle faces it.
bool Refine(UvMesh& mesh, const Refining& how);
inline void Refine(double chord, UvMesh& mesh) { Refine(mesh, {.chord = chord}); }

struct PolygonMeshing {
  double chord;
  double angle = kPi;
  // The loops' own sides are never split, so that a neighbour that meshes the same points along
  // its edges meets the mesh without gaps; only triangles whose centres stray are split.
  bool keepLoops = false;
  // Diagonals are first turned as in the plane of (u, v): for parameters scaled to the lengths
  // that they span, which the surface's bends would otherwise mislead.
  bool flatFirst = false;
  // Filled as they are, as nearly equilateral as the points allow in time that grows as n log n,
  // where bridging holes and clipping ears cost the square of the points.
  bool fill = false;
  double flat = 0;            // As the mesh's.
  bool foldsRefused = false;  // As in refining.
};

// The polygons, the outer anticlockwise and the holes clockwise, triangulated in (u, v) and
// refined.
std::optional<UvMesh> MeshPolygons(SurfaceMap map, std::vector<Vec2> outer,
                                   std::vector<std::vector<Vec2>> holes, const PolygonMeshing& how);
// The mesh as the face's facets, with the face's own normals and turn.
FaceFacets FacetsOf(const Face& face, const Surface& surface, UvMesh&& mesh);
// Positive if the polygon turns anticlockwise; from its first point, to keep the digits of a
// small loop far from the origin.
double SignedAreaOf(std::span<const Vec2> polygon);

}  // namespace quilmora::kernel

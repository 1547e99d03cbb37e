// copy_mesh_test.cpp: a placed copy is shown by its original's mesh, moved, which is the mesh it
// would get of its own.
#include "writer-v5/translator/copy_mesh.h"

#include <gtest/gtest.h>

#include "common/parallel.h"
#include "shapes.h"
#include "translation/kernel_session.h"
#include "translation/tree/tree.h"

namespace quilmora::writer {
namespace {

using namespace examples;
using namespace translation;

// Checks the mesh that CopyMeshes gives each placed copy against a mesh made directly from that
// copy's own body. Measure reduces either mesh to a few figures, so the two can be compared
// without matching their vertices or triangles one by one.
struct MeshFigures {
  double area = 0, volume = 0;
  std::size_t faces = 0, edges = 0;
  Box3 box;
  float sag = 0;
  bool isOutward = true;  // Each triangle winds about the normals at its corners.
};

MeshFigures Measure(const DisplayMesher& mesher, const CPsBrep& body) {
  std::vector<PK_FACE_t> faces;
  for (const CPsSurface& face : body.surfaces) faces.push_back(face.tag);
  // Without a mesh the figures stay at zero, and the test's face count then fails.
  const std::optional<BodyVisualData> mesh = mesher.MeshOf(faces, {}, {});
  if (!mesh) return {};
  const auto at = [&](const std::vector<float>& values, int index) {
    // Coordinates lie flat, three to a point: index 2 starts at value 6.
    const std::size_t i = 3 * static_cast<std::size_t>(index);
    return Vec3{values[i], values[i + 1], values[i + 2]};
  };
  MeshFigures figures{.faces = mesh->faces.size(), .edges = mesh->edges.size(), .sag = mesh->sag};
  for (const FaceVisualData& face : mesh->faces) {
    for (std::size_t t = 0; t + 2 < face.triangles.size(); t += 3) {
      const Vec3 a = at(mesh->vertices, face.triangles[t]),
                 b = at(mesh->vertices, face.triangles[t + 1]),
                 c = at(mesh->vertices, face.triangles[t + 2]);
      const Vec3 normal = at(mesh->normals, face.triangles[t]) +
                          at(mesh->normals, face.triangles[t + 1]) +
                          at(mesh->normals, face.triangles[t + 2]);
      const Vec3 across = Cross(b - a, c - a);
      figures.area += Length(across) / 2;
      // The signed volume of the tetrahedron from the origin to the triangle. Over a closed mesh
      // these add up to the enclosed volume, positive when the triangles wind outward. Corners
      // (1,0,0), (0,1,0), (0,0,1) give 1/6.
      figures.volume += Dot(a, Cross(b, c)) / 6;
      // Only the sign matters, so the corner normals are summed without averaging. Zero passes,
      // which lets a triangle without area through.
      figures.isOutward = figures.isOutward && Dot(across, normal) >= 0;
      for (const Vec3& corner : {a, b, c}) figures.box.Add(corner);
    }
  }
  return figures;
}

TEST(CopyMesh, IsTheMeshThatTheCopyWouldGetOfItsOwn) {
  KernelSession session;
  ASSERT_TRUE(session.StartKernelSession());
  EntityTree tree(TreeOptions{.meshes = true});
  const PK_BODY_t plate =
      Prism({{{0, 0}}, {{30, 0}, 4}, {{30, 20}}, {{0, 20}, 6}}, 5, {{{10, 10}, 3}});
  // The mirrored placement reverses handedness: triangles moved by it wind inward unless their
  // corner order is swapped too.
  const std::vector<Transform> placements{
      {},
      {.origin = {100, 0, 0}},
      {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 50, 0}},  // Turned.
      {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 40}},  // Mirrored.
  };
  std::vector<Placed> placed;
  for (const Transform& placement : placements) placed.push_back({plate, placement});
  const PK_PART_t assembly = Assembly(placed);
  tree.ScanParts({&assembly, 1});
  const std::vector<CPsBrep>& solids = tree.Root().solids;
  ASSERT_EQ(solids.size(), placements.size());

  // All ask at once, and are given the one mesh of the original.
  CopyMeshes copies;
  // Sized before the parallel loop, so each task fills only its own slot and the vector never
  // reallocates under the others.
  std::vector<std::optional<DisplayMesher>> shown(solids.size());
  ParallelForLong(solids.size(),
                  [&](std::size_t i) { shown[i].emplace(copies.MeshOf(solids[i])); });
  for (std::size_t i = 0; i < solids.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(IsShownByOriginal(solids[i]));
    const MeshFigures copy = Measure(*shown[i], solids[i]);
    const MeshFigures own = Measure(DisplayMesher(solids[i].tag), solids[i]);
    ASSERT_EQ(copy.faces, solids[i].surfaces.size());
    EXPECT_EQ(copy.edges, own.edges);
    EXPECT_EQ(copy.sag, own.sag);
    EXPECT_NEAR(copy.area, own.area, 1e-3 * own.area);
    EXPECT_NEAR(copy.volume, own.volume, 1e-3 * own.volume);
    // A mesh left inside out by the mirroring would give a negative volume here.
    EXPECT_GT(copy.volume, 0);
    EXPECT_TRUE(copy.isOutward && own.isOutward);
    // Area and volume do not change when a closed mesh is moved, so it is the box that shows a
    // copy in the wrong place.
    EXPECT_LT(Distance(copy.box.low, own.box.low), 1e-3);
    EXPECT_LT(Distance(copy.box.high, own.box.high), 1e-3);
  }
}

}  // namespace
}  // namespace quilmora::writer

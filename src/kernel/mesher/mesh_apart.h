// mesh_apart.h: Open CASCADE's mesher run in a child process, where a budget can end it. While it
// mends a face's boundary the mesher asks no progress indicator, and on a damaged surface that
// has taken minutes. The child is made at the first such mesh and kept for the next.
#pragma once
#include <IMeshTools_Parameters.hxx>
#include <TopoDS_Shape.hxx>

#include <chrono>
#include <cstdint>
#include <span>

namespace quilmora::kernel {

struct MeshedApart {
  enum Outcome : std::uint8_t { kMeshed, kFailed, kRanOut } outcome;
  std::chrono::nanoseconds spent;  // Of processor time.
  // The face, from 1 in TopExp's order of the shape's faces, whose mesh alone ran out of its time;
  // 0 if none did.
  int face = 0;
};

// Meshes the shape as BRepMesh_IncrementalMesh does, each face's inner angle following its
// surface's size below `angleSize` (MeshShape), and gives it the child's triangles and the edges'
// polygons on them. The child is killed once it has spent `allowed` of processor time, or
// less for a small shape, or if it stalls; the shape then has no new triangles, and the next call
// makes another child. So is a child one of whose faces has spent its own allowance alone; that
// face is named in the outcome. The faces `skipped`, so named before, are left without a mesh.
// With FaceTime::kCall the faces have no allowance of their own: the call's, and a small shape's
// smaller one, bound the mesh.
// Callers on several threads at once are given children of their own, up to a few. Where no child
// can be made, the mesh is made here, without a bound.
enum class FaceTime : std::uint8_t { kOwn, kCall };
MeshedApart MeshApart(const TopoDS_Shape& shape, const IMeshTools_Parameters& parameters,
                      double angleSize, std::chrono::nanoseconds allowed,
                      std::span<const int> skipped = {}, FaceTime faceTime = FaceTime::kOwn);

// The same here, without a bound; `spent` is the calling thread's time.
MeshedApart MeshInPlace(const TopoDS_Shape& shape, const IMeshTools_Parameters& parameters,
                        double angleSize);

// Ends the children that are not meshing.
void EndMeshingChildren();

// A child's life: a request at a time on the socket, until the parent closes its end or goes.
int ServeMeshes(int socket);

}  // namespace quilmora::kernel

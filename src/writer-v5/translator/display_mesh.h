// display_mesh.h: the tessellation of a kernel body that a part keeps to show it.
#pragma once
#include <span>
#include <unordered_map>
#include <utility>

#include "translation/tree/entities.h"
#include "writer-v5/api/visual_data.h"
#include "writer-v5/support/api_records.h"

namespace quilmora::writer {

class CopyMeshes;

// Meshes the body once, and gives the mesh of any of its faces.
class DisplayMesher {
 public:
  explicit DisplayMesher(PK_BODY_t body);
  // With the length of the body's box diagonal in millimetres, found already.
  DisplayMesher(PK_BODY_t body, double size);

  // In millimetres, each face in its colour. Empty if none of the faces has a mesh.
  std::optional<BodyVisualData> MeshOf(
      std::span<const PK_FACE_t> faces, const std::unordered_map<PK_FACE_t, QNRColor>& colours,
      const std::unordered_map<PK_FACE_t, int>& transparency) const;
  // Faces that the kernel could not mesh.
  const std::vector<PK_FACE_t>& Failed() const { return failed_; }
  // The mesh of a copy of the body moved by `placement`, in metres, which has a reflection or
  // none; `copies` gives each of the body's faces and edges the copy's.
  DisplayMesher Placed(const Transform& placement,
                       const std::unordered_map<PK_TOPOL_t, PK_TOPOL_t>& copies) const;

 private:
  DisplayMesher() = default;

  struct FaceMesh {
    std::vector<Vec3> positions, normals;
    std::vector<int> triangles;
    std::vector<PK_EDGE_t> edges;
  };

  std::unordered_map<PK_FACE_t, FaceMesh> faces_;
  std::unordered_map<PK_EDGE_t, std::vector<Vec3>> edges_;
  std::vector<PK_FACE_t> failed_;
  double sag_ = 0;  // Millimetres.
};

// In millimetres, or none if the kernel cannot find it.
std::optional<QNRBox> BoxOf(PK_TOPOL_t bodyOrFace);
// The same box, and the length of its diagonal that sizes a display mesh (0 if there is no box),
// from one search of the kernel.
std::pair<std::optional<QNRBox>, double> BoxAndSizeOf(PK_TOPOL_t bodyOrFace);

// What writing a body asks of the kernel before its faces: its box, then its display mesh.
struct KernelShare {
  std::optional<QNRBox> box;
  std::optional<DisplayMesher> mesher;
};

// Finds the shares of a part's bodies ahead of their writers, side by side for bodies that the
// kernel puts in groups that share no geometry. Each share is what its writer would have found in
// turn, since the kernel then evaluates each geometry in the same order. The kernel makes the
// shapes that the meshes start from a few bodies ahead of the writers, not all at once: an
// assembly's thousand placed copies would hold a thousand shapes.
class KernelShares {
 public:
  // Forgets what is left of the last part's. The bodies are taken in this order.
  void Plan(std::span<const translation::CPsBrep* const> bodies);
  // Null if the body's writer is to ask the kernel itself. Otherwise the share, found now with
  // those of the groups that follow if it has not been yet; it lasts until the next call.
  KernelShare* Take(const translation::CPsBrep& body, CopyMeshes& copies);

 private:
  // Has the kernel begin the shapes of the bodies up to `end` in the plan.
  void PrepareShapes(std::size_t end);

  std::vector<PK_BODY_t> planned_;        // Every body, in the order planned.
  std::size_t turns_ = 0, prepared_ = 0;  // Bodies taken, and bodies whose shapes are begun.
  std::unordered_map<const translation::CPsBrep*, std::size_t> index_;
  std::vector<const translation::CPsBrep*> bodies_;
  std::vector<std::vector<std::size_t>> groups_;  // By their first bodies.
  std::vector<std::size_t> faceCounts_;           // Of each group.
  std::vector<bool> inTurn_;                      // Groups left to their writers.
  std::vector<std::size_t> groupOf_;
  std::size_t found_ = 0;  // Groups before this have their shares.
  std::unordered_map<std::size_t, KernelShare> shares_;
  std::optional<KernelShare> taken_;
};

}  // namespace quilmora::writer

// display_mesh.h: the tessellation of a kernel body that a part keeps to show it.
#pragma once
#include <unordered_map>

#include "translation/tree/entities.h"
#include "writer-v5/api/visual_data.h"
#include "writer-v5/support/api_records.h"

namespace quilmora::writer {

// Meshes the body once, and gives the mesh of any of its faces.
class DisplayMesher {
 public:
  explicit DisplayMesher(PK_BODY_t body);

  // In millimetres, each face in its colour. Empty if none of the faces has a mesh.
  std::optional<BodyVisualData> MeshOf(
      std::span<const PK_FACE_t> faces, const std::unordered_map<PK_FACE_t, QNRColor>& colours,
      const std::unordered_map<PK_FACE_t, int>& transparency) const;
  // Faces that the kernel could not mesh.
  const std::vector<PK_FACE_t>& Failed() const { return failed_; }

 private:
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

// What writing a body asks of the kernel before its faces: its box, then its display mesh.
struct KernelShare {
  std::optional<QNRBox> box;
  std::optional<DisplayMesher> mesher;
};

}  // namespace quilmora::writer

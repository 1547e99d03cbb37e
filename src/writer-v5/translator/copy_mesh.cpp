// copy_mesh.cpp: a copy's display mesh is its original's, moved. The chord is the original's, from
// its box: a turned copy's own box differs a little, and so would its chord on a body over 200 mm.
#include "writer-v5/translator/copy_mesh.h"

#include <mutex>

#include "translation/kernel_calls.h"

namespace quilmora::writer {

using namespace translation;

// Gives a body its display mesh: its own, or one mesh of its original moved into place for each
// body that shares it. MeshOf finds the original's slot under the lock, lets one thread make the
// mesh outside it, and has Placed move it and rename its faces and edges. Each placing body should
// ask once, as the slot is dropped when `placements` of them have been served.
struct CopyMeshes::Originals {
  struct Original {
    std::once_flag made;
    std::optional<DisplayMesher> mesher;
    int taken = 0;
  };

  std::mutex mutex;
  std::unordered_map<PK_BODY_t, std::shared_ptr<Original>> meshes;
};

CopyMeshes::CopyMeshes() : originals_(std::make_unique<Originals>()) {}
// Defined here because the unique_ptr needs the complete Originals to delete it.
CopyMeshes::~CopyMeshes() = default;

DisplayMesher CopyMeshes::MeshOf(const CPsBrep& body, std::optional<double> size) {
  if (!IsShownByOriginal(body))
    return size ? DisplayMesher(body.tag, *size) : DisplayMesher(body.tag);
  const CPsOriginal& of = *body.original;
  std::shared_ptr<Originals::Original> original;
  {
    const std::lock_guard lock(originals_->mutex);
    std::shared_ptr<Originals::Original>& slot = originals_->meshes[of.tag];
    if (!slot) slot = std::make_shared<Originals::Original>();
    original = slot;
  }
  // Runs outside the lock, so different originals can be meshed at the same time, while threads
  // that want this one wait for it.
  std::call_once(original->made, [&] { original->mesher.emplace(of.tag); });

  std::unordered_map<PK_TOPOL_t, PK_TOPOL_t> copies;
  if (body.tag != of.tag)
    for (const auto ask : {PK_BODY_ask_faces, PK_BODY_ask_edges}) {
      // Faces and edges are paired by their position in the two lists: {11, 12} and {41, 42} map
      // 11 to 41 and 12 to 42. This relies on the copy listing them in its original's order.
      const std::vector<PK_TOPOL_t> from = AskList(ask, of.tag), to = AskList(ask, body.tag);
      for (std::size_t i = 0; i < from.size() && i < to.size(); ++i) copies.emplace(from[i], to[i]);
    }
  DisplayMesher placed = body.tag == of.tag && body.placement == Transform{}
                             ? *original->mesher
                             : original->mesher->Placed(body.placement, copies);

  const std::lock_guard lock(originals_->mutex);
  // With three placements, the third body to finish erases the slot.
  if (++original->taken == of.placements) originals_->meshes.erase(of.tag);
  return placed;
}

DisplayMesher DisplayMesher::Placed(
    const Transform& placement, const std::unordered_map<PK_TOPOL_t, PK_TOPOL_t>& copies) const {
  const auto copyOf = [&](PK_TOPOL_t tag) {
    // A tag with no pair stays as it is, as all do when the body is the original itself.
    const auto found = copies.find(tag);
    return found == copies.end() ? tag : found->second;
  };
  // The mesh is in millimetres and the placement in metres: an origin at 0.05 moves points by 50.
  // The axes are not scaled.
  const Transform move{placement.x, placement.y, placement.z,
                       placement.origin * kMillimetresPerMetre};
  // A mirror turns each triangle over; its normals, moved, still leave the body.
  const bool mirrors = placement.Determinant() < 0;
  DisplayMesher placed;
  placed.sag_ = sag_;
  for (const PK_FACE_t face : failed_) placed.failed_.push_back(copyOf(face));
  for (const auto& [edge, points] : edges_) {
    std::vector<Vec3>& moved = placed.edges_[copyOf(edge)];
    moved.reserve(points.size());
    for (const Vec3& point : points) moved.push_back(move.Point(point));
  }
  for (const auto& [face, mesh] : faces_) {
    FaceMesh& moved = placed.faces_[copyOf(face)];
    moved.positions.reserve(mesh.positions.size());
    for (const Vec3& position : mesh.positions) moved.positions.push_back(move.Point(position));
    moved.normals.reserve(mesh.normals.size());
    for (const Vec3& normal : mesh.normals) moved.normals.push_back(move.Vector(normal));
    moved.triangles = mesh.triangles;
    // Swapping two corners, (0, 1, 2) to (0, 2, 1), restores the winding that the mirror reversed.
    if (mirrors)
      for (std::size_t t = 0; t + 2 < moved.triangles.size(); t += 3)
        std::swap(moved.triangles[t + 1], moved.triangles[t + 2]);
    moved.edges.reserve(mesh.edges.size());
    for (const PK_EDGE_t edge : mesh.edges) moved.edges.push_back(copyOf(edge));
  }
  return placed;
}

}  // namespace quilmora::writer

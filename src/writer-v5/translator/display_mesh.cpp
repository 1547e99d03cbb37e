// display_mesh.cpp: a kernel body's facets, gathered into the records of a display mesh.
#include "writer-v5/translator/display_mesh.h"

#include <set>

#include "translation/kernel_calls.h"
#include "translation/tree/geometry.h"
#include "writer-v5/cgr/cgr_document.h"

namespace quilmora::writer {
namespace {

using namespace translation;

// Curved faces turn by no more than this between triangles, so that areas stay within 0.2%.
constexpr double kMeshAngle = 0.2;
// No triangle lies further from its face than this many millimetres, or a thousandth of the body's
// size if that is more: finer meshes of large bodies cost much time and show nothing more.
constexpr double kLeastSag = 0.2, kSagPerSize = 1e-3;
// A face whose normals differ by no more than this is flat.
constexpr double kFlatness = 1e-6;

Float3 ToFloats(const Vec3& v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

void Append(std::vector<float>& floats, const Vec3& v) {
  const Float3 f = ToFloats(v);
  floats.insert(floats.end(), f.begin(), f.end());
}

// Round all of the points.
BoundingSphere SphereOf(const Box3& box, std::span<const Vec3> points) {
  if (box.IsEmpty()) return {};
  const Vec3 centre = box.Centre();
  double radius = 0;
  for (const Vec3& point : points) radius = std::max(radius, Distance(point, centre));
  return {static_cast<float>(radius), static_cast<float>(centre.x), static_cast<float>(centre.y),
          static_cast<float>(centre.z)};
}

}  // namespace

DisplayMesher::DisplayMesher(PK_BODY_t body) {
  PK_BOX_t box{};
  const double size =
      PK_TOPOL_find_box(body, &box) == 0
          ? Distance(FromKernel(box.low), FromKernel(box.high)) * kMillimetresPerMetre
          : 0;
  sag_ = std::max(kLeastSag, kSagPerSize * size);
  PK_BODY_facets_t facets{};
  if (PK_BODY_make_facets(body, sag_ / kMillimetresPerMetre, kMeshAngle, &facets) != 0) {
    int count = 0;
    PK_FACE_t* faces = nullptr;
    if (PK_BODY_ask_faces(body, &count, &faces) == 0) failed_ = TakeArray(count, faces);
    return;
  }
  const auto faces = TakeArray(facets.n_faces, facets.faces);
  const auto facePositions = TakeArray(facets.n_faces + 1, facets.face_positions);
  const auto faceTriangles = TakeArray(facets.n_faces + 1, facets.face_triangles);
  const auto positions = TakeArray(facets.n_positions, facets.positions);
  const auto normals = TakeArray(facets.n_positions, facets.normals);
  const auto triangles = TakeArray(3 * facets.n_triangles, facets.triangles);
  const auto edges = TakeArray(facets.n_edges, facets.edges);
  const auto edgePoints = TakeArray(facets.n_edges + 1, facets.edge_points);
  const auto points = TakeArray(facets.n_points, facets.points);
  failed_ = TakeArray(facets.n_failed, facets.failed);

  for (std::size_t e = 0; e < edges.size(); ++e) {
    std::vector<Vec3>& polyline = edges_[edges[e]];
    for (int p = edgePoints[e]; p < edgePoints[e + 1]; ++p)
      polyline.push_back(FromKernel(points[p]) * kMillimetresPerMetre);
  }
  for (std::size_t f = 0; f < faces.size(); ++f) {
    FaceMesh& mesh = faces_[faces[f]];
    const int first = facePositions[f];
    for (int p = first; p < facePositions[f + 1]; ++p) {
      mesh.positions.push_back(FromKernel(positions[p]) * kMillimetresPerMetre);
      mesh.normals.push_back(FromKernel(normals[p]));
    }
    for (int t = 3 * faceTriangles[f]; t < 3 * faceTriangles[f + 1]; ++t)
      mesh.triangles.push_back(triangles[t] - first);
    int count = 0;
    PK_EDGE_t* faceEdges = nullptr;
    if (PK_FACE_ask_edges(faces[f], &count, &faceEdges) == 0)
      mesh.edges = TakeArray(count, faceEdges);
  }
}

std::optional<BodyVisualData> DisplayMesher::MeshOf(
    std::span<const PK_FACE_t> faces, const std::unordered_map<PK_FACE_t, QNRColor>& colours,
    const std::unordered_map<PK_FACE_t, int>& transparency) const {
  BodyVisualData body;
  std::vector<Vec3> all;
  Box3 bodyBox;
  std::set<PK_EDGE_t> edges;
  for (const PK_FACE_t tag : faces) {
    const auto found = faces_.find(tag);
    if (found == faces_.end() || found->second.triangles.empty()) continue;
    const FaceMesh& mesh = found->second;
    const int first = static_cast<int>(body.vertices.size() / 3);
    FaceVisualData face;
    if (const auto colour = colours.find(tag); colour != colours.end()) face.color = colour->second;
    if (const auto clear = transparency.find(tag); clear != transparency.end())
      face.transparency = clear->second;
    Box3 box;
    bool flat = true;
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
      Append(body.vertices, mesh.positions[i]);
      Append(body.normals, mesh.normals[i]);
      box.Add(mesh.positions[i]);
      flat = flat && Distance(mesh.normals[i], mesh.normals.front()) <= kFlatness;
    }
    for (const int index : mesh.triangles) face.triangles.push_back(first + index);
    if (flat) face.planeNormal = ToFloats(mesh.normals.front());
    face.boxCentre = ToFloats(box.Centre());
    face.boxDimension = ToFloats(box.high - box.low);
    face.sphere = SphereOf(box, mesh.positions);
    body.faces.push_back(std::move(face));
    bodyBox.Add(box);
    all.insert(all.end(), mesh.positions.begin(), mesh.positions.end());
    edges.insert(mesh.edges.begin(), mesh.edges.end());
  }
  if (body.faces.empty()) return std::nullopt;
  for (const PK_EDGE_t edge : edges) {
    const auto found = edges_.find(edge);
    if (found == edges_.end() || found->second.size() < 2) continue;
    EdgeVisualData& written = body.edges.emplace_back();
    for (const Vec3& point : found->second) Append(written.coordinates, point);
  }
  body.sphere = SphereOf(bodyBox, all);
  body.sag = static_cast<float>(sag_);
  return body;
}

}  // namespace quilmora::writer

// display_mesh.cpp: a kernel body's facets, gathered into the records of a display mesh.
#include "writer-v5/translator/display_mesh.h"

#include <memory>
#include <numeric>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "common/parallel.h"

#include "translation/kernel_calls.h"
#include "translation/tree/geometry.h"
#include "writer-v5/cgr/cgr_document.h"
#include "writer-v5/translator/copy_mesh.h"

namespace quilmora::writer {
namespace {

using namespace translation;

// Curved faces turn by no more than this between triangles, so that areas stay within 0.2%.
constexpr double kMeshAngle = 0.2;
// No triangle lies further from its face than this many millimetres, or a thousandth of the body's
// size if that is more: finer meshes of large bodies cost much time and show nothing more.
constexpr double kLeastSag = 0.2, kSagPerSize = 1e-3;
// A solid's mesh loses the caps that its chords cut off its curved faces. Where its volume differs
// from the solid's by more than kTooMuchLost, as on a thin curved body, the chord is made finer in
// proportion, so as to lose kLostShare, but to no less than kFinestShare of it, since a curved
// face's triangles grow as the inverse of the chord. Below kTooMuchLost meshing again costs more
// than it mends; above it, faces meshed coarsely whatever the chord can lose as much again. The
// chord that is kept is the body's stored sag. The solid's own volume is the measure; only where
// the kernel cannot give it, or the mesh is not closed, are the caps estimated from the normals,
// which misses what the faces of a thin body lose near the edges where they meet.
constexpr double kTooMuchLost = 0.004, kLostShare = 0.003, kFinestShare = 0.25;
constexpr int kMostRounds = 3;
constexpr double kNearFinest = 2.5;
// A mesh none of whose edges lies off its face by more than this share of a finer chord is bound
// by the angle alone: meshing again at that chord gives the same triangles. The share leaves room
// for a triangle's middle, which may lie a third further off than the middles of its edges.
constexpr double kWithinChord = 0.66;
// A finer round is made only where it is expected to leave no more than this share of the loss, or
// where the mesh loses more than kMostLost, which a display mesh should never lose.
constexpr double kWorthMeshing = 0.5, kMostLost = 0.01;
// A face whose normals differ by no more than this is flat.
constexpr double kFlatness = 1e-6;

Float3 ToFloats(const Vec3& v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

void Append(std::vector<float>& floats, const Vec3& v) {
  const Float3 f = ToFloats(v);
  floats.insert(floats.end(), f.begin(), f.end());
}

// Round all of the points of every span in `parts`.
BoundingSphere SphereOf(const Box3& box, std::span<const std::span<const Vec3>> parts) {
  if (box.IsEmpty()) return {};
  const Vec3 centre = box.Centre();
  double radius = 0;
  for (const std::span<const Vec3> points : parts)
    for (const Vec3& point : points) radius = std::max(radius, Distance(point, centre));
  return {static_cast<float>(radius), static_cast<float>(centre.x), static_cast<float>(centre.y),
          static_cast<float>(centre.z)};
}

// An array that the kernel allocated, kept where it lies: a fine body's facets take hundreds of
// MB, which a copy would write afresh while the kernel's were freed.
template <class T>
class KernelArray {
 public:
  KernelArray(int count, T* array) : items_(array), size_(array ? count : 0) {}

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const T& operator[](std::size_t i) const { return items_[i]; }
  const T* begin() const { return items_.get(); }
  const T* end() const { return items_.get() + size_; }

 private:
  struct Free {
    void operator()(T* array) const { PK_MEMORY_free(array); }
  };
  std::unique_ptr<T[], Free> items_;
  std::size_t size_;
};

// The kernel's facets.
struct Facets {
  KernelArray<PK_FACE_t> faces, failed;
  KernelArray<int> facePositions, faceTriangles, triangles, edgePoints;
  KernelArray<PK_VECTOR_t> positions, normals, points;
  KernelArray<PK_EDGE_t> edges;
};

// A solid's volume, as the kernel measures it.
struct Measured {
  PK_ERROR_code_t error = PK_ERROR_no_errors;
  double volume = 0, area = 0;
};

// With `measured`, the solid is measured while it is meshed.
std::optional<Facets> MakeFacets(PK_BODY_t body, double sag, Measured* measured = nullptr) {
  PK_BODY_facets_t facets{};
  constexpr double kAccuracy = 1;  // The kernel's usual one.
  const double chord = sag / kMillimetresPerMetre;
  if ((measured ? PK_BODY_make_facets_measured(body, chord, kMeshAngle, kAccuracy, &facets,
                                               &measured->error, &measured->volume, &measured->area)
                : PK_BODY_make_facets(body, chord, kMeshAngle, &facets)) != 0)
    return std::nullopt;
  return Facets{{facets.n_faces, facets.faces},
                {facets.n_failed, facets.failed},
                {facets.n_faces + 1, facets.face_positions},
                {facets.n_faces + 1, facets.face_triangles},
                {3 * facets.n_triangles, facets.triangles},
                {facets.n_edges + 1, facets.edge_points},
                {facets.n_positions, facets.positions},
                {facets.n_positions, facets.normals},
                {facets.n_points, facets.points},
                {facets.n_edges, facets.edges}};
}

// What the triangles enclose, and, from the normals at their corners, the volume between them and
// the curved faces, positive where the faces bulge out: an edge from a to b lies about
// (nb - na) . (b - a) / 8 off the face at its middle, and a quadratic cap over a triangle holds a
// third of its area times the sum of its edges' offsets.
struct Caps {
  double volume = 0, caps = 0;
  double deepest = 0;  // The largest of the edges' offsets, either way.
};

// Calls `each` with each triangle's corners, its cap and the largest of its edges' offsets.
template <class Each>
void ForEachCap(const Facets& facets, Each&& each) {
  for (std::size_t t = 0; t + 2 < facets.triangles.size(); t += 3) {
    std::array<Vec3, 3> at, normal;
    for (int k = 0; k < 3; ++k) {
      at[k] = FromKernel(facets.positions[facets.triangles[t + k]]);
      normal[k] = FromKernel(facets.normals[facets.triangles[t + k]]);
    }
    double offsets = 0, deepest = 0;
    for (int k = 0; k < 3; ++k) {
      const double offset = Dot(normal[(k + 1) % 3] - normal[k], at[(k + 1) % 3] - at[k]) / 8;
      offsets += offset;
      deepest = std::max(deepest, std::abs(offset));
    }
    each(at, Length(Cross(at[1] - at[0], at[2] - at[0])) / 2 * offsets / 3, deepest);
  }
}

Caps VolumeAndCaps(const Facets& facets) {
  Caps found;
  ForEachCap(facets, [&](const std::array<Vec3, 3>& at, double cap, double deepest) {
    found.volume += Dot(at[0], Cross(at[1], at[2])) / 6;
    found.caps += cap;
    found.deepest = std::max(found.deepest, deepest);
  });
  return found;
}

// The caps that a mesh at the chord `finer` would be expected to lose: a triangle that lies
// further off its face than that is cut again, and its cap shrinks with the chord; one within it is
// left as the angle bound it.
double CapsAt(const Facets& facets, double finer) {
  double caps = 0;
  ForEachCap(facets, [&](const std::array<Vec3, 3>&, double cap, double deepest) {
    caps += deepest > kWithinChord * finer ? cap * kWithinChord * finer / deepest : cap;
  });
  return caps;
}

}  // namespace

namespace {

std::optional<PK_BOX_t> KernelBoxOf(PK_TOPOL_t bodyOrFace) {
  PK_BOX_t box;
  if (PK_TOPOL_find_box(bodyOrFace, &box)) return std::nullopt;
  return box;
}

std::optional<QNRBox> InMillimetres(const std::optional<PK_BOX_t>& box) {
  if (!box) return std::nullopt;
  return QNRBox{FromKernel(box->low) * kMillimetresPerMetre,
                FromKernel(box->high) * kMillimetresPerMetre};
}

// The length of the box's diagonal in millimetres, or 0 if the kernel cannot find it.
double SizeOf(const std::optional<PK_BOX_t>& box) {
  return box ? Distance(FromKernel(box->low), FromKernel(box->high)) * kMillimetresPerMetre : 0;
}

}  // namespace

std::optional<QNRBox> BoxOf(PK_TOPOL_t bodyOrFace) {
  return InMillimetres(KernelBoxOf(bodyOrFace));
}

std::pair<std::optional<QNRBox>, double> BoxAndSizeOf(PK_TOPOL_t bodyOrFace) {
  const std::optional<PK_BOX_t> box = KernelBoxOf(bodyOrFace);
  return {InMillimetres(box), SizeOf(box)};
}

DisplayMesher::DisplayMesher(PK_BODY_t body) : DisplayMesher(body, SizeOf(KernelBoxOf(body))) {}

DisplayMesher::DisplayMesher(PK_BODY_t body, double size) {
  sag_ = std::max(kLeastSag, kSagPerSize * size);
  PK_BODY_type_t type = 0;
  const bool isSolid = PK_BODY_ask_type(body, &type) == 0 && type == PK_BODY_type_solid;
  Measured solid;
  std::optional<Facets> made = MakeFacets(body, sag_, isSolid ? &solid : nullptr);
  if (!made) {
    int count = 0;
    PK_FACE_t* faces = nullptr;
    if (PK_BODY_ask_faces(body, &count, &faces) == 0) failed_ = TakeArray(count, faces);
    return;
  }
  if (isSolid) {
    const double exact = solid.volume;
    const bool measured = solid.error == PK_ERROR_no_errors && exact > 0;
    // The caps shrink with the chord, but less than in proportion on faces whose triangles are
    // already well within it, so it may take more than one round.
    const double finest = kFinestShare * sag_;
    Caps measure = VolumeAndCaps(*made);
    for (int round = 0; round < kMostRounds && sag_ > finest; ++round) {
      const auto& [volume, caps, deepest] = measure;
      const bool closed = made->failed.empty();
      const double lost = measured && closed ? exact - std::abs(volume) : caps;
      const double whole = measured ? exact : std::abs(volume);
      if (std::abs(lost) <= kTooMuchLost * whole) break;
      const double share = kLostShare * whole / std::abs(lost);
      double finer = std::max(finest, sag_ * share);
      // Near the finest, the finest at once: the caps shrink less than the chord, so a round at a
      // chord within a few times the finest mostly ends in another at the finest, and costs as
      // much.
      if (finer < kNearFinest * finest) finer = finest;
      // As on small screws, whose round faces turn by the angle long before they stray by the
      // chord.
      if (deepest * kMillimetresPerMetre <= kWithinChord * finer) {
        sag_ = finer;
        continue;
      }
      // Only the triangles that lie near the chord are cut again at a finer one; the others stay
      // as the angle bound them. A round is made where it is expected to bring the loss within
      // kTooMuchLost or kMostLost, or to halve it: otherwise it would cost a whole mesh for little,
      // as on thin curved bodies whose faces turn by the angle well within the chord.
      const double after = CapsAt(*made, finer / kMillimetresPerMetre);
      const double expected =
          std::abs(lost) * (caps != 0 ? std::clamp(after / caps, 0.0, 1.0) : finer / sag_);
      // The estimate keeps the triangles that the angle bound, but the mesher's angle on small
      // faces follows the chord too: a mesh that loses more than kMostLost is always made again.
      const bool worth = expected <= kTooMuchLost * whole ||
                         expected <= kWorthMeshing * std::abs(lost) ||
                         std::abs(lost) > kMostLost * whole;
      if (!worth) break;
      std::optional<Facets> again = MakeFacets(body, finer);
      if (!again) break;
      made = std::move(again);
      sag_ = finer;
      measure = VolumeAndCaps(*made);
    }
  }
  const auto& [faces, failed, facePositions, faceTriangles, triangles, edgePoints, positions,
               normals, points, edges] = *made;
  failed_.assign(failed.begin(), failed.end());

  for (std::size_t e = 0; e < edges.size(); ++e) {
    std::vector<Vec3>& polyline = edges_[edges[e]];
    polyline.reserve(polyline.size() + edgePoints[e + 1] - edgePoints[e]);
    for (int p = edgePoints[e]; p < edgePoints[e + 1]; ++p)
      polyline.push_back(FromKernel(points[p]) * kMillimetresPerMetre);
  }
  for (std::size_t f = 0; f < faces.size(); ++f) {
    FaceMesh& mesh = faces_[faces[f]];
    const int first = facePositions[f];
    mesh.positions.reserve(facePositions[f + 1] - first);
    mesh.normals.reserve(facePositions[f + 1] - first);
    mesh.triangles.reserve(3 * (faceTriangles[f + 1] - faceTriangles[f]));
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
  std::vector<std::span<const Vec3>> all;
  Box3 bodyBox;
  std::set<PK_EDGE_t> edges;
  std::size_t nodes = 0;
  for (const PK_FACE_t tag : faces)
    if (const auto found = faces_.find(tag); found != faces_.end())
      nodes += found->second.positions.size();
  body.vertices.reserve(3 * nodes);
  body.normals.reserve(3 * nodes);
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
    face.triangles.reserve(mesh.triangles.size());
    for (const int index : mesh.triangles) face.triangles.push_back(first + index);
    if (flat) face.planeNormal = ToFloats(mesh.normals.front());
    face.boxCentre = ToFloats(box.Centre());
    face.boxDimension = ToFloats(box.high - box.low);
    face.sphere = SphereOf(box, std::array{std::span<const Vec3>(mesh.positions)});
    body.faces.push_back(std::move(face));
    bodyBox.Add(box);
    all.emplace_back(mesh.positions);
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

namespace {

// As many as a batch of shares, so that the next batch's shapes are made while one is meshed.
std::size_t ShapesAhead() { return std::size_t{4} * ParallelWidth(); }

}  // namespace

void KernelShares::Plan(std::span<const CPsBrep* const> bodies) {
  *this = {};
  std::vector<PK_BODY_t> tags;
  for (const CPsBrep* body : bodies) tags.push_back(body->tag);
  // Meshing an original for its copies touches its geometry, so the originals join the groups.
  std::unordered_map<PK_BODY_t, std::size_t> originals;
  for (const CPsBrep* body : bodies)
    if (IsShownByOriginal(*body) && originals.try_emplace(body->original->tag, tags.size()).second)
      tags.push_back(body->original->tag);
  // The shapes in the order that the bodies are taken; a copy shown by its original needs only
  // the original's, once.
  std::unordered_set<PK_BODY_t> needed;
  for (const CPsBrep* body : bodies)
    if (const PK_BODY_t shape = IsShownByOriginal(*body) ? body->original->tag : body->tag;
        needed.insert(shape).second)
      planned_.push_back(shape);
  // The first are made while their writers write their faces.
  PrepareShapes(ShapesAhead());
  std::vector<int> groupOf(tags.size());
  if (bodies.size() < 2 ||
      PK_BODY_group_by_geometry(CountOf(tags), tags.data(), groupOf.data()) != PK_ERROR_no_errors)
    return;
  const std::size_t count = static_cast<std::size_t>(std::ranges::max(groupOf)) + 1;
  if (count < 2) return;
  groups_.resize(count);
  faceCounts_.resize(count);
  inTurn_.assign(count, false);
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    const std::size_t group = static_cast<std::size_t>(groupOf[i]);
    groups_[group].push_back(i);
    faceCounts_[group] += bodies[i]->surfaces.size();
    // A solid that lacks faces is written face by face, and asks for their boxes before its
    // mesh; its group's bodies are left to their writers.
    if (bodies[i]->type == TypeCode::kSolid && !bodies[i]->problemFaces.empty())
      inTurn_[group] = true;
  }
  // So are the bodies that share an original's geometry, since a thread ahead may mesh it for its
  // copies; and copies of originals that share geometry with each other, which would be meshed
  // side by side.
  std::vector<int> originalsIn(count);
  for (const auto& [original, at] : originals) {
    ++originalsIn[groupOf[at]];
    inTurn_[groupOf[at]] = true;
  }
  for (std::size_t i = 0; i < bodies.size(); ++i)
    if (IsShownByOriginal(*bodies[i]) &&
        originalsIn[groupOf[originals.at(bodies[i]->original->tag)]] > 1)
      inTurn_[groupOf[i]] = true;
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    const std::size_t group = static_cast<std::size_t>(groupOf[i]);
    if (!inTurn_[group]) index_.emplace(bodies[i], i);
    groupOf_.push_back(group);
  }
  bodies_.assign(bodies.begin(), bodies.end());
}

void KernelShares::PrepareShapes(std::size_t end) {
  end = std::min(end, planned_.size());
  if (end <= prepared_) return;
  PK_BODY_prepare_facets(static_cast<int>(end - prepared_), planned_.data() + prepared_);
  prepared_ = end;
}

KernelShare* KernelShares::Take(const CPsBrep& body, CopyMeshes& copies) {
  taken_.reset();
  // Those of the next batch are made while this one is meshed.
  PrepareShapes(++turns_ + ShapesAhead());
  const auto place = index_.find(&body);
  if (place == index_.end()) return nullptr;
  const std::size_t i = place->second;
  if (groupOf_[i] >= found_) {
    // Enough groups at once to keep the pool busy while the largest runs, but not so many that
    // all of a large assembly's meshes are held at once.
    const std::size_t first = groupOf_[i];
    const std::size_t batch = std::min(groups_.size() - first, std::size_t{4} * ParallelWidth());
    std::vector<std::size_t> order;
    for (std::size_t g = first; g < first + batch; ++g)
      if (!inTurn_[g]) order.push_back(g);
    // The largest first, so that it is not left to run alone at the end.
    std::ranges::stable_sort(order, std::greater{}, [&](std::size_t g) { return faceCounts_[g]; });
    std::vector<KernelShare> found(bodies_.size());
    ParallelForLong(order.size(), [&](std::size_t k) {
      for (const std::size_t member : groups_[order[k]]) {
        // The mesher's size is that of the box its writer asks for first.
        const std::optional<PK_BOX_t> box = KernelBoxOf(bodies_[member]->tag);
        found[member].box = InMillimetres(box);
        found[member].mesher.emplace(copies.MeshOf(*bodies_[member], SizeOf(box)));
      }
    });
    for (const std::size_t group : order)
      for (const std::size_t member : groups_[group])
        shares_.emplace(member, std::move(found[member]));
    found_ = first + batch;
  }
  const auto share = shares_.find(i);
  if (share == shares_.end()) return nullptr;
  taken_ = std::move(share->second);
  shares_.erase(share);
  return &*taken_;
}

}  // namespace quilmora::writer

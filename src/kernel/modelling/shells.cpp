// shells.cpp: a closed set of faces parts two regions; the sign of its volume tells which is
// inside.
#include "kernel/modelling/shells.h"

#include "kernel/modelling/containment.h"
#include "kernel/modelling/point_index.h"
#include "kernel/modelling/tolerances.h"
#include "kernel/store/error.h"
#include "kernel/topology/measure.h"

namespace quilmora::kernel {
namespace {

// A rough volume is trusted if it exceeds this share of area times size; thin walls fall below.
constexpr double kRoughVolumeShare = 1e-3;

// Counts fins only: an edge with one fin opens the set, while three or more still pass. Faces
// whose loops have no fins, such as a whole sphere, count as closed.
bool IsClosed(FaceSpan faces) {
  for (const Face* face : faces)
    for (const Loop* loop : face->loops)
      for (const Fin* fin : loop->fins)
        if (fin->edge->fins.size() < 2) return false;
  return true;
}

// 1 if the normals point out of what the faces enclose, -1 if into it, 0 if they enclose nothing.
int Outwardness(FaceSpan faces) {
  if (!IsClosed(faces)) return 0;
  Box3 box;
  for (const Edge* edge : EdgesOf(faces)) box.Add(PathOf(edge).Start());
  // Most shells are far from thin: there the volume from the loops' samples, and its error, leave
  // no doubt that the rough volume would be trusted and have the same sign.
  constexpr double kClearMargin = 2;
  const Measures sampled = Measure(faces, Accuracy::kSampled);
  // The worst case within the error bounds: the least volume against the greatest area. With
  // volume 1, area 6, diagonal 1.73 and no errors, the first threshold is 2 * 0.001 * 6 * 1.73,
  // about 0.02, so the sign is settled without the rough measuring.
  const double clear = std::abs(sampled.volume) - sampled.volumeError;
  const double area = sampled.area + sampled.areaError;
  if (clear > kClearMargin * kRoughVolumeShare * area * box.Diagonal() &&
      clear > kClearMargin * 10 * kResolution * area)
    return sampled.volume > 0 ? 1 : -1;

  const Measures rough = Measure(faces, Accuracy::kRough);
  // Two faces back to back, as a sliver sewn to itself, are closed but hold nothing.
  const double least = 10 * kResolution * rough.area;
  // Too thin for the rough volume's sign to count, so VolumeSign decides, with `least` as its
  // limit.
  if (std::abs(rough.volume) < kRoughVolumeShare * rough.area * box.Diagonal())
    return VolumeSign(faces, rough, least);
  // Negated so that a volume that is not a number also gives 0.
  if (!(std::abs(rough.volume) > least)) return 0;
  return rough.volume > 0 ? 1 : -1;
}

// When both sides are the same region, as for an open sheet, one shell takes both sides of each
// face.
void AttachFaces(Store& store, FaceSpan faces, const Region* back, const Region* front) {
  const Shell* frontShell = &AddShell(store, front);
  const Shell* backShell = back == front ? frontShell : &AddShell(store, back);
  for (const Face* face : faces) AttachFace(store, face, backShell, frontShell);
}

// Swaps whole lists, so it fits only where each face in the shell has been turned over.
void SwapSides(Store& store, const Shell* shell) {
  Shell& edited = store.Edit(shell);
  std::swap(edited.backFaces, edited.frontFaces);
}

// The shells on both sides must be told with SwapSides.
void TurnOver(Store& store, const Face* face) {
  ReverseFace(store, face);
  Face& edited = store.Edit(face);
  // The normal now points the other way, so the shell that was behind the face is in front of it.
  std::swap(edited.back, edited.front);
}

// Material in front of any face makes the body general at once, because a solid's normals point
// out of its material. Otherwise material behind all faces gives a solid, behind none a sheet, and
// a mixture a general body.
PK_BODY_type_t TypeOfFaces(const Body* body) {
  bool solid = false, sheet = false;
  for (const Face* face : FacesOf(body)) {
    if (face->front->region->solid) return PK_BODY_type_general;
    (face->back->region->solid ? solid : sheet) = true;
  }
  return !sheet ? PK_BODY_type_solid : solid ? PK_BODY_type_general : PK_BODY_type_sheet;
}

// Two minimum bodies together hold more than one point, so minimum counts as acorn before
// comparing. Sheet with sheet stays sheet; sheet with solid becomes general.
PK_BODY_type_t CombinedType(PK_BODY_type_t a, PK_BODY_type_t b) {
  const auto plural = [](PK_BODY_type_t type) {
    return type == PK_BODY_type_minimum ? PK_BODY_type_t{PK_BODY_type_acorn} : type;
  };
  return plural(a) == plural(b) ? plural(a) : PK_BODY_type_t{PK_BODY_type_general};
}

// What is kept of a tool once its body is deleted: its faces, the points that stand for it in
// containment tests, and the target's solid region around it, null until found.
struct Cavity {
  std::vector<const Face*> faces;
  std::vector<Vec3> outposts;
  const Region* material = nullptr;
};

// A region qualifies only if it holds all outposts of a cavity, and the first that does is kept.
// Each enclosure is built once per region and shared by the cavities.
void FindMaterial(const Body* body, std::span<Cavity> cavities) {
  for (const Region* region : body->regions) {
    if (!region->solid) continue;
    const Enclosure enclosure(FacesAround(region));
    const auto holds = [&enclosure](const Vec3& point) { return enclosure.Holds(point); };
    for (Cavity& cavity : cavities)
      if (!cavity.material && std::ranges::all_of(cavity.outposts, holds)) cavity.material = region;
  }
}

// Looks for outposts of one cavity inside another. Each cavity takes its turn as the container, so
// a tool wholly within another is found when the outer one is tested.
bool AreClearOfEachOther(std::span<const Cavity> cavities) {
  std::vector<Vec3> points;
  std::vector<const Cavity*> owners;
  for (const Cavity& cavity : cavities) {
    points.insert(points.end(), cavity.outposts.begin(), cavity.outposts.end());
    // Fills only the new slots, keeping owners[i] in step with points[i]: with 4 points and then
    // 3, slots 0 to 3 name the first cavity and 4 to 6 the second.
    owners.resize(points.size(), &cavity);
  }
  const PointIndex index(points);
  for (const Cavity& cavity : cavities) {
    Box3 box;
    for (const Vec3& point : cavity.outposts) box.Add(point);
    std::vector<int> intruders = index.Within(box, -kLeastTolerance);
    std::erase_if(intruders, [&](int point) { return owners[point] == &cavity; });
    // The index has narrowed the candidates to foreign points near the box; with none left, the
    // enclosure need not be built.
    if (intruders.empty()) continue;
    const Enclosure enclosure(cavity.faces);
    if (std::ranges::any_of(intruders, [&](int point) { return enclosure.Holds(points[point]); }))
      return false;
  }
  return true;
}

}  // namespace

// Takes only faces that have the region behind them. That is the whole boundary where normals
// point out of the region, as around a solid's material; faces with the region in front are left
// out.
std::vector<const Face*> FacesAround(const Region* region) {
  std::vector<const Face*> faces;
  for (const Shell* shell : region->shells)
    faces.insert(faces.end(), shell->backFaces.begin(), shell->backFaces.end());
  return faces;
}

void BuildShells(Store& store, const Body* body, FaceSpan faces, Filling filling) {
  ClearShells(store, body);
  const std::vector<std::vector<const Face*>> sets = ConnectedFaces(faces);
  std::vector<int> outwardness;
  for (const std::vector<const Face*>& set : sets) outwardness.push_back(Outwardness(set));
  // One set that encloses nothing keeps the whole body from being solid, so all sets are judged
  // before a region is made: {1, -1} can be solid, {1, 0} gives a sheet.
  const bool solid = filling == Filling::kSolidIfClosed && std::ranges::count(outwardness, 0) == 0;

  const Region* outside = body->regions.front();
  for (std::size_t i = 0; i < sets.size(); ++i) {
    // A set that encloses nothing has the outside on both sides; a closed one gets its own region,
    // which is void in a sheet.
    const Region* inside = outwardness[i] == 0 ? outside : &AddRegion(store, body, solid);
    // Material must lie behind the faces. They are in no shell yet, so no shell lists need
    // swapping.
    if (solid && outwardness[i] < 0)
      for (const Face* face : sets[i]) ReverseFace(store, face);
    // A sheet keeps its normals, so with outwardness -1 the outside goes behind the faces and the
    // enclosed void in front.
    if (solid || outwardness[i] > 0) {
      AttachFaces(store, sets[i], inside, outside);
    } else {
      AttachFaces(store, sets[i], outside, inside);
    }
  }
  store.Edit(body).type = solid ? PK_BODY_type_solid : PK_BODY_type_sheet;
}

void ReverseSheet(Store& store, const Body* body) {
  Require(body->type == PK_BODY_type_sheet, PK_ERROR_wrong_entity, "the body is not a sheet");
  for (const Face* face : FacesOf(body)) TurnOver(store, face);
  for (const Shell* shell : ShellsOf(body)) SwapSides(store, shell);
}

void SetBodyType(Store& store, const Body* body, PK_BODY_type_t type) {
  if (body->type == type) return;
  if (body->type == PK_BODY_type_solid && type == PK_BODY_type_sheet) {
    // The faces and shells already part the same regions, so only the flags change.
    for (const Region* region : body->regions) store.Edit(region).solid = false;
    store.Edit(body).type = type;
    return;
  }
  Require(body->type == PK_BODY_type_sheet && type == PK_BODY_type_solid, PK_ERROR_bad_value,
          "only solids and sheets can change their type");
  // Rebuilding may reverse faces that point inward; a set that is not closed leaves the type at
  // sheet, which the next check catches.
  BuildShells(store, body, FacesOf(body), Filling::kSolidIfClosed);
  Require(body->type == type, PK_ERROR_bad_topology, "the sheet is not closed");
}

void FillRegion(Store& store, const Region* region) {
  const Body* body = region->body;
  Require(region != body->regions.front(), PK_ERROR_bad_value, "the region is infinite");
  for (const Shell* shell : region->shells) {
    if (shell->frontFaces.empty()) continue;
    const Shell* opposite = shell->frontFaces.front()->back;
    // Turning these faces would put the neighbouring solid in front of them instead, so they stay.
    // If the shell is its own opposite, the region lies on both sides and turning gains nothing.
    if (opposite->region->solid || opposite == shell) continue;
    for (const Face* face : shell->frontFaces) TurnOver(store, face);
    // Both shells' lists follow the turned faces, but only after the loop, which runs over one of
    // those lists.
    SwapSides(store, shell);
    SwapSides(store, opposite);
  }
  // Must precede TypeOfFaces, which reads the flag.
  store.Edit(region).solid = true;
  store.Edit(body).type = TypeOfFaces(body);
}

void CombineBodies(Store& store, const Region* region, const Body* body) {
  const Body* target = region->body;
  Require(target != body && !region->solid && target->partition == body->partition,
          PK_ERROR_bad_value, "the region must be a void of another body of the partition");
  const Region* outside = body->regions.front();
  // The two outsides become one void, so these shells move into `region`, while the inner regions
  // below move whole with their shells.
  for (const Shell* shell : outside->shells) {
    store.Edit(shell).region = region;
    store.Append<&Region::shells>(region, shell);
  }
  for (const Region* inner : std::span(body->regions).subspan(1)) {
    store.Edit(inner).body = target;
    store.Append<&Body::regions>(target, inner);
  }
  if (const PK_BODY_type_t type = CombinedType(target->type, body->type); type != target->type)
    store.Edit(target).type = type;
  // Erased last, since the loops and the combined type still read them.
  store.Erase(outside);
  store.Erase(body);
}

void SubtractInnerSolids(Store& store, const Body* target, std::span<const Body* const> tools) {
  const auto isSolid = [](const Body* body) { return body->type == PK_BODY_type_solid; };
  Require(isSolid(target) && std::ranges::all_of(tools, isSolid), PK_ERROR_not_implemented,
          "only solids can be subtracted");
  std::vector<Cavity> cavities;
  for (const Body* tool : tools) {
    // `alive` also refuses a tool listed twice, since its first turn deleted it.
    Require(tool != target && tool->alive && tool->partition == target->partition,
            PK_ERROR_bad_value, "the tools must be other bodies of the target's partition");
    // Two regions are the outside and one piece of material.
    Require(tool->regions.size() == 2, PK_ERROR_not_implemented, "a tool has lumps or cavities");
    const std::vector<const Face*> faces = FacesOf(tool);
    cavities.push_back({faces, Outposts(faces)});
    // Detaches the faces from the tool before it is deleted; they are reused as the cavity's
    // walls.
    ClearShells(store, tool);
    DeleteBody(store, tool);
  }
  FindMaterial(target, cavities);
  Require(AreClearOfEachOther(cavities), PK_ERROR_not_implemented, "the tools overlap");
  for (const Cavity& cavity : cavities) {
    Require(cavity.material != nullptr, PK_ERROR_not_implemented,
            "a tool is not inside the target");
    // The normals pointed out of the tool, into the target's material. Reversed, they point into
    // the new void, with the material behind them as in the rest of the solid.
    for (const Face* face : cavity.faces) ReverseFace(store, face);
    AttachFaces(store, cavity.faces, cavity.material, &AddRegion(store, target, false));
  }
}

}  // namespace quilmora::kernel

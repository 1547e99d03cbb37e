// rep_names.cpp: the feature names, owning features and persistent ids behind a part's reps.
#include "model-v5/cgr/rep_names.h"

#include "model-v5/documents/feature_names.h"
#include "model-v5/documents/part_data.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/entities/face.h"
#include "model-v5/entities/group.h"
#include "model-v5/naming/brep_block.h"

namespace quilmora::v5 {
namespace {

using enum RepLookupStatus;

// Names exist only for the display mesh of a part; a .cgr file read as a part has none.
bool IsPartMesh(const CC5PartInside* part) {
  return part != nullptr && part->GetDocumentType() == DocumentType::kPart;
}

// An absent name becomes the default result, kNone without a value, so a kDone made here carries a
// name. A name that is present but empty still counts as kDone.
RepLookup<std::string> Named(std::optional<std::string> name) {
  return name ? RepLookup<std::string>{kDone, std::move(name)} : RepLookup<std::string>{};
}

// The id is resolved through the part's naming first, and the object found only decides which
// source gives the name. A part without naming, or an id that leads to no object, answers kNone.
RepLookup<std::string> FindRepName(const CC5Rep& rep, CC5PartInside& part) {
  const CC5MfBrpBlock* naming = part.GetBrepBlock();
  const CC5SpecObject* object = naming != nullptr ? naming->ResolveGeometryId(rep.id) : nullptr;
  if (object == nullptr) return {};
  // A body or a set goes by its own name; a feature as the tree names it.
  if (object->IsBody()) {
    const CC5PartData* data = part.GetPartData();
    return data != nullptr ? Named(data->GetOwnerDisplayName(*object)) : RepLookup<std::string>{};
  }
  // This asks by the rep's id, not by the object resolved above. Only a wire rep sets
  // isSolidGroup.
  return Named(part.GetServices().GetFeatureName(
      rep.id, {.isSolidGroup = rep.kind == RepKind::kWire, .useSketchName = true}));
}

// Unlike FindRepName, this looks the id up in the feature tree itself and does not go through the
// naming block.
RepLookup<std::string> FindElementName(const CC5Rep& collection, CC5PartInside& part) {
  const CC5SpecBlock* tree = part.GetFeatureTree();
  const CC5SpecObject* element = tree != nullptr ? tree->FindEntryById(collection.id) : nullptr;
  if (element == nullptr) return {};
  return Named(
      GetElementName(*element, {.keepPlain = true}, part.GetSpecBlock(ContainerKind::kDocLink)));
}

}  // namespace

RepLookup<std::string> GetRepName(const CC5Rep& rep, CC5PartInside* part) {
  return GetRepName(rep, part, FindRepName);
}

RepLookup<std::string> GetRepName(const CC5Rep& rep, CC5PartInside* part,
                                  const RepNameLookup& lookup) {
  // The part is checked before the id, so id 0 in a .cgr file answers kNotInPart, not kNoId. The
  // check also guards the dereference below, because `lookup` takes the part by reference.
  if (!IsPartMesh(part)) return {kNotInPart};
  if (rep.id == 0) return {kNoId};
  return GuardedRepLookup<std::string>([&] { return lookup(rep, *part); });
}

RepLookup<std::string> GetRepElementName(const CC5Rep& collection, CC5PartInside* part) {
  return GetRepElementName(collection, part, FindElementName);
}

RepLookup<std::string> GetRepElementName(const CC5Rep& collection, CC5PartInside* part,
                                         const RepNameLookup& lookup) {
  if (!IsPartMesh(part)) return {kNotInPart};
  // An id of 0 answers kNone here, where GetRepName answers kNoId.
  if (part->GetPartData() == nullptr || collection.id == 0) return {};
  return GuardedRepLookup<std::string>([&] { return lookup(collection, *part); });
}

// A present value is no proof of success: outside a part the answer is kNone with the value 0, so
// callers must test for kDone. A missing group gives kNoId, and a group without an owning feature
// gives kNone. No guard surrounds the calls, so an exception reaches the caller.
RepLookup<int> GetRepEntityValue(const CC5Rep& rep, CC5PartInside* part) {
  if (!IsPartMesh(part)) return {kNone, 0};
  CC5PartData* data = part->GetPartData();
  CC5Group* group = data != nullptr ? data->FindGroup(rep.id) : nullptr;
  if (group == nullptr) return {kNoId};
  const std::optional<int> feature = group->GetOwningFeatureId();
  return feature ? RepLookup<int>{kDone, feature} : RepLookup<int>{};
}

RepLookup<CC5PersistentID> GetFaceEntityValue(const CC5FaceTess& face, CC5PartInside* part) {
  if (!IsPartMesh(part)) return {};
  CC5PartData* data = part->GetPartData();
  CC5Face* found = data != nullptr ? data->FindFace(face.id) : nullptr;
  if (found == nullptr) return {};
  // `data` cannot be null here, since a face was found through it.
  std::optional<CC5PersistentID> id = data->GetPersistentId(*found);
  return id ? RepLookup<CC5PersistentID>{kDone, std::move(id)} : RepLookup<CC5PersistentID>{};
}

std::optional<Float3> CreateEdgePoint(const CC5Rep& rep, const CC5EdgeTess& edge, int index) {
  // Only a surfacic rep's vertices are points of its edges, but an edge's own points are its.
  if ((rep.kind != RepKind::kSurfacic && !edge.ownPoints) || index < 0 ||
      static_cast<std::size_t>(index) >= edge.vertices.size())
    return std::nullopt;
  // The index goes through two tables. With edge vertices {5, 9, 4}, index 2 gives vertex 4, which
  // exists only if the body has at least five vertices.
  const std::uint32_t vertex = edge.vertices[static_cast<std::size_t>(index)];
  const std::vector<Float3>& vertices = rep.body.vertices;
  return vertex < vertices.size() ? std::optional(vertices[vertex]) : std::nullopt;
}

}  // namespace quilmora::v5

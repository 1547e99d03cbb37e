// part_services.cpp: the names, owners and shown state of entities.
#include "model-v5/documents/part_services.h"

#include <charconv>

#include "model-v5/documents/feature_names.h"
#include "model-v5/documents/part_data.h"
#include "model-v5/documents/part_document.h"

namespace quilmora::v5 {
namespace {

using Object = const CC5SpecObject*;
using Name = std::optional<std::string>;

// Goes by the catalog that the feature comes from, not by its type; OwnerOfSolid climbs to a body
// only for features of these catalogs.
bool MakesSolids(const CC5SpecObject& feature) {
  using namespace catalog;
  constexpr int kFamilies[] = {kPartDesign, kAssemblyFeature, kSheetMetalFeature, kBore,
                               kSheetMetal, kHybridShape,     kSheetMetalDesign};
  return std::ranges::count(kFamilies, feature.GetCatalogIndex()) != 0;
}

// The tree's body of a solid, or the feature itself for a volume in a set.
Object OwnerOfSolid(const CC5SpecObject& result) {
  // A result with no parent owns itself. So does one outside the mechanical and sheet metal
  // catalogs, unless its parent is a solid body.
  const Object parent = result.GetParent();
  if (parent == nullptr || !(result.IsInCatalog(catalog::kMechanical) ||
                             result.IsInCatalog(catalog::kSheetMetal) || parent->IsSolidBody()))
    return &result;
  // The parent is the answer, with no climb, when it comes from none of the solid-making catalogs,
  // or when it is a part design feature directly inside an open body.
  const Object holder = parent->GetParent();
  if (!MakesSolids(*parent) || (parent->IsInCatalog(catalog::kPartDesign) && holder != nullptr &&
                                holder->IsOfType(spec_type::kOpenBody)))
    return parent;
  // Starts at the parent, so a parent that is itself a solid body is the answer. When no solid
  // body lies above, the parent stands in for it.
  for (Object body = parent; body != nullptr; body = body->GetParent())
    if (body->IsSolidBody()) return body;
  return parent;
}

// Finds the sketch element that carries the report number; the first match in list order wins. For
// projected and intersected sets the number may sit on an imported geometry inside, and then the
// set is returned, not the geometry.
Object FindReported(const CC5SpecObject& sketch, int number) {
  for (const Object element : sketch.GetFeatureList()) {
    if (element->IsAnyOf({spec_type::kProjectedGeomSet, spec_type::kIntersectedGeomSet}))
      for (const Object mark : element->GetFeatureList())
        if (mark->IsOfType(spec_type::kImportedGeometry) &&
            mark->GetIntAttribute("ReportName") == number)
          return element;
    if (element->GetIntAttribute("ReportName") == number) return element;
  }
  return nullptr;
}

}  // namespace

// The data pointer is copied once here, so the part must have its data before its services are
// made; otherwise they keep answering as if there were no feature tree.
PartServices::PartServices(CC5PartInside& part)
    : part_(part), data_(part.GetPartData()), history_(part) {}

Object PartServices::FindFeature(int bodyId) const {
  // Without a feature tree this is null, as for an unknown id, so callers that treat both cases
  // alike need no check of their own.
  return data_ != nullptr ? data_->GetGeometry().FindFeature(bodyId) : nullptr;
}

Object PartServices::FindProducer(CC5Entity& entity) const {
  return FindFeature(entity.GetTopOwner().GetNamingId());
}

Name PartServices::GetFeatureName(int bodyId, FeatureNameOptions options) {
  const Object feature = FindFeature(bodyId);
  if (feature == nullptr) return std::nullopt;
  return v5::GetFeatureName(*feature,
                            {options.isSolidGroup, options.useSketchName,
                             options.useSolidFeature ? NameMode::kFeature : NameMode::kOwner});
}

Name PartServices::GetOwnerDisplayName(int bodyId) {
  const Object feature = FindFeature(bodyId);
  return feature != nullptr ? data_->GetOwnerDisplayName(*feature) : std::nullopt;
}

// Climbs from the point's record to the records that use it until the naming knows one, then takes
// the sketch element from that node. The group must come from a sketch, else the answer is null.
Object PartServices::FindSketchElement(CC5Entity& point) const {
  constexpr std::size_t kNumberAt = 4;
  constexpr int kMaxLinks = 8;
  const Object sketch = FindProducer(point);
  if (sketch == nullptr || !v5::IsSketch(*sketch)) return nullptr;

  const C5GeomContext& geometry = part_.GetContext();
  const CC5MfBrpNode* node = nullptr;
  // Follows only the first user at each step. The limit of eight records ends the search even if
  // the users form a loop.
  for (int record = point.GetRecord(), step = 0; node == nullptr && step < kMaxLinks; ++step) {
    // Reached when the point has no record, or when the record of the last step had no users.
    if (record == kNoValue) return nullptr;
    node = part_.GetBrepBlock()->FindNodeByFirstRef(geometry.GetId(record));
    // The naming knows the vertex, which uses the point.
    const std::span<const int> users = geometry.GetUsers(record);
    record = users.empty() ? kNoValue : users.front();
  }
  if (node == nullptr) return nullptr;
  // A node without a text of values names its element through its first child instead.
  if (node->values.empty()) {
    const CC5MfBrpNode* first = node->children.empty() ? nullptr : node->children.front();
    return first != nullptr ? first->GetSpecObject() : nullptr;
  }
  // The number starts at the fifth character, so "abcd12" gives 12. The start is held within the
  // text when it is shorter, and number stays 0 when no digits follow.
  int number = 0;
  const std::string& text = node->values;
  std::from_chars(text.data() + std::min(kNumberAt, text.size()), text.data() + text.size(),
                  number);
  return FindReported(*sketch, number);
}

Name PartServices::GetSketchElementName(CC5Entity& point) {
  const Object element = FindSketchElement(point);
  if (element == nullptr) return std::nullopt;
  return GetElementName(*element, {.keepPlain = true}, part_.GetSpecBlock(ContainerKind::kDocLink));
}

std::optional<int> PartServices::GetOwningFeatureId(CC5Entity& entity) {
  // 0 says that there is no feature tree, while an empty result says that the tree does not know
  // the id.
  if (data_ == nullptr) return 0;
  const Object feature = FindFeature(entity.GetId());
  if (feature == nullptr) return std::nullopt;
  return (entity.GetTypeCode() == entity_type::kSolidGroup ? OwnerOfSolid(*feature) : feature)
      ->GetId();
}

// Without a feature tree the caller's isSeeBody is the whole answer. Otherwise the lists are asked
// first, and the feature's own state only where they cannot be relied on.
bool PartServices::IsGroupShown(const CC5Entity& group, bool isSeeBody) {
  if (data_ == nullptr) return isSeeBody;
  PartVisibility& visibility = data_->GetVisibility();
  const int id = group.GetId();
  const Object feature = FindFeature(id);
  // Where the tree is damaged, the file's own list of shown bodies is all that is known.
  if (feature != nullptr && feature->IsPartlyRead()) return isSeeBody;
  if (isSeeBody || visibility.IsShownInFourthList(id)) {
    // Where the tree's traits say that hidden solids are listed too, being listed does not prove a
    // solid group shown, so its feature decides. A group without a feature keeps the answer of the
    // list.
    const bool doubtful = part_.GetFeatureTree()->Traits().listsHiddenSolids &&
                          group.GetTypeCode() == entity_type::kSolidGroup;
    return !doubtful || feature == nullptr || visibility.IsShownSpec(*feature);
  }
  if (feature == nullptr) return false;
  // Axes are never listed.
  if (feature->IsAnyOf({spec_type::kGsmAxisLine, spec_type::kGsmAxisExplicit}))
    return visibility.IsShownSpec(*feature);
  return part_.GetContext().IsInShowList(id);
}

int PartServices::GetActivity(int bodyId) {
  // -1 means no feature tree. An id without a feature counts as active and gives 1.
  if (data_ == nullptr) return -1;
  const Object feature = FindFeature(bodyId);
  return feature == nullptr || data_->GetVisibility().IsFeatureActive(*feature);
}

int PartServices::GetGroupVisibility(int bodyId) {
  const Object feature = FindFeature(bodyId);
  return feature != nullptr && data_->GetVisibility().GetGroupVisibility(*feature);
}

bool PartServices::IsSketch(int bodyId) {
  const Object feature = FindFeature(bodyId);
  return feature != nullptr && v5::IsSketch(*feature);
}

int PartServices::IsSketchReferenced(int bodyId) {
  // IsSketch is true only when the data and the feature exist, so both can be used here without a
  // null check.
  return IsSketch(bodyId) ? data_->IsSketchUsed(*FindFeature(bodyId)) : -1;
}

DocumentServices::FeatureKind PartServices::GetFeatureKind(int bodyId) {
  const Object feature = FindFeature(bodyId);
  if (feature == nullptr) return FeatureKind::kOther;
  if (feature->IsInCatalog(catalog::kAxisSystem)) return FeatureKind::kAxisSystem;
  if (feature->IsOfType(spec_type::kGsmAxisLine)) return FeatureKind::kAxisLine;
  return feature->IsOfType(spec_type::kGsmAxisExplicit) ? FeatureKind::kExplicitAxis
                                                        : FeatureKind::kOther;
}

}  // namespace quilmora::v5

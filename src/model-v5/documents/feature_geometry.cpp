// feature_geometry.cpp: matches the scopes of a feature against the body records.
#include "model-v5/documents/feature_geometry.h"

#include "model-v5/entities/group.h"
#include "model-v5/records/geom_context.h"
#include "model-v5/records/topology_records.h"

namespace quilmora::v5 {

// Goes from a feature to its body records by way of the scopes that the naming block holds for it,
// and from a body id back to its feature. The first id of a scope is looked up in the geometry,
// and the queries then judge the record found. Without a naming block the scopes are empty, so
// those queries find nothing.
const CC5SpecObject* FeatureGeometry::FindFeature(int bodyId) const {
  return naming_ != nullptr ? naming_->ResolveGeometryId(bodyId) : nullptr;
}

CC5MfBrpBlock::Scopes FeatureGeometry::GetScopes(const CC5SpecObject& feature) const {
  return naming_ != nullptr ? naming_->GetScopesOf(feature.GetId()) : CC5MfBrpBlock::Scopes();
}

int FeatureGeometry::FindBodyRecord(int bodyId) const {
  const int record = geometry_.FindRecord(static_cast<std::uint32_t>(bodyId));
  // Id 0 stands for no body, and a record of another type under the same id does not count.
  return bodyId != 0 && geometry_.GetType(record) == record_type::kBody ? record : kNoValue;
}

int FeatureGeometry::FindSolidRecord(const CC5MfBrpScope& scope) const {
  const int record = FindBodyRecord(scope.FirstId());
  return C5GeomGetTopRecordKind(geometry_, record) == entity_type::kSolidGroup ? record : kNoValue;
}

int FeatureGeometry::FindScopeIdInGeometry(const CC5SpecObject& feature) const {
  int id = 0;
  for (const CC5MfBrpScope* scope : GetScopes(feature)) {
    // An id of 0 keeps the one before it. With first ids 7, 0 and 9, the result is 7 if 7 has a
    // body record, and otherwise 9, whether or not 9 has one.
    if (scope->FirstId() != 0) id = scope->FirstId();
    if (FindBodyRecord(id) != kNoValue) break;
  }
  return id;
}

int FeatureGeometry::GetGroupKind(const CC5SpecObject& feature) const {
  return C5GeomGetTopRecordKind(geometry_, FindBodyRecord(FindScopeIdInGeometry(feature)));
}

bool FeatureGeometry::HasSolidResult(const CC5SpecObject& feature) const {
  return std::ranges::any_of(GetScopes(feature), [this](const CC5MfBrpScope* scope) {
    return geometry_.GetType(geometry_.GetLink(FindBodyRecord(scope->FirstId()), 0)) ==
           record_type::kLump;
  });
}

bool FeatureGeometry::HasFlaggedSolidScope(const CC5SpecObject& feature) const {
  return std::ranges::any_of(GetScopes(feature), [this](const CC5MfBrpScope* scope) {
    const auto* body = geometry_.Get<BodyRecord>(FindSolidRecord(*scope));
    return body != nullptr && !body->boxes.empty();
  });
}

bool FeatureGeometry::HaveSameSolids(const CC5SpecObject& a, const CC5SpecObject& b) const {
  // Keeps front() below from being called on an empty list.
  if (!HasScope(a) || !HasScope(b)) return false;
  const std::span<const int> solids = geometry_.GetLinks(FindSolidRecord(*GetScopes(a).front()));
  const std::span<const int> others = geometry_.GetLinks(FindSolidRecord(*GetScopes(b).front()));
  // The order of the links is free, so 4, 9 matches 9, 4. Two empty lists do not count as the same
  // solids.
  return !solids.empty() && std::ranges::is_permutation(solids, others);
}

}  // namespace quilmora::v5

// part_context.cpp: the part data as the feature readers see it.
#include "model-v5/features/part_context.h"

#include <unordered_set>

#include "model-v5/container/dispatch.h"
#include "model-v5/documents/part_data.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/entities/face.h"
#include "model-v5/naming/brep_block.h"
#include "model-v5/records/geom_context.h"
#include "model-v5/records/record_kinds.h"

namespace quilmora::v5 {

// Gives the feature readers of a part one context through which they reach its naming, part data
// and entities. The constructor takes pointers from the part, puts an adapter in front of the
// entity lookups, and builds three callbacks that answer for a feature or a face id. The first
// callback picks a feature's scope and treats the scope's first id as a body record, whose shells
// are then walked for faces. The callbacks hold plain pointers, so the part and this context must
// both outlive their use.
const CC5MfBrpScope* SelectLatestScope(std::span<const CC5MfBrpScope* const> scopes) {
  if (scopes.size() == 1) return scopes.front();
  const CC5MfBrpScope* latest = nullptr;
  std::uint32_t best = 0;
  for (const CC5MfBrpScope* scope : scopes) {
    // The cast ranks a negative id above the positive ones: of 5, -1 and 7, the -1 wins as
    // 4294967295. A null entry counts as 0 and loses to the strict comparison.
    const auto first = scope != nullptr ? static_cast<std::uint32_t>(scope->FirstId()) : 0u;
    if (first > best) best = first, latest = scope;
  }
  return latest;
}

std::vector<int> CollectBodyFaces(const C5GeomContext& geometry, int bodyId,
                                  const std::function<bool(int id)>& isFace) {
  std::vector<int> faces;
  const int body = geometry.FindRecord(static_cast<std::uint32_t>(bodyId));
  if (body < 0 || geometry.GetType(body) != record_type::kBody) return faces;
  std::unordered_set<int> seen;
  const auto addShell = [&](int shell) {
    for (const int child : geometry.GetLinks(shell)) {
      const int id = geometry.GetId(child);
      // The face test comes first, so ids of other children never enter the set. A face that two
      // shells share keeps the place where it is first met.
      if (isFace(id) && seen.insert(id).second) faces.push_back(id);
    }
  };
  // A shell hangs either straight from the body or under a lump and its volumes. Both paths are
  // followed in link order, which fixes the order of the result.
  for (const int child : geometry.GetLinks(body)) {
    if (geometry.GetType(child) == record_type::kShell) addShell(child);
    if (geometry.GetType(child) != record_type::kLump) continue;
    for (const int volume : geometry.GetLinks(child)) {
      if (geometry.GetType(volume) != record_type::kVolume) continue;
      for (const int shell : geometry.GetLinks(volume))
        if (geometry.GetType(shell) == record_type::kShell) addShell(shell);
    }
  }
  return faces;
}

// Passes each lookup on to the part or its data and holds only references, so it must not outlive
// them.
class PartFeatureContext::Entities final : public FeatureEntities {
 public:
  Entities(CC5PartInside& part, CC5PartData& data) : part_(part), data_(data) {}

  const C5GeomContext& GetGeometry() const override { return part_.GetContext(); }
  CC5Group* FindGroup(int bodyId) override { return data_.FindGroup(bodyId); }
  CC5Face* FindFace(int id) override { return data_.FindFace(id); }
  CC5CurveSegment* FindEdge(int id) override { return data_.FindEdge(id); }
  CC5CurveSegment* FindSegment(int id) override { return data_.FindSegment(id); }
  CC5Entity* FindPoint(int id) override { return data_.FindPoint(id); }
  int FindScopeIdInGeometry(const CC5SpecObject& feature) const override {
    return data_.GetGeometry().FindScopeIdInGeometry(feature);
  }

 private:
  CC5PartInside& part_;
  CC5PartData& data_;
};

PartFeatureContext::PartFeatureContext(CC5PartInside& part) {
  context_.partData = part.GetPartData();
  context_.naming = part.GetBrepBlock();
  context_.technoResults = part.GetSpecBlock(ContainerKind::kTechnoResult);
  if (context_.partData != nullptr) {
    // The adapter must exist before the callbacks below, which copy its address. Without part data
    // there is no adapter, and the callbacks stay unassigned even when the part has naming.
    entities_ = std::make_unique<Entities>(part, *context_.partData);
    context_.entities = entities_.get();
  }
  if (context_.naming != nullptr && context_.entities != nullptr) {
    context_.scopeFaces = [naming = context_.naming,
                           entities = context_.entities](const CC5SpecObject& feature) {
      const CC5MfBrpScope* scope = SelectLatestScope(naming->GetScopesOf(feature.GetId()));
      if (scope == nullptr) return std::vector<int>();
      return CollectBodyFaces(entities->GetGeometry(), scope->FirstId(),
                              [entities](int id) { return entities->FindFace(id) != nullptr; });
    };
    // The faces that the feature's own first scope names, each once, in the naming's order.
    context_.namedFaces = [naming = context_.naming,
                           entities = context_.entities](const CC5SpecObject& feature) {
      std::vector<int> faces;
      const CC5MfBrpBlock::Scopes scopes = naming->GetScopesOf(feature.GetId());
      if (scopes.empty() || scopes.front() == nullptr) return faces;
      std::unordered_set<int> seen;
      for (const CC5MfBrpNode* node : scopes.front()->nodes) {
        const int id = node != nullptr ? node->GetFirstId() : 0;
        if (id != 0 && entities->FindFace(id) != nullptr && seen.insert(id).second)
          faces.push_back(id);
      }
      return faces;
    };
    context_.brepName = [data = context_.partData, entities = context_.entities](int faceId) {
      CC5Face* face = entities->FindFace(faceId);
      return face != nullptr ? data->GetBrepName(*face) : std::string();
    };
  }
}

// Defaulted here because the unique_ptr can delete Entities only where that class is complete, and
// the header merely declares it.
PartFeatureContext::~PartFeatureContext() = default;

}  // namespace quilmora::v5

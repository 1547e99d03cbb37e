// brep_block.cpp: look-ups in the B-rep naming, and the tracing of a cell back to its feature.
#include "model-v5/naming/brep_block.h"

#include <utility>

#include "common/lookup.h"

namespace quilmora::v5 {
namespace {

using Object = const CC5SpecObject*;
using ScopeIndex = std::unordered_map<int, std::vector<const CC5MfBrpScope*>>;

// An id without scopes gives an empty span. Otherwise the span views the vector inside the index,
// so it holds only while that entry is neither changed nor removed.
CC5MfBrpBlock::Scopes FindScopes(const ScopeIndex& index, int id) {
  const std::vector<const CC5MfBrpScope*>* scopes = FindValue(index, id);
  return scopes != nullptr ? CC5MfBrpBlock::Scopes(*scopes) : CC5MfBrpBlock::Scopes();
}

}  // namespace

int CC5MfBrpNode::GetSpecNode() const { return scope != nullptr ? scope->specId : -1; }

Object CC5MfBrpNode::GetSpecObject() const { return scope != nullptr ? scope->object : nullptr; }

// Fills the maps on the first look-up, even through a const scope. Nodes added after that would
// not be found, so the list has to be complete by then.
void CC5MfBrpScope::IndexNodes() const {
  if (!byFirstId_.empty()) return;
  for (const CC5MfBrpNode* node : nodes) {
    if (node == nullptr) continue;
    // Of two nodes that start with one id, the later one stands.
    byFirstId_.insert_or_assign(node->GetFirstId(), node);
    // emplace keeps the entry already there, so the first node with an id stands, the opposite of
    // the map above. If nodes A and then B both list 7 first, byFirstId_ gives B and byAnyId_
    // gives A.
    for (const int id : node->refIds) byAnyId_.emplace(id, node);
  }
}

const CC5MfBrpNode* CC5MfBrpScope::FindNodeByFirstId(int id) const {
  IndexNodes();
  return Lookup(byFirstId_, id);
}

const CC5MfBrpNode* CC5MfBrpScope::FindNodeContaining(int id) const {
  IndexNodes();
  return Lookup(byAnyId_, id);
}

CC5MfBrpBlock::Scopes CC5MfBrpBlock::GetScopesOf(int specId) const {
  return FindScopes(scopesBySpecId_, specId);
}

CC5MfBrpBlock::Scopes CC5MfBrpBlock::GetBrepScopes(int brepId) const {
  return FindScopes(scopesByBrepId_, brepId);
}

const CC5MfBrpScope* CC5MfBrpBlock::FindFirstScope(int brepId) const {
  const Scopes scopes = GetBrepScopes(brepId);
  return scopes.empty() ? nullptr : scopes.front();
}

const CC5MfBrpScope* CC5MfBrpBlock::FindScopeByKey(int key) const {
  return Lookup(scopeByKey_, key);
}

const CC5MfBrpNode* CC5MfBrpBlock::FindNode(int id) const { return Lookup(nodeById_, id); }

const CC5MfBrpNode* CC5MfBrpBlock::FindNodeByFirstRef(int id) const {
  return Lookup(nodeByFirstRef_, id);
}

// Passes over scopes whose feature is unknown, unlike FindFaceFeature, which considers the first
// scope alone.
Object CC5MfBrpBlock::ResolveGeometryId(int brepId) const {
  for (const CC5MfBrpScope* scope : GetBrepScopes(brepId))
    if (scope->object != nullptr) return scope->object;
  return nullptr;
}

void CC5MfBrpBlock::LinkFeatures() {
  // The flag is set before the work, so the lists are built once however many cells are traced.
  if (std::exchange(linked_, true)) return;
  BodyTree& bodies = tree_.GetBodyTree();
  for (const CC5MfBrpScope& scope : scopes_)
    if (scope.object != nullptr) bodies.AddFtrListFor(*scope.object);
  // Comes after the loop so that the lists of all scopes' features exist when the sub-tools are
  // linked.
  bodies.LinkSubTools();
}

Object CC5MfBrpBlock::GetScopeFeature(const CC5MfBrpNode& node) {
  LinkFeatures();
  // The look-up depends on the lists that LinkFeatures makes. A node without a scope asks for id
  // -1.
  const CC5SpecFtrList* list = tree_.GetBodyTree().LookupById(node.GetSpecNode());
  return list != nullptr ? list->owner : nullptr;
}

// Starts from the feature of the node's own scope and replaces it by a child's answer where the
// cell was only carried along. It recurses through GetResultFeature or GetResultObject, and ends
// because the nodes form no cycle.
Object CC5MfBrpBlock::Resolve(const CC5MfBrpNode& node, bool throughBooleans) {
  // A composite with this many codes was made by its own feature, as a leaf is.
  constexpr std::size_t kCodesOfOwnCell = 7;
  // The two modes can answer differently for one node, so each has its own cache. A stored null
  // counts as known and is not worked out again.
  Results& results = throughBooleans ? resultFeatures_ : resultObjects_;
  if (const Object* known = FindValue(results, &node)) return *known;
  const auto resultOf = [&](const CC5MfBrpNode& child) {
    return throughBooleans ? GetResultFeature(child) : GetResultObject(child);
  };

  const Object feature = GetScopeFeature(node);
  const bool composite = node.kind == CC5MfBrpNode::kComposite;
  if (node.scope == nullptr || node.kind == CC5MfBrpNode::kLeaf ||
      (composite && node.codeCount == kCodesOfOwnCell))
    return feature;

  Object result = feature;
  // A sole child is followed whatever the feature is. With several, only a composite of a Boolean
  // feature looks further, and the first child whose result lies in the same result body wins; if
  // none does, the Boolean feature itself remains the answer.
  if (node.children.size() == 1 && node.children.front() != nullptr) {
    result = resultOf(*node.children.front());
  } else if (composite && feature != nullptr && feature->IsBooleanFeature()) {
    // Where two bodies' faces merge, the face belongs to the body that was operated on.
    for (const CC5MfBrpNode* child : node.children) {
      const Object candidate = child != nullptr ? resultOf(*child) : nullptr;
      if (candidate == nullptr || candidate->GetResultBody() != feature->GetResultBody()) continue;
      result = candidate;
      break;
    }
  }
  return results[&node] = result;
}

// The first node at or below this one that a feature has given a name of its own.
const CC5MfBrpNode* CC5MfBrpBlock::FindFirstNamed(const CC5MfBrpNode& node) {
  // A mirror's node ends the search even without a name of its own.
  const Object object = node.GetSpecObject();
  if (!node.values.empty() || (object != nullptr && object->IsOfType(spec_type::kMirror)))
    return &node;
  if (const auto* known = FindValue(firstNamed_, &node)) return *known;
  const CC5MfBrpNode* named = nullptr;
  for (const CC5MfBrpNode* child : node.children)
    if (named == nullptr && child != nullptr) named = FindFirstNamed(*child);
  // Null is stored too, so a branch without any name is searched only once.
  return firstNamed_[&node] = named;
}

Object CC5MfBrpBlock::GetResultFeature(const CC5MfBrpNode& node) {
  const Object feature = Resolve(node, true);
  // Only a Boolean operation left as the answer, in a tree whose traits do not trace such results,
  // goes on to the named node below. GetResultObject omits this step and returns the Boolean
  // operation.
  if (feature == nullptr || !feature->IsBooleanFeature() || tree_.Traits().tracesBooleanResults)
    return feature;
  const CC5MfBrpNode* named = FindFirstNamed(node);
  return named != nullptr ? Resolve(*named, true) : feature;
}

Object CC5MfBrpBlock::GetResultObject(const CC5MfBrpNode& node) { return Resolve(node, false); }

// The face may be any of the ids that a node refers to, not just its first. An unknown body, a
// scope without a feature or an unknown face gives null, which the colour and transparency
// look-ups turn into nothing.
Object CC5MfBrpBlock::FindFaceFeature(int faceId, int bodyId) {
  const CC5MfBrpScope* scope = FindFirstScope(bodyId);
  if (scope == nullptr || scope->object == nullptr) return nullptr;
  const CC5MfBrpNode* node = scope->FindNodeContaining(faceId);
  return node != nullptr ? GetResultFeature(*node) : nullptr;
}

std::optional<Rgb> CC5MfBrpBlock::FindBodyNodeColor(int faceId, int bodyId) {
  const Object feature = FindFaceFeature(faceId, bodyId);
  return feature != nullptr ? feature->FindMeshColorUpward() : std::nullopt;
}

std::optional<int> CC5MfBrpBlock::FindBodyNodeTransparency(int faceId, int bodyId) {
  const Object feature = FindFaceFeature(faceId, bodyId);
  return feature != nullptr ? feature->FindMeshTransparencyUpward() : std::nullopt;
}

std::optional<Rgb> CC5MfBrpBlock::GetNodeColor(const CC5MfBrpNode& node) const {
  // A node without a graph key has no colour of its own, and the feature's colour is not tried in
  // its place.
  const Rgb* colour = node.graphKey ? FindValue(graphColours_, *node.graphKey) : nullptr;
  return colour != nullptr ? std::optional(*colour) : std::nullopt;
}

}  // namespace quilmora::v5

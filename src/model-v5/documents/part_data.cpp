// part_data.cpp: finds entities by id, and the features and bodies that they belong to.
#include "model-v5/documents/part_data.h"

#include <utility>

#include "common/lookup.h"
#include "model-v5/documents/feature_names.h"
#include "model-v5/documents/library_state.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/entities/solid_topology.h"

namespace quilmora::v5 {
namespace {

using Object = const CC5SpecObject*;

// The position of the record with this id in one of the context's lists, or -1.
int PositionOf(const C5GeomContext& geometry, std::span<const int> records, int id) {
  // The list must be in ascending order for the binary search. With records {4, 9, 15}, record 9
  // gives position 1, while record 10 lands on 15, differs from it and gives -1.
  const int record = geometry.FindRecord(static_cast<std::uint32_t>(id));
  const auto found = std::ranges::lower_bound(records, record);
  return found != records.end() && *found == record ? static_cast<int>(found - records.begin())
                                                    : -1;
}

}  // namespace

bool IsSketch(const CC5SpecObject& object) {
  return object.IsAnyOf({spec_type::kSketch, spec_type::kSketch2d});
}

// Members are built in the order of their declaration, each from those before it. The part's
// naming must already be in place, because geometry_ takes its pointer here.
CC5PartData::CC5PartData(CC5PartInside& part)
    : part_(part),
      tree_(*part.GetFeatureTree()),
      geometry_(part.GetContext(), part.GetBrepBlock()),
      results_(tree_, geometry_),
      visibility_(results_, part.GetLayerFilters()) {}

// Entities go from last to first, so that each is gone before its owner; a vector promises no such
// order by itself.
CC5PartData::~CC5PartData() {
  while (!owned_.empty()) owned_.pop_back();
}

const PartNodeTree& CC5PartData::GetNodeTree() {
  return nodeTree_ ? *nodeTree_ : nodeTree_.emplace(results_, visibility_);
}

// The returned pointer stays valid as owned_ grows, since only the unique_ptrs move. Keep an owner
// before its members: the destructor relies on that order. Null passes through and is not stored.
template <class Entity>
Entity* CC5PartData::Keep(std::unique_ptr<Entity> entity) {
  Entity* kept = entity.get();
  if (kept != nullptr) owned_.push_back(std::move(entity));
  return kept;
}

// Null when the map has an entity of that id already.
template <class Entity>
Entity* CC5PartData::KeepFirst(std::unique_ptr<Entity> entity, EntityMap<Entity>& map) {
  // When two faces share edge 12, the second object made for it fails to enter the map and is
  // destroyed on return, so the first face's edge stays the one found under 12.
  if (entity == nullptr || !map.try_emplace(entity->GetId(), entity.get()).second) return nullptr;
  return Keep(std::move(entity));
}

CC5Group* CC5PartData::FindGroup(int bodyId) {
  if (CC5Group* known = Lookup(groups_, bodyId)) return known;
  const C5GeomContext& context = part_.GetContext();
  // GetGroup takes a position in the list of bodies, so the id is turned into a record and then
  // into a position. A miss is not remembered.
  const int position = PositionOf(context, context.GetBodies(), bodyId);
  return position >= 0 ? KeepFirst(part_.GetGroup(position), groups_) : nullptr;
}

void CC5PartData::MapEntity(int id, std::unique_ptr<CC5Entity> entity) {
  if (entity == nullptr) {
    handedOver_.erase(id);
  } else {
    // A multimap keeps equal ids in the order in which they came, which decides the first match in
    // FindEntityByRecord.
    handedOver_.emplace(id, std::move(entity));
  }
}

CC5Entity* CC5PartData::FindEntityByRecord(int id, int record) const {
  const auto [first, last] = handedOver_.equal_range(id);
  for (auto at = first; at != last; ++at) {
    const CC5Entity* owner = at->second->GetOwnerGroup();
    if ((owner != nullptr ? owner->GetRecord() : 0) == record) return at->second.get();
  }
  return nullptr;
}

int CC5PartData::FindMappedIndex(int id) {
  const C5GeomContext& geometry = part_.GetContext();
  // Assigning, rather than inserting, lets a later record replace an earlier one: with ids 7, 9, 7
  // at indices 0, 1, 2, id 7 gives 2.
  if (recordIndices_.empty())
    for (int index = 0; index < geometry.GetRecordCount(); ++index)
      recordIndices_[geometry.GetId(index)] = index;
  const auto found = recordIndices_.find(id);
  return found != recordIndices_.end() ? found->second : -1;
}

int CC5PartData::GetSpecFamily(int id) const {
  if (library_state::IsFatal(part_.GetState())) return -part_.GetState();
  const CC5SpecObject* object = tree_.FindObjectById(id);
  return object != nullptr ? object->GetCatalogIndex() : -1;
}

void CC5PartData::BuildEntityMaps() {
  if (std::exchange(mapsBuilt_, true)) return;
  const C5GeomContext& context = part_.GetContext();
  std::unordered_set<int> seen;
  // GetBodies gives record indices while FindGroup takes an id. Link i and member i of a group are
  // taken to be the same record. A member that two bodies link to is mapped under the first alone,
  // because `seen` spans all bodies.
  for (const int body : context.GetBodies()) {
    CC5Group* group = FindGroup(context.GetId(body));
    for (int i = 0; group != nullptr && i < group->GetMemberCount(); ++i)
      if (seen.insert(context.GetLink(body, i)).second) MapMember(group->GetMember(i));
  }
}

// Skins, alone or inside a solid, yield faces and edges; wires yield segments; whatever is left
// goes into the points. Containers such as solids are in no map, but are kept ahead of what is
// made from them. The type is read before the member is moved away.
void CC5PartData::MapMember(std::unique_ptr<CC5Entity> member) {
  if (member == nullptr) return;
  const int type = member->GetTypeCode();
  if (type == entity_type::kSkin) return MapSkin(std::move(member));
  if (type == entity_type::kSolid) {
    auto& solid = static_cast<CC5Solid&>(*Keep(std::move(member)));
    for (int i = 0; i < solid.GetMemberCount(); ++i) {
      CC5Body* body = Keep(solid.GetBody(i));
      for (int j = 0; body != nullptr && j < body->GetMemberCount(); ++j) MapSkin(body->GetSkin(j));
    }
  } else if (type == entity_type::kCompositeCurve) {
    auto& wire = static_cast<CC5CompositeCurve&>(*Keep(std::move(member)));
    for (int i = 0; i < wire.GetMemberCount(); ++i) KeepFirst(wire.GetMember(i), segments_);
  } else {
    KeepFirst(std::move(member), points_);
  }
}

// Null is allowed and does nothing. For a face that is already in faces_ KeepFirst gives null, so
// its loops are not walked a second time.
void CC5PartData::MapSkin(std::unique_ptr<CC5Entity> entity) {
  auto* skin = static_cast<CC5Skin*>(Keep(std::move(entity)));
  for (int i = 0; skin != nullptr && i < skin->GetMemberCount(); ++i) {
    CC5Face* face = KeepFirst(skin->GetFace(i), faces_);
    for (int j = 0; face != nullptr && j < face->GetLoopCount(); ++j) {
      CC5Loop* loop = Keep(face->GetLoop(j));
      for (int k = 0; loop != nullptr && k < loop->GetEdgeCount(); ++k)
        KeepFirst(loop->GetEdge(k), edges_);
    }
  }
}

CC5Face* CC5PartData::FindFace(int id) {
  BuildEntityMaps();
  return Lookup(faces_, id);
}

CC5CurveSegment* CC5PartData::FindEdge(int id) {
  BuildEntityMaps();
  return Lookup(edges_, id);
}

CC5CurveSegment* CC5PartData::FindSegment(int id) {
  BuildEntityMaps();
  return Lookup(segments_, id);
}

CC5Entity* CC5PartData::FindPoint(int id) {
  BuildEntityMaps();
  return Lookup(points_, id);
}

CC5PointOnCurve* CC5PartData::FindMappedPointOnCurve(int curveId) {
  BuildEntityMaps();
  if (pointsOnCurves_.empty()) {
    const C5GeomContext& context = part_.GetContext();
    // edges_ has no fixed order, so the edges are sorted by id; the lowest with both a support and
    // an end point provides the point. If edges 12 and 30 lie on curve 5, id 5 gives the end of
    // edge 12.
    std::map<int, CC5CurveSegment*> byId(edges_.begin(), edges_.end());
    for (const auto& [id, edge] : byId) {
      const int support = edge->GetSupportRecord();
      const int end = context.GetLink(edge->GetRecord(), edge_link::kEndPoint);
      if (support == kNoValue || end == kNoValue) continue;
      std::unique_ptr<CC5PointOnCurve>& point = pointsOnCurves_[context.GetId(support)];
      if (point == nullptr) point = std::make_unique<CC5PointOnCurve>(part_, end, edge);
    }
  }
  const auto found = pointsOnCurves_.find(curveId);
  return found != pointsOnCurves_.end() ? found->second.get() : nullptr;
}

CC5Entity* CC5PartData::FindVertex(int id) {
  const int record = part_.GetContext().FindRecord(static_cast<std::uint32_t>(id));
  // Tested before vertices_ is touched, since operator[] would leave a null entry for an id that
  // is no vertex.
  if (part_.GetContext().GetType(record) != record_type::kVertex) return nullptr;
  CC5Entity*& vertex = vertices_[id];
  if (vertex == nullptr) vertex = Keep(C5CreateVertexPoint(part_, record, nullptr));
  return vertex;
}

CC5Entity* CC5PartData::FindResolvedCell(CellQuery::Kind kind, int id) {
  using enum CellQuery::Kind;
  CC5Entity* cell = nullptr;
  // kDirect tries faces, edges, wire segments and vertices in that order, and the first hit wins.
  // kEdges looks among the edges of faces alone, not in wires.
  if (kind == kFaces || kind == kDirect) cell = FindFace(id);
  if (cell == nullptr && (kind == kEdges || kind == kDirect)) cell = FindEdge(id);
  if (cell == nullptr && kind == kDirect) cell = FindSegment(id);
  // A vertex is first sought as the end point stored for a curve of that id. A direct look-up
  // names the cell itself, so it ends on the point made over the vertex, not on a curve's.
  if (cell == nullptr && kind == kVertex) cell = FindMappedPointOnCurve(id);
  if (cell == nullptr && (kind == kVertex || kind == kDirect)) cell = FindVertex(id);
  return cell;
}

CC5Entity* CC5PartData::FindEntityForSpec(const CC5SpecObject& feature) {
  const int bodyId = geometry_.FindScopeIdInGeometry(feature);
  if (bodyId == 0) return nullptr;
  // The returns below store through this reference, which stays valid as the map grows. A stored
  // null is no answer: the next call tries again.
  CC5Entity*& entity = featureEntities_[bodyId];
  if (entity != nullptr) return entity;

  const C5GeomContext& context = part_.GetContext();
  CC5Group* group = FindGroup(bodyId);
  // Without a group the id may be that of a cloud body; if it is not, the position is -1 and the
  // result null.
  if (group == nullptr)
    return entity =
               Keep(part_.CreateCloudBody(PositionOf(context, context.GetCloudBodies(), bodyId)));
  // An axis system is represented by the axis entity whose naming id is this body's; if none
  // matches, the group itself is the answer.
  if (context.GetRecord(group->GetRecord())->isAxisSystem) {
    for (int i = 0; i < part_.GetAxisRecordCount(); ++i)
      if (auto axis = part_.CreateAxisEntity(i); axis != nullptr && axis->GetNamingId() == bodyId)
        return entity = Keep(std::move(axis));
  }
  return entity = group;
}

std::vector<CC5Entity*> CC5PartData::CollectEntities(PartNodeTree::Node node) {
  std::vector<CC5Entity*> entities;
  for (const PartNodeTree::Node child : GetNodeTree().GetChildren(node)) {
    // The node of the reference elements is null: it has no entity, but the recursion below still
    // goes into its children.
    if (CC5Entity* entity = child != nullptr ? FindEntityForSpec(*child) : nullptr)
      entities.push_back(entity);
    std::ranges::copy(CollectEntities(child), std::back_inserter(entities));
  }
  return entities;
}

const CC5BrpNameResolver* CC5PartData::GetResolver(const CC5SpecObject& feature) {
  // This test must come first: the next line uses the naming block and the feature's last scope
  // without testing either.
  if (!geometry_.HasScope(feature)) return nullptr;
  const CC5MfBrpScope* scope = part_.GetBrepBlock()->GetScopesOf(feature.GetId()).back();
  // There is one resolver per scope. Its address stays good while others are added, as
  // unordered_map does not move its elements.
  return &resolvers_.try_emplace(scope, *scope, part_.GetContext()).first->second;
}

const CC5MfBrpNode* CC5PartData::FindScopeNode(int bodyId, int cellId) const {
  const CC5MfBrpBlock* naming = part_.GetBrepBlock();
  const CC5MfBrpScope* scope = naming != nullptr ? naming->FindFirstScope(bodyId) : nullptr;
  return scope != nullptr && cellId != 0 ? scope->FindNodeByFirstId(cellId) : nullptr;
}

const CC5MfBrpNode* CC5PartData::FindNodeOf(CC5Entity& cell) const {
  return FindScopeNode(cell.GetTopOwner().GetId(), cell.GetId());
}

std::string CC5PartData::GetBrepName(CC5Entity& cell) const {
  const CC5MfBrpNode* node = FindNodeOf(cell);
  return node != nullptr ? RenderNode(node, NameForm::kBackReferences) : std::string();
}

std::optional<CC5PersistentID> CC5PartData::GetPersistentId(CC5Entity& cell) const {
  const CC5MfBrpNode* node = FindNodeOf(cell);
  return node != nullptr ? std::optional(CC5PersistentID(*node)) : std::nullopt;
}

int CC5PartData::GetScopeOwnerBody(int bodyId) const {
  const Object feature = geometry_.FindFeature(bodyId);
  const Object body = feature == nullptr || feature->IsBody() ? feature : feature->GetOwnerBody();
  return body != nullptr ? body->GetId() : -1;
}

std::optional<std::string> CC5PartData::GetOwnerDisplayName(const CC5SpecObject& feature) const {
  if (feature.GetParent() == tree_.GetMainObject()) {
    if (IsStandardPlane(feature) || feature.GetCatalogIndex() == catalog::kAxisSystem)
      return std::nullopt;
    // Directly under the main object, a result other than a solid group belongs to the reference
    // elements. A feature with kNoValue goes on to the name of its body.
    const int kind = geometry_.GetGroupKind(feature);
    if (kind != kNoValue && kind != entity_type::kSolidGroup) return "Reference Elements";
  }
  return GetBodyDisplayName(feature);
}

bool CC5PartData::IsSketchUsed(const CC5SpecObject& sketch) {
  if (!usedSketches_) {
    usedSketches_.emplace();
    for (const CC5SpecObject& user : tree_.GetEntries()) {
      // An element that points to its own parent sketch is passed over below; otherwise a sketch
      // would count as used through its own contents.
      if (user.IsBody() || user.GetParent() == nullptr) continue;
      for (const CC5SpecAttribute& attribute : user.GetAttributes())
        for (const Object used : attribute.value.Objects())
          if (IsSketch(*used) && used != user.GetParent() && attribute.name != "CurrentFeature")
            usedSketches_->insert(used);
    }
  }
  return usedSketches_->contains(&sketch);
}

std::optional<Rgb> CC5PartData::FindElementColor(const CC5SpecObject& element,
                                                 std::string_view property) const {
  const auto outermost = [this](Object set) {
    const SpecObjects path = tree_.GetBodyTree().GetPath(*set);
    return path.empty() ? nullptr : path.front();
  };
  Object source = &element;
  // Follows the first modified element back to the start of the chain, within ordered sets under
  // one outermost set. If C modifies B and B modifies A, all in one set, C takes the colour of A.
  // `seen` ends the walk when elements modify each other in a ring.
  for (std::unordered_set<Object> seen; seen.insert(source).second;) {
    const Object set = source->GetParent();
    const SpecObjects inputs = GetModifiedElements(*source);
    if (set == nullptr || !set->IsOrderedSet() || inputs.empty() || !inputs[0]->GetParent() ||
        outermost(set) != outermost(inputs[0]->GetParent()))
      break;
    source = inputs[0];
  }
  return source->FindInheritedColor(property);
}

}  // namespace quilmora::v5

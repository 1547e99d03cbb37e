// brep_references.cpp: faces, edges and vertices that features refer to, bores and axes.
#include "model-v5/features/brep_references.h"

#include "model-v5/entities/face.h"
#include "model-v5/entities/point.h"
#include "model-v5/entities/segment.h"
#include "model-v5/records/geom_context.h"
#include "model-v5/records/topology_records.h"

namespace quilmora::v5 {
namespace {

using namespace feature_type;

// Resolves the faces, edges, vertices and axes that feature nodes refer to, and lists the
// parameters of bores. A node's id leads through the context's naming to its scopes; a scope or
// its nodes give ids, and the context's FeatureEntities turn these into faces, segments, points or
// groups. The scope lookups accept a null context or node and then find nothing, so a scope that
// is found proves both are there. Failures come back as a status, an empty optional or null. The
// two negative constants are the marks that MatchesLabel expects in a label.
constexpr int kEndMarker = -2;
// Node values are compared as bytes from 0 to 255, so neither mark can be taken for one.
constexpr int kRecordEnd = -1;

// Folds a missing context and missing entities into one null, which callers test once.
FeatureEntities* EntitiesOf(const FeatureContext* context) {
  return context != nullptr ? context->entities : nullptr;
}

// Whether the candidate path of `top` within the support `supportId` is `label`: each node of
// the subtree, in pre-order, that has values adds (support id, n, the n values, -1); the path ends
// with the end marker. It is compared while it is made, so no path is ever held.
bool MatchesLabel(const CC5MfBrpNode& top, int supportId, const std::vector<int>& label) {
  std::size_t at = 0;
  // Fails once the label is used up, so a label that is too short never matches and is never read
  // past its end.
  const auto next = [&](int value) { return at < label.size() && label[at++] == value; };
  std::vector<const CC5MfBrpNode*> pending{&top};
  while (!pending.empty()) {
    const CC5MfBrpNode* node = pending.back();
    pending.pop_back();
    if (!node->values.empty()) {
      // For support 7, a node with the values 3 and 5 must match 7, 2, 3, 5, -1; a node without
      // values adds nothing.
      if (!next(supportId) || !next(static_cast<int>(node->values.size()))) return false;
      // The cast matters where char is signed: the byte 200 would otherwise be compared as -56.
      for (const char value : node->values)
        if (!next(static_cast<std::uint8_t>(value))) return false;
      if (!next(kRecordEnd)) return false;
    }
    // The stack gives back the last node pushed, so children go on in reverse to come off in their
    // own order.
    for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
      if (*child != nullptr) pending.push_back(*child);
  }
  // The second test rejects a label that goes on after its end marker.
  return next(kEndMarker) && at == label.size();
}

// The sense word of the wires under the body records with this id. With `firstOnly`, only the
// first wire of each record counts, and the first word that is not 1 ends the search; otherwise
// every wire counts and the last one met holds.
int WireSense(const C5GeomContext& geometry, int bodyId, bool firstOnly) {
  // The answer when no record has the id, or when no wire has a word.
  int sense = 1;
  for (const int body : geometry.GetBodies()) {
    // Several body records can share an id, so the search goes on after the first match.
    if (geometry.GetId(body) != bodyId) continue;
    for (const int child : geometry.GetLinks(body)) {
      if (geometry.GetType(child) != record_type::kWire) continue;
      const WireRecord* wire = geometry.Get<WireRecord>(child);
      if (wire != nullptr && wire->word) sense = *wire->word;
      // Reached only for a wire, because other children have been skipped above; a wire without a
      // word also ends this record's search.
      if (firstOnly) break;
    }
    if (firstOnly && sense != 1) break;
  }
  return sense;
}

}  // namespace

// Gives an empty list when the context, its naming or the node is missing, which spares the
// lookups below their own null tests.
CC5MfBrpBlock::Scopes ScopesOf(const FeatureContext* context, const CC5SpecObject* node) {
  if (context == nullptr || context->naming == nullptr || node == nullptr) return {};
  return context->naming->GetScopesOf(node->GetId());
}

const CC5MfBrpScope* FirstScopeOf(const FeatureContext* context, const CC5SpecObject* node) {
  const CC5MfBrpBlock::Scopes scopes = ScopesOf(context, node);
  return scopes.empty() ? nullptr : scopes.front();
}

// Picks the scope with the highest first id, and the earlier one on a tie: for 4, 9, 9 it is the
// second scope. The search starts from 0, so if no id is positive the first scope is kept.
const CC5MfBrpScope* LatestScopeOf(const FeatureContext* context, const CC5SpecObject* node) {
  const CC5MfBrpBlock::Scopes scopes = ScopesOf(context, node);
  if (scopes.empty()) return nullptr;
  const CC5MfBrpScope* latest = scopes.front();
  int best = 0;
  for (const CC5MfBrpScope* scope : scopes)
    if (scope->FirstId() > best) best = scope->FirstId(), latest = scope;
  return latest;
}

// Evaluates the basis curve with one derivative, which serves as the direction and is not
// normalised. The segment's own sense plays no part here; callers that need it apply it
// themselves.
std::optional<PointAndDirection> EvaluateSegment(CC5CurveSegment& segment, double t) {
  const CC5Curve* curve = segment.GetBasisCurve();
  if (curve == nullptr) return std::nullopt;
  const std::optional<CurvePoint> at = curve->Evaluate(t, 1);
  if (!at) return std::nullopt;
  return PointAndDirection{at->point, at->d1};
}

std::optional<PointAndDirection> EvaluateSegmentStart(CC5CurveSegment& segment) {
  const CC5Curve* curve = segment.GetBasisCurve();
  return curve != nullptr ? EvaluateSegment(segment, curve->GetStartParameter()) : std::nullopt;
}

std::optional<PointAndDirection> EvaluateSegmentMiddle(CC5CurveSegment& segment) {
  const CC5Curve* curve = segment.GetBasisCurve();
  // This is the middle of the parameter range, which need not be halfway along the curve's length.
  return curve != nullptr ? EvaluateSegment(segment, curve->GetRange().Middle()) : std::nullopt;
}

std::optional<Vec3> CoordinatesOf(CC5Entity& entity) {
  // The type test is what makes the cast below valid.
  if (!entity_type::IsPoint(entity.GetTypeCode())) return std::nullopt;
  return static_cast<CC5Point&>(entity).GetCoordinates();
}

// Works out whether the face is reversed, from the first sense of the first shell in the node's
// group. Each early return leaves the member at its default, so a reference that cannot be
// resolved can still be constructed.
CC5FaceReference::CC5FaceReference(const CC5SpecObject* node, const FeatureContext* context)
    : node_(node), context_(context) {
  FeatureEntities* entities = EntitiesOf(context);
  if (node == nullptr || entities == nullptr) return;
  const CC5Group* group = entities->FindGroup(entities->FindScopeIdInGeometry(*node));
  if (group == nullptr) return;
  const C5GeomContext& geometry = entities->GetGeometry();
  for (const int child : geometry.GetLinks(group->GetRecord())) {
    if (geometry.GetType(child) != record_type::kShell) continue;
    const ShellRecord* shell = geometry.Get<ShellRecord>(child);
    reversed_ = shell != nullptr && !shell->senses.empty() && shell->senses.front() == -1;
    // Only the first shell counts, even if its record is missing or has no senses; it then counts
    // as not reversed.
    break;
  }
}

bool CC5FaceReference::IsRecomputed() const {
  return node_ != nullptr && node_->IsOfType(spec_type::kFeatureRsur);
}

// IsRecomputed is false for a null node, so it can be asked before the null test. For other nodes,
// kNoScope means that naming knows nothing of the node, and kAbsent that its scope led to no face.
Answer<CC5Face*> CC5FaceReference::GetFace() const {
  if (IsRecomputed()) return FindRecomputedFace();
  if (node_ == nullptr) return Fail<CC5Face*>(FeatureStatus::kNoNode);
  const CC5MfBrpScope* scope = FirstScopeOf(context_, node_);
  if (scope == nullptr) return Fail<CC5Face*>(FeatureStatus::kNoScope);
  FeatureEntities* entities = EntitiesOf(context_);
  CC5Face* face = entities != nullptr
                      ? FirstOfScope(*scope, [&](int id) { return entities->FindFace(id); })
                      : nullptr;
  return face != nullptr ? Answer<CC5Face*>::Of(face) : Fail<CC5Face*>(FeatureStatus::kAbsent);
}

Answer<CC5Face*> CC5FaceReference::GetSupportFace() const {
  // The label is a last resort, used only by a node with no scope of its own. A null node has none
  // either and falls through to the test below.
  if (IsRecomputed() || FirstScopeOf(context_, node_) != nullptr) return GetFace();
  if (node_ == nullptr) return Fail<CC5Face*>(FeatureStatus::kNoNode);
  CC5Face* face = FindThroughLabel();
  return face != nullptr ? Answer<CC5Face*>::Of(face) : Fail<CC5Face*>(FeatureStatus::kAbsent);
}

// With exactly one node in the scope, that node names the face. With none or several, the scope's
// first id is taken as that of a surface group.
Answer<CC5Face*> CC5FaceReference::FindRecomputedFace() const {
  const CC5MfBrpScope* scope = FirstScopeOf(context_, node_);
  FeatureEntities* entities = EntitiesOf(context_);
  if (scope == nullptr || entities == nullptr) return Fail<CC5Face*>(FeatureStatus::kAbsent);
  CC5Face* face = nullptr;
  // A single node that is null, or whose face is not found, ends in kAbsent; the group is not
  // tried after it.
  if (scope->nodes.size() == 1) {
    if (scope->nodes.front() != nullptr) face = entities->FindFace(scope->nodes[0]->GetFirstId());
  } else if (const CC5Group* group = entities->FindGroup(scope->FirstId());
             group != nullptr && group->GetTypeCode() == entity_type::kSurfaceGroup) {
    // The first face of the first skin.
    const C5GeomContext& geometry = entities->GetGeometry();
    const int skin = geometry.GetLink(group->GetRecord(), 0);
    const int first = geometry.GetLink(skin, 0);
    // A negative link means that the skin has no first face, so there is no id to look up.
    if (first >= 0) face = entities->FindFace(geometry.GetId(first));
  }
  return face != nullptr ? Answer<CC5Face*>::Of(face) : Fail<CC5Face*>(FeatureStatus::kAbsent);
}

// Finds the face through the node's support instead of its own naming. It reads node_ without a
// test, so the caller must have ruled out null, as GetSupportFace does.
CC5Face* CC5FaceReference::FindThroughLabel() const {
  FeatureEntities* entities = EntitiesOf(context_);
  if (entities == nullptr || context_->naming == nullptr) return nullptr;
  const CC5SpecObject* support = node_->GetObjectAttribute("Support");
  const CC5MfBrpScope* scope = FirstScopeOf(context_, support);
  if (scope == nullptr && support != nullptr) {
    const CC5SpecAttribute* list = support->FindAttribute("_FtrList");
    // Falls back to a solid in the support's list. The variable itself is replaced because the id
    // compared below must belong to the object whose scope is searched.
    support = list != nullptr ? list->FindObjectOfType(spec_type::kSolid) : nullptr;
    scope = FirstScopeOf(context_, support);
  }
  if (scope == nullptr) return nullptr;

  // The only label that is read names the support's cells that no feature has named since.
  const CC5SpecObject* label = node_->GetObjectAttribute("Label");
  const CC5SpecAttribute* named = label != nullptr ? label->FindAttribute("_Support") : nullptr;
  // The label's content is not decoded: it only has to name at least one support object.
  if (named == nullptr || named->value.Objects().empty()) return nullptr;
  // A path of just the end marker matches a candidate only if no node in its subtree has values.
  // One node with a value anywhere below rules the candidate out.
  const std::vector<int> path{kEndMarker};

  // The first match in the scope's order decides, even if its face then cannot be found.
  for (const CC5MfBrpNode* candidate : scope->nodes)
    if (candidate != nullptr && MatchesLabel(*candidate, support->GetId(), path))
      return entities->FindFace(candidate->GetFirstId());
  return nullptr;
}

// Reads the sense of the wires for the two edge kinds below; other kinds keep the member's
// default. A scope that is found implies a node, so node needs no test of its own.
CC5EdgeReference::CC5EdgeReference(const CC5SpecObject* node, const FeatureContext* context)
    : node_(node), context_(context) {
  const CC5MfBrpScope* scope = FirstScopeOf(context, node);
  FeatureEntities* entities = EntitiesOf(context);
  if (scope == nullptr || entities == nullptr) return;
  if (node->IsOfType(kFeatureRedge))
    sense_ = WireSense(entities->GetGeometry(), scope->FirstId(), true);
  else if (node->IsOfType(kFeatureFedge))
    sense_ = WireSense(entities->GetGeometry(), scope->FirstId(), false);
}

Answer<CC5CurveSegment*> CC5EdgeReference::GetEdge() const {
  using A = Answer<CC5CurveSegment*>;
  const CC5MfBrpScope* scope = FirstScopeOf(context_, node_);
  // This kind alone reports a missing scope as kNoScope; a null node or another kind gets kNoNode.
  if (node_ != nullptr && node_->IsOfType(kFeatureRedge) && scope == nullptr)
    return A::Failed(FeatureStatus::kNoScope);
  if (scope == nullptr) return A::Failed(FeatureStatus::kNoNode);
  FeatureEntities* entities = EntitiesOf(context_);
  if (scope->nodes.empty() || scope->nodes.front() == nullptr || entities == nullptr)
    return A::Failed(FeatureStatus::kAbsent);
  // Only the scope's first node is used, and an id that leads nowhere is not retried with the next
  // one.
  const int id = scope->nodes.front()->GetFirstId();
  CC5CurveSegment* edge = entities->FindEdge(id);
  // The id may belong to a segment that is not an edge, so the wider lookup comes second.
  if (edge == nullptr) edge = entities->FindSegment(id);
  return edge != nullptr ? A::Of(edge) : A::Failed(FeatureStatus::kAbsent);
}

// Looks for a segment only, without trying an edge first as GetEdge does, and reports a missing
// scope as kNoNode for every kind of node.
Answer<CC5CurveSegment*> CC5EdgeReference::GetCurveSegment() const {
  using A = Answer<CC5CurveSegment*>;
  const CC5MfBrpScope* scope = FirstScopeOf(context_, node_);
  if (scope == nullptr) return A::Failed(FeatureStatus::kNoNode);
  FeatureEntities* entities = EntitiesOf(context_);
  if (scope->nodes.empty() || scope->nodes.front() == nullptr || entities == nullptr)
    return A::Failed(FeatureStatus::kAbsent);
  CC5CurveSegment* segment = entities->FindSegment(scope->nodes.front()->GetFirstId());
  return segment != nullptr ? A::Of(segment) : A::Failed(FeatureStatus::kAbsent);
}

Answer<PointAndDirection> CC5EdgeReference::GetMidPointAndTangent() const {
  using A = Answer<PointAndDirection>;
  if (node_ == nullptr) return A::Failed(FeatureStatus::kNoNode);
  const Answer<CC5CurveSegment*> edge = GetEdge();
  // The status of GetEdge is not passed on: whatever went wrong there becomes kAbsent here.
  if (!edge.IsDone()) return A::Failed(FeatureStatus::kAbsent);
  std::optional<PointAndDirection> at = EvaluateSegmentMiddle(**edge.value);
  if (!at) return A::Failed(FeatureStatus::kAbsent);
  // The curve's derivative follows the basis curve, so it is turned round for an edge that runs
  // against it. The point is the same either way.
  if ((*edge.value)->IsReversed()) at->direction = -at->direction;
  return A::Of(*at);
}

Answer<PointAndDirection> CC5EdgeReference::GetLineOriginAndDirection() const {
  using A = Answer<PointAndDirection>;
  if (node_ == nullptr) return A::Failed(FeatureStatus::kNoNode);
  const Answer<CC5CurveSegment*> segment = GetCurveSegment();
  if (!segment.IsDone()) return A::Failed(FeatureStatus::kAbsent);
  // Both a line in space and a line on a surface are accepted; any other segment has no single
  // direction and gives kWrongKind.
  const int type = (*segment.value)->GetTypeCode();
  if (type != entity_type::SegmentOf(record_type::kLine) &&
      type != entity_type::SegmentOf(record_type::kEdgeLine))
    return A::Failed(FeatureStatus::kWrongKind);
  // Parameter 0 is the line's own origin and may lie outside the segment. The direction is the
  // line's, not turned for a reversed segment.
  const std::optional<PointAndDirection> at = EvaluateSegment(**segment.value, 0.0);
  return at ? A::Of(*at) : A::Failed(FeatureStatus::kAbsent);
}

Answer<Vec3> CC5VertexReference::GetPoint() const {
  using A = Answer<Vec3>;
  if (node_ == nullptr) return A::Failed(FeatureStatus::kNoNode);
  const CC5MfBrpScope* scope = FirstScopeOf(context_, node_);
  FeatureEntities* entities = EntitiesOf(context_);
  // Decides both how the point is found and which status a failure gets: a border vertex reports
  // kNoScope and kAbsent where other vertices report kNoNode.
  const bool border = node_->IsOfType(spec_type::kFeatureBorderVertex);
  if (scope == nullptr) return A::Failed(border ? FeatureStatus::kNoScope : FeatureStatus::kNoNode);
  if (entities == nullptr) return A::Failed(FeatureStatus::kNoNode);
  CC5Group* group = entities->FindGroup(scope->FirstId());
  if (group == nullptr) return A::Failed(border ? FeatureStatus::kAbsent : FeatureStatus::kNoNode);
  if (border && group->GetTypeCode() != entity_type::kPointGroup)
    return A::Failed(FeatureStatus::kAbsent);
  // The first member that leads to an entity settles the answer. Null members and ids without a
  // point are passed over, but an entity that is no point gives kWrongKind and the rest are not
  // tried.
  for (int i = 0; i < group->GetMemberCount(); ++i) {
    // The member lives for this pass of the loop only, so its coordinates are taken out before the
    // return.
    const std::unique_ptr<CC5Entity> member = group->GetMember(i);
    if (member == nullptr) continue;
    // A kept vertex names its point in the point group's index.
    CC5Entity* point = border ? member.get() : entities->FindPoint(member->GetId());
    if (point == nullptr) continue;
    const std::optional<Vec3> coordinates = CoordinatesOf(*point);
    return coordinates ? A::Of(*coordinates) : A::Failed(FeatureStatus::kWrongKind);
  }
  return A::Failed(FeatureStatus::kAbsent);
}

// Tries the scope's ids until one gives a segment. Failure is a plain null here, with no status to
// tell the reasons apart.
CC5CurveSegment* CC5AxisReference::GetAxisCurve() const {
  const CC5MfBrpScope* scope = FirstScopeOf(context_, node_);
  FeatureEntities* entities = EntitiesOf(context_);
  if (scope == nullptr || entities == nullptr) return nullptr;
  return FirstOfScope(*scope, [&](int id) { return entities->FindSegment(id); });
}

// Collects the attributes of type double, string or int in the node's order, which fixes the
// numbers that GetParameter uses. The list holds pointers to the attributes and not copies, and is
// empty without a node.
std::vector<const CC5SpecAttribute*> CC5Bore::Parameters() const {
  std::vector<const CC5SpecAttribute*> parameters;
  if (node_ == nullptr) return parameters;
  for (const CC5SpecAttribute& attribute : node_->GetAttributes())
    if (attribute.valueType == ValueType::kDouble || attribute.valueType == ValueType::kString ||
        attribute.valueType == ValueType::kInt)
      parameters.push_back(&attribute);
  return parameters;
}

Answer<bool> CC5Bore::IsActive() const {
  if (node_ == nullptr) return Fail<bool>(FeatureStatus::kNoNode);
  return Answer<bool>::Of(node_->IsActive());
}

// The count is also the highest index that GetParameter accepts.
Answer<int> CC5Bore::GetParameterCount() const {
  if (node_ == nullptr) return Fail<int>(FeatureStatus::kNoNode);
  return Answer<int>::Of(static_cast<int>(Parameters().size()));
}

Answer<BoreParameter> CC5Bore::GetParameter(int index) const {
  using A = Answer<BoreParameter>;
  if (node_ == nullptr) return A::Failed(FeatureStatus::kNoNode);
  const std::vector<const CC5SpecAttribute*> parameters = Parameters();
  // Indexes start at 1. With three parameters, index 3 reads element 2, while 0 and 4 give
  // kAbsent.
  if (index < 1 || index > static_cast<int>(parameters.size()))
    return A::Failed(FeatureStatus::kAbsent);
  const CC5SpecAttribute& attribute = *parameters[static_cast<std::size_t>(index) - 1];
  BoreParameter parameter{.name = std::string(attribute.name)};
  if (attribute.valueType == ValueType::kInt) {
    parameter.kind = BoreParameterKind::kInteger;
    parameter.values =
        std::vector<int>(attribute.value.Ints().begin(), attribute.value.Ints().end());
  } else if (attribute.valueType == ValueType::kDouble) {
    // No kind is set for doubles, so BoreParameter's default stands; the other two branches set
    // theirs.
    parameter.values =
        std::vector<double>(attribute.value.Doubles().begin(), attribute.value.Doubles().end());
  } else {
    parameter.kind = BoreParameterKind::kText;
    parameter.values = std::vector<std::string>(attribute.value.Strings().begin(),
                                                attribute.value.Strings().end());
  }
  // An attribute without a value still counts and keeps its index, so later parameters do not
  // shift; asking for it gives kNoValue.
  if (!attribute.value.HasValue()) return A::Failed(FeatureStatus::kNoValue);
  return A::Of(std::move(parameter));
}

}  // namespace quilmora::v5

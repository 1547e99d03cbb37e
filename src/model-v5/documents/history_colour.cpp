// history_colour.cpp: replays the naming history of a face; each step may colour it or clear it.
#include "model-v5/documents/history_colour.h"

#include <ranges>

#include "common/lookup.h"
#include "model-v5/documents/part_data.h"
#include "model-v5/documents/part_document.h"

namespace quilmora::v5 {
namespace {

using namespace spec_type;
using Object = const CC5SpecObject*;

// What a stretch of history does to the colour that came before it.
struct Effect {
  // No value means that the stretch leaves the earlier colour alone. A value without an rgb means
  // that it removes that colour, so the two must not be confused.
  std::optional<HistoryColour> colour;
  bool keepsOnlyLabels = false;

  void Clear() { colour = HistoryColour(); }
  // A missing rgb changes nothing, so callers can pass on whatever a feature has without a check.
  void Set(ColourSource source, std::optional<Rgb> rgb) {
    if (rgb) colour = {source, rgb};
  }
  void SetFrom(const CC5SpecObject& feature) {
    Set(ColourSource::kFeature, feature.GetOwnMeshColor());
  }
  // A later colour wins, even if it is a cleared one. If there is none, keepsOnlyLabels removes an
  // earlier colour unless a label gave it: a kFeature colour goes and a kLabel colour stays.
  void Append(const Effect& later) {
    if (later.colour)
      colour = later.colour;
    else if (later.keepsOnlyLabels && colour && colour->source != ColourSource::kLabel)
      Clear();
    // The flag is handed on, so that it also reaches colours that come before the combined
    // stretch.
    keepsOnlyLabels = keepsOnlyLabels || later.keepsOnlyLabels;
  }
};

bool IsLeaf(const CC5MfBrpNode& node) { return node.kind == CC5MfBrpNode::kLeaf; }

// The feature whose result a Solid is; null for other objects.
Object FeatureOfSolid(const CC5SpecObject& object) {
  return object.IsOfType(kSolid) ? object.GetParent() : nullptr;
}

// Each step overwrites the one before, so the order is the precedence: the object, a generating
// feature, the items of a pattern, and last the feature that owns the solid.
void ApplyFeatureColour(const CC5SpecObject& object, Effect& effect) {
  if (object.IsOfType(kCloseSurface)) effect.Clear();
  effect.SetFrom(object);
  // A hole that another feature generates has that feature's colour.
  const Object input = object.IsOfType(kHole) ? object.GetObjectAttribute("ResultIN") : nullptr;
  const Object tool = input != nullptr ? input->GetObjectAttribute("GenerTool") : nullptr;
  // The hole counts as generated if the tool of its input refers back to this very hole.
  if (tool != nullptr && tool->GetObjectAttribute("_FtrList") == &object) effect.SetFrom(*input);

  const Object feature = FeatureOfSolid(object);
  if (feature == nullptr || feature->IsBody()) return;
  // These features do not take over earlier colours. The clearing comes before their own colour is
  // set at the end, so a coloured chamfer gives its colour and a plain one leaves none.
  if (feature->IsAnyOf({kChamfer, kEdgeFillet, kShell, kSplit, kCloseSurface})) effect.Clear();
  if (IsPattern(*feature) || feature->IsOfType(kMirror)) {
    // The last item with a colour wins, but a hole without an input clears what was gathered up to
    // then, its own colour included.
    for (const Object item : feature->GetObjects("Item")) {
      effect.SetFrom(*item);
      if (item->IsOfType(kHole) && item->GetObjects("ResultIN").empty()) effect.Clear();
    }
  }
  effect.SetFrom(*feature);
}

// The list in which a feature names the faces that it modifies and gives its colour to.
std::string_view ModifiedFacesOf(const CC5SpecObject& feature) {
  if (feature.IsOfType(kDraft)) return "SupportToDraft";
  if (feature.IsOfType(kThickness)) return "FaceList";
  return feature.IsOfType(kThread) ? "FaceSupport" : "";
}

HistoryColour BodyColour(const CC5SpecObject& object) {
  const BodyTree& bodies = object.GetBlock().GetBodyTree();
  Object body = &object;
  // Climbs through the parents, but turns off at a boolean operation into its operand body, so
  // that the face gets the colour of the body that it came from.
  while (body != nullptr && !body->IsBody()) {
    const Object operand = body->IsBooleanFeature() ? bodies.FindOperandBody(*body) : nullptr;
    body = operand != nullptr ? operand : body->GetParent();
  }
  if (body == nullptr) return {};
  if (const std::optional<Rgb> own = body->GetOwnMeshColor()) return {ColourSource::kBody, own};
  // The path is read from its end, so that a nearer enclosing body takes precedence over an outer
  // one.
  for (const Object outer : bodies.GetPath(*body) | std::views::reverse)
    if (const std::optional<Rgb> colour = outer->GetOwnMeshColor())
      return {ColourSource::kBody, colour};
  return {ColourSource::kDefault,
          body->IsSolidBody() ? default_colour::kBody : default_colour::kOpenBody};
}

}  // namespace

// The history of one face.
class CC5EntSpecColor::Trace {
 public:
  Trace(CC5EntSpecColor& colours, CC5Entity& face)
      : colours_(colours), data_(colours.part_.GetPartData()), face_(face) {
    // Without part data both pointers stay null, and OfSolid and OfSurface return before they use
    // data_.
    if (data_ == nullptr) return;
    const int top = face.GetTopOwner().GetId();
    node_ = data_->FindScopeNode(top, face.GetId());
    producer_ = data_->GetGeometry().FindFeature(top);
  }

  HistoryColour OfSolid() {
    // Without a naming node there is no history to replay, which leaves the body of the feature
    // that made the result.
    if (node_ == nullptr) return producer_ != nullptr ? BodyColour(*producer_) : HistoryColour();
    const HistoryColour traced = Replay(*node_).colour.value_or(HistoryColour());
    // Reached both when no step set a colour and when the last one cleared it.
    return traced.rgb ? traced : FindBodyColour(*node_);
  }

  HistoryColour OfSurface() {
    if (producer_ == nullptr) return {};
    // Goes from the weakest source to the strongest: the element's colour, the feature's, the
    // node's and finally a label.
    Effect effect;
    effect.Set(ColourSource::kBody, data_->FindElementColor(*producer_, "VPMesh"));
    effect.SetFrom(*producer_);
    if (node_ != nullptr) {
      effect.Set(ColourSource::kNode, colours_.part_.GetBrepBlock()->GetNodeColor(*node_));
      ApplyLabels(*producer_, *node_, effect);
    }
    return effect.colour.value_or(HistoryColour());
  }

 private:
  // Children first, so that later features paint over earlier ones.
  const Effect& Replay(const CC5MfBrpNode& node) {
    // A node can be reached by several ways; its effect is worked out once. The returned reference
    // stays good while the map grows, since rehashing does not move the elements.
    if (const Effect* known = FindValue(effects_, &node)) return *known;
    Effect effect;
    for (const CC5MfBrpNode* child : node.children)
      if (child != nullptr) effect.Append(Replay(*child));
    if (const Object object = node.GetSpecObject()) {
      // Set before the feature is applied, so that the feature and its labels can override the
      // stored colour.
      effect.Set(ColourSource::kNode, colours_.part_.GetBrepBlock()->GetNodeColor(node));
      // A leaf stands for the making of the face. A node above it stands for a change, and has an
      // effect if its object is the solid of a feature.
      if (IsLeaf(node))
        ApplyMaker(*object, node, effect);
      else if (const Object feature = FeatureOfSolid(*object))
        ApplyModifier(*feature, node, effect);
    }
    return effects_[&node] = effect;
  }

  void ApplyMaker(const CC5SpecObject& object, const CC5MfBrpNode& node, Effect& effect) {
    ApplyFeatureColour(object, effect);
    // Labels follow the feature colours because they outrank them, and those on the feature
    // outrank those on its solid.
    ApplyLabels(object, node, effect);
    if (const Object feature = FeatureOfSolid(object)) ApplyLabels(*feature, node, effect);
  }

  void ApplyModifier(const CC5SpecObject& feature, const CC5MfBrpNode& node, Effect& effect) {
    if (const std::string_view list = ModifiedFacesOf(feature); !list.empty())
      for (const Mark& mark : colours_.GetMarks(feature, list))
        if (MatchNames(mark.name, colours_.GetName(node))) effect.SetFrom(feature);
    // Drops what came before unless a label gave it, the node's stored colour included. The labels
    // of this feature follow, and can still set a new one.
    if (feature.IsOfType(kIntersect)) effect.Append({.keepsOnlyLabels = true});
    if (feature.IsAnyOf({kDraft, kPad, kPocket, kThickness, kRemove, kIntersect, kThread}))
      ApplyLabels(feature, node, effect);
  }

  void ApplyLabels(const CC5SpecObject& holder, const CC5MfBrpNode& node, Effect& effect) {
    // The marks come latest first, so the first match is the newest. A mark without a colour is
    // passed over and leaves the choice to older ones.
    for (const Mark& mark : colours_.GetMarks(holder, "_FtrList")) {
      const std::optional<Rgb> colour = mark.feature->GetOwnMeshColor();
      if (colour && MatchNames(mark.name, colours_.GetName(node)) && Accepts(mark, node))
        return effect.Set(ColourSource::kLabel, colour);
    }
  }

  // Where several faces have one name, a label tells them apart by their neighbours.
  bool Accepts(const Mark& mark, const CC5MfBrpNode& node) {
    const std::string_view strategy = mark.label->GetStringAttribute("_Strategy");
    if (strategy == "None") return true;
    CellQuery::Names names;
    for (const Object limit : mark.label->GetObjects("_Limits"))
      names.push_back(GetSupportName(*limit));
    const bool unshared = strategy == "AtLeastOneNoSharedIncluded";
    const Object object = node.GetSpecObject();
    const Object maker = object != nullptr && !IsLeaf(node) ? object->GetParent() : object;
    // For a face changed by a kRemove feature, the neighbours are looked up in the result of that
    // step and not in the final one.
    const bool atMaker = unshared && maker != nullptr && maker->IsOfType(kRemove);
    const CC5BrpNameResolver* resolver = data_->GetResolver(atMaker ? *object : *producer_);
    if (names.empty() || resolver == nullptr) return false;

    if (strategy == "AllOrientedIncluded") {
      const CC5Entity* skin = face_.GetOwnerGroup();
      // The adjacency is kept per volume, which lies two owner groups above the face.
      const CC5Entity* body = skin != nullptr ? skin->GetOwnerGroup() : nullptr;
      return body != nullptr && resolver->IsInNamedChain(
                                    face_.GetId(), colours_.GetAdjacency(body->GetRecord()), names);
    }
    if (!unshared && strategy != "AllPartiallySharedIncluded") return false;
    // The mark's own name must lead the list, with the names of the neighbours after it.
    names.insert(names.begin(), mark.name);
    return std::ranges::any_of(
        resolver->Resolve({CellQuery::Kind::kFaces, {names}}).ids,
        [&](int id) { return id == node.GetFirstId() || id == face_.GetId(); });
  }

  // That of the last feature to make a cell of this history.
  HistoryColour FindBodyColour(const CC5MfBrpNode& node) {
    // A node visited before has yielded nothing, since the first colour found ends the whole
    // search.
    if (!searched_.insert(&node).second) return {};
    if (const Object object = node.GetSpecObject(); object != nullptr && IsLeaf(node))
      if (const HistoryColour colour = BodyColour(*object); colour.rgb) return colour;
    for (const CC5MfBrpNode* child : node.children | std::views::reverse)
      if (const HistoryColour colour = child ? FindBodyColour(*child) : HistoryColour(); colour.rgb)
        return colour;
    return {};
  }

  // data_ is initialised through this member, so it must stay declared before it.
  CC5EntSpecColor& colours_;
  CC5PartData* data_;
  CC5Entity& face_;
  const CC5MfBrpNode* node_ = nullptr;
  Object producer_ = nullptr;
  std::unordered_map<const CC5MfBrpNode*, Effect> effects_;
  std::unordered_set<const CC5MfBrpNode*> searched_;
};

HistoryColour CC5EntSpecColor::GetHistoryColor(CC5Entity& face) {
  // A Trace lives for one face, and the effects it remembers go with it. Marks, names and
  // adjacency stay in this object for the next face.
  return Trace(*this, face).OfSolid();
}

HistoryColour CC5EntSpecColor::GetFeatureColor(CC5Entity& face) {
  return Trace(*this, face).OfSurface();
}

// The latest first.
const std::vector<CC5EntSpecColor::Mark>& CC5EntSpecColor::GetMarks(const CC5SpecObject& holder,
                                                                    std::string_view list) {
  // The key holds a view of the list's name, so that name must outlive the map. The callers pass
  // string literals.
  const auto [marks, isNew] = marks_.try_emplace({&holder, list});
  if (!isNew) return marks->second;
  for (const Object feature : holder.GetObjects(list) | std::views::reverse) {
    if (!feature->IsAnyOf({kFeatureRsur, kFeatureBorderVertex})) continue;
    // Each support gives a mark of its own: a label with three supports yields three marks with
    // the same feature and label.
    for (const Object label : feature->GetObjects("Label"))
      for (const Object support :
           label->IsOfType(kBrpRsur) ? label->GetObjects("_Support") : SpecObjects())
        marks->second.push_back({feature, label, GetSupportName(*support)});
  }
  return marks->second;
}

const std::string& CC5EntSpecColor::GetName(const CC5MfBrpNode& node) {
  const auto [name, isNew] = names_.try_emplace(&node);
  if (isNew) name->second = RenderNode(&node);
  return name->second;
}

const CC5MfBrpBody& CC5EntSpecColor::GetAdjacency(int volumeRecord) {
  // The body is built if its record is new; otherwise the stored one is returned.
  return adjacency_.try_emplace(volumeRecord, part_.GetContext(), volumeRecord).first->second;
}

Object CC5EntSpecColor::FindMarkedFace(int bodyId, int faceId) {
  const CC5PartData* data = part_.GetPartData();
  const CC5MfBrpNode* node = data != nullptr ? data->FindScopeNode(bodyId, faceId) : nullptr;
  const Object holder = node != nullptr ? data->GetGeometry().FindFeature(bodyId) : nullptr;
  if (holder == nullptr) return nullptr;
  const auto [faces, isNew] = markedFaces_.try_emplace(holder);
  if (isNew)
    for (const Mark& mark : GetMarks(*holder, "_FtrList")) faces->second[mark.name] = mark.feature;
  // Here the rendered name must be equal to the mark's name, whereas ApplyLabels compares with
  // MatchNames. With no marks the name is not rendered at all.
  return faces->second.empty() ? nullptr : Lookup(faces->second, GetName(*node));
}

}  // namespace quilmora::v5

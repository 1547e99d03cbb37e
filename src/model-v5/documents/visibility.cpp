// visibility.cpp: the show flags of features, and how bodies, sets and inputs pass them on.
#include "model-v5/documents/visibility.h"

#include "common/lookup.h"
#include "model-v5/documents/layer_filters.h"
#include "model-v5/entities/entity_types.h"
#include "model-v5/records/geom_context.h"

namespace quilmora::v5 {
namespace {

using Object = PartVisibility::Object;

// No sound tree nests deeper; this ends the walks that bodies and operations can make endless.
constexpr std::size_t kMaxDepth = 256;

bool IsSketchOrWireframe(const CC5SpecObject& object) {
  return object.IsInCatalog(catalog::kSketcher) || object.IsInCatalog(catalog::kHybridShape);
}

bool IsSolidFeature(const CC5SpecObject& object) {
  return object.IsInCatalog(catalog::kPartDesign) || object.IsOfType(spec_type::kSolid);
}

bool HasParent(const CC5SpecObject& object, SpecType type) {
  return object.GetParent() != nullptr && object.GetParent()->IsOfType(type);
}

// The result body is preferred; the parent stands in when there is none, so null comes back only
// when both are missing.
Object BodyOrParent(const CC5SpecObject& object) {
  const Object body = object.GetResultBody();
  return body != nullptr ? body : object.GetParent();
}

// "Element1" is read only when the feature modifies nothing by the table in GetModifiedElements.
// The result may be null, which ends the walk in IsInputShown.
Object FirstInput(const CC5SpecObject& element) {
  const SpecObjects inputs = GetModifiedElements(element);
  return inputs.empty() ? element.GetObjectAttribute("Element1") : inputs.front();
}

// The walk starts at `inner` itself, so an object lies in itself. It stops at the mechanical part,
// which therefore never counts as the outer object.
bool LiesIn(Object inner, Object outer) {
  for (; inner != nullptr && !inner->IsOfType(spec_type::kMechanicalPart);
       inner = inner->GetParent())
    if (inner == outer) return true;
  return false;
}

// An object of type 11 is judged by its parent in place of itself. A sketch directly under a hole
// or a generative tool is an ingredient of that feature and no result.
bool IsSketchResult(const CC5SpecObject& object) {
  constexpr int kSketchType = 2;
  constexpr int kSketchSupportType = 11;
  Object sketch = object.GetTypeIndex() == kSketchType ? &object : nullptr;
  if (object.GetTypeIndex() == kSketchSupportType) sketch = object.GetParent();
  return sketch != nullptr && !HasParent(*sketch, spec_type::kHole) &&
         !HasParent(*sketch, spec_type::kGenerativeTool);
}

}  // namespace

SpecObjects GetModifiedElements(const CC5SpecObject& feature) {
  constexpr std::pair<int, std::string_view> kInputs[] = {
      {66, "Elements"}, {67, "InverseElem"},  {68, "ToCut"},     {69, "Trimmed"},
      {70, "Support"},  {71, "MultiElement"}, {96, "BodyToHeal"}};
  // The type decides which attribute holds the inputs, and a feature has one type, so at most one
  // row applies. Type 68, for example, gives the objects under "ToCut".
  for (const auto& [type, attribute] : kInputs)
    if (feature.IsOfType({catalog::kHybridShape, type})) return feature.GetObjects(attribute);
  return {};
}

constexpr int kJudgedByOwnerBody = 2498;

// The test runs both ways: the element's own set may lie somewhere inside `set`, or `set` may lie
// inside the element's own set. An element without a parent is in none.
bool IsInOrderedSet(const CC5SpecObject& element, Object set) {
  const Object own = element.GetParent();
  return own != nullptr && (own->IsOrderedSet() || own->IsOfType(spec_type::kHybridBody)) &&
         (LiesIn(own, set) || LiesIn(set, own));
}

bool IsPattern(const CC5SpecObject& feature) {
  using namespace spec_type;
  return feature.IsAnyOf({kCircPattern, kRectPattern, kUserPattern});
}

bool PartVisibility::IsFeatureShown(const CC5SpecObject& start) const {
  const BodyTree& bodies = tree_.GetBodyTree();
  Object feature = &start;
  // Each round judges one feature with its holder and the bodies around it, then moves to the
  // operation that consumes the holder. The feature is shown when no operation is left, or when
  // the depth limit ends the walk.
  for (std::size_t depth = 0; feature != nullptr && depth < kMaxDepth; ++depth) {
    Object holder = feature->GetParent();
    // Features kept under this one object of a part are judged by their body instead.
    if (holder != nullptr && holder->GetId() == kJudgedByOwnerBody)
      holder = feature->GetOwnerBody();
    if (!feature->IsVisible() || (holder != nullptr && !holder->IsVisible())) return false;
    // Nothing above a missing holder or a hybrid shape is looked at: the flags just tested decide.
    if (holder == nullptr || holder->IsInCatalog(catalog::kHybridShape)) return true;

    // For a body with an entry, the entry's spec becomes the holder. Its own flag is tested here
    // only when its path is empty, and one hidden solid feature among its members hides the whole
    // body.
    if (const CC5SpecMechanicalTool* tool = bodies.FindBodyEntry(*holder)) {
      holder = tool->spec;
      if (bodies.GetPath(*holder).empty() && !holder->IsVisible()) return false;
      for (const Object member : holder->GetFeatureList())
        if (IsSolidFeature(*member) && !member->IsVisible()) return false;
    }
    const Object part = tree_.GetMainObject();
    if ((part != nullptr && !part->IsVisible()) ||
        !std::ranges::all_of(bodies.GetPath(*holder), &CC5SpecObject::IsVisible))
      return false;
    // The body may be an operand of a boolean or similar operation, whose own flag and holders can
    // hide it too. Null means that nothing consumes it.
    feature = bodies.FindConsumingOperation(*holder);
  }
  return true;
}

bool PartVisibility::IsFeatureActive(const CC5SpecObject& feature) const {
  if (feature.IsInCatalog(catalog::kSketcher)) return feature.IsActive();
  // These count as active without a look at their own flag or at what lies above them.
  if (feature.IsInCatalog(catalog::kMechanical) || results_.IsTransformedSolid(feature))
    return true;
  // One inactive object on the way up makes the feature inactive. A consuming operation takes
  // precedence over the parent as the next step, and the main object itself is not tested.
  Object object = &feature;
  for (std::size_t depth = 0; object && object != tree_.GetMainObject() && depth < kMaxDepth;
       ++depth) {
    if (!object->IsActive()) return false;
    const Object operation = tree_.GetBodyTree().FindConsumingOperation(*object);
    object = operation != nullptr ? operation : object->GetParent();
  }
  return true;
}

bool PartVisibility::GetGroupVisibility(const CC5SpecObject& feature) {
  constexpr int kFirstCellReference = 18, kLastCellReference = 26;
  // Only objects and literals can make a group. Inactive features are left out unless the traits
  // of the tree say that their results are kept.
  if ((feature.GetKind() != SpecObjectKind::kObject &&
       feature.GetKind() != SpecObjectKind::kLiteral) ||
      (!feature.IsActive() && !tree_.Traits().keepsInactiveResults) ||
      feature.GetName() == "AxisSystem")
    return false;

  const auto [family, type] = feature.GetType();
  if (family == catalog::kHybridShape) {
    // A hybrid shape with a surface or wire result passes at once; only one that gives a solid
    // must also be a visible result.
    const bool solid = results_.IsTransformedSolid(feature) ||
                       (feature.IsOfType(spec_type::kGsmLoft) && geometry_.HasSolidResult(feature));
    return !solid || results_.IsVisibleResult(feature);
  }
  // Sheet-metal results are of catalogues of their own.
  if (IsSolidFeature(feature) ||
      (!catalog::IsKindless(family) && geometry_.HasSolidResult(feature)))
    return results_.IsVisibleResult(feature);
  if (family == catalog::kSketcher || family == catalog::kWireframe2d)
    return IsSketchResult(feature);
  if (family == catalog::kMechanical && type >= kFirstCellReference && type <= kLastCellReference)
    return false;
  // What is left passes only without a "ResultOUT" attribute, and then only for a kindless
  // catalogue or for the literal named "GSMPlane".
  return !feature.HasAttribute("ResultOUT") &&
         (catalog::IsKindless(family) ||
          (family == catalog::kLiterals && feature.GetName() == "GSMPlane"));
}

bool PartVisibility::IsShownSpec(const CC5SpecObject& feature) {
  const Object body = feature.GetOwnerBody();
  return feature.IsVisible() && (body == nullptr || body->IsVisible()) && IsShownAsWire(feature);
}

// The body into which a body was inserted, or else the parent.
Object PartVisibility::GetContainer(const CC5SpecObject& object) const {
  const Object enclosing = tree_.GetBodyTree().GetEnclosingBody(object);
  return enclosing != nullptr ? enclosing : object.GetParent();
}

// Whether those of `first` and its containers that `test` picks are all shown.
template <class Test>
bool PartVisibility::AllContainers(Object first, Test test) {
  // Containers that `test` does not pick cannot hide anything, but the walk still goes through
  // them to the ones above. The check calls back into IsShownAsWire, so the answers for containers
  // are kept as well.
  Object container = first;
  for (std::size_t depth = 0; container != nullptr && depth < kMaxDepth; ++depth) {
    if (test(*container) && !IsShownAsWire(*container)) return false;
    container = GetContainer(*container);
  }
  return true;
}

bool PartVisibility::IsShownAsWire(const CC5SpecObject& feature) {
  if (const bool* known = FindValue(shown_, &feature)) return *known;
  // A feature that is asked about again while its own answer is being worked out counts as shown,
  // which ends endless recursion; so does a nesting of 256 open questions. These provisional
  // answers are not stored in shown_.
  if (pending_.size() >= kMaxDepth || !pending_.insert(&feature).second) return true;
  const bool shown = ComputeShownAsWire(feature);
  pending_.erase(&feature);
  if (!shown) MarkHidden(feature);
  // MarkHidden does not record sketches and wireframe, so the answer is stored here. An entry made
  // while computing is kept, and the result is true only if that entry and the computed answer
  // both are.
  return shown_.try_emplace(&feature, shown).first->second && shown;
}

// The feature's own flag comes first, then the kind of body chooses the rule: an open body goes to
// IsShownInSet, another body that is not solid decides by its own flag, and a solid body goes on
// to IsShownInBody. Without a body or parent nothing else can hide the feature.
bool PartVisibility::ComputeShownAsWire(const CC5SpecObject& feature) {
  if (!feature.IsVisibleAsWire()) return false;
  const Object body = feature.IsBody() ? &feature : BodyOrParent(feature);
  if (body == nullptr) return true;
  if (body->IsOfType(spec_type::kOpenBody)) return IsShownInSet(feature, *body);
  if (!body->IsSolidBody()) return body->IsVisibleAsWire();
  const bool holeSketch = body->IsOfType(spec_type::kMechanicalTool) &&
                          feature.IsInCatalog(catalog::kSketcher) &&
                          HasParent(feature, spec_type::kHole);
  return (holeSketch && !tree_.Traits().showsHoleSketches) || IsShownInBody(feature);
}

bool PartVisibility::IsShownInSet(const CC5SpecObject& feature, const CC5SpecObject& set) {
  // Hybrid shapes on the way up are ignored unless they are multiple selections, so a feature is
  // not hidden merely because the wireframe feature that holds it is.
  const auto hides = [](const CC5SpecObject& container) {
    return !container.IsInCatalog(catalog::kHybridShape) ||
           container.IsOfType(spec_type::kGsmMultiSel);
  };
  if (!AllContainers(feature.GetParent(), hides)) return false;
  if (!feature.IsInCatalog(catalog::kHybridShape) || !set.IsOrderedSet()) return true;
  // An element and the features that modify it are shown or hidden together.
  if (settledSets_.insert(&set).second)
    for (const Object element : set.GetFeatureList())
      if (element->IsInCatalog(catalog::kHybridShape)) IsInputShown(*element);
  // The loop has stored an answer for each hybrid shape of the set and for its inputs. It runs
  // once per set, because later calls find the set in settledSets_. A feature that it did not
  // reach counts as shown.
  return Lookup(shown_, &feature, true);
}

bool PartVisibility::IsShownInBody(const CC5SpecObject& feature) {
  const bool solid = geometry_.HasSolidResult(feature);
  const Object parent = feature.GetParent();
  if (!solid && IsSketchOrWireframe(feature)) {
    const auto isBody = [](const CC5SpecObject& container) {
      return container.IsInCatalog(catalog::kMechanical);
    };
    // A split that is the child of another split is not judged by its input chain, and neither is
    // a sketch; both need only their mechanical containers to be shown.
    const bool splitHalf =
        feature.IsOfType(spec_type::kGsmSplit) && HasParent(feature, spec_type::kGsmSplit);
    return AllContainers(parent, isBody) &&
           (feature.IsInCatalog(catalog::kSketcher) || splitHalf || IsInputShown(feature));
  }
  if ((solid || feature.IsInCatalog(catalog::kPartDesign)) && parent != nullptr &&
      parent->IsInCatalog(catalog::kMechanical)) {
    // This call must come before the lookup, because it fills shown_ for single features. An entry
    // there wins over the body's answer, so one feature can stay shown in a body that has a hidden
    // one.
    const bool shown = AreBodyFeaturesShown(*parent);
    if (!Lookup(shown_, &feature, shown)) return false;
  }
  return AllContainers(GetContainer(feature), [](const CC5SpecObject&) { return true; });
}

bool PartVisibility::IsInputShown(const CC5SpecObject& element) {
  std::unordered_set<Object> chain;
  bool shown = true;
  // Inserting into `chain` also ends the walk when inputs lead back to an element already seen.
  for (Object input = &element; input != nullptr && chain.insert(input).second;
       input = FirstInput(*input)) {
    const bool* known = FindValue(shown_, input);
    shown = shown && (known != nullptr ? *known : input->IsVisibleAsWire());
    // Hiding reaches all the way down the chain; showing has been settled below a known input.
    if (known != nullptr && *known == shown) break;
  }
  // The whole chain gets one answer. If A modifies B and B modifies C, with nothing known yet and
  // only B's flag off, all three are stored as hidden.
  for (const Object input : chain) shown_[input] = shown;
  return shown;
}

// The features of a body make one solid, which is hidden when any of them is.
bool PartVisibility::AreBodyFeaturesShown(const CC5SpecObject& body) {
  if (const bool* known = FindValue(bodyFeaturesShown_, &body)) return *known;
  const SpecObjects features = body.GetFeatureList();
  // In a mechanical tool the search stops at the first solid feature, whatever its flag, so that
  // one alone decides. In other bodies it looks for the first solid feature that is hidden.
  const auto first = std::ranges::find_if(features, [&](Object feature) {
    return IsSolidFeature(*feature) &&
           (body.IsOfType(spec_type::kMechanicalTool) || !feature->IsVisibleAsWire());
  });
  if (first == features.end() || (*first)->IsVisibleAsWire())
    return bodyFeaturesShown_[&body] = true;
  // No single feature is marked for a mechanical tool; IsShownInBody falls back on this stored
  // answer.
  if (body.IsOfType(spec_type::kMechanicalTool)) return bodyFeaturesShown_[&body] = false;

  const CC5SpecObject& hidden = **first;
  const Object item =
      hidden.GetObjectAttribute(hidden.GetValue("Item").HasValue() ? "Item" : "ResultIN");
  // A pattern whose "Item" is missing a target, or is itself a Part Design feature, repeats
  // solids, so hiding it hides the Part Design features of the body like a hidden solid does.
  const bool solidPattern = IsPattern(hidden) && hidden.HasAttribute("Item") &&
                            (item == nullptr || item->IsInCatalog(catalog::kPartDesign));
  if (solidPattern || geometry_.HasSolidResult(hidden)) {
    for (const Object feature : features)
      if (feature->IsInCatalog(catalog::kPartDesign)) MarkHidden(*feature);
  } else {
    MarkHiddenFeatures(body);
  }
  return bodyFeaturesShown_[&body] = false;
}

// A hybrid body may hold several solids and volumes. The hidden first feature of a solid hides the
// solid features after it; a feature that works on a surface or volume stands alone.
void PartVisibility::MarkHiddenFeatures(const CC5SpecObject& body) {
  bool solidShown = true;
  for (const Object feature : body.GetFeatureList()) {
    if (!IsSolidFeature(*feature)) continue;
    const Object input = feature->GetObjectAttribute("ResultIN");
    const bool visible = feature->IsVisibleAsWire();
    const int kind = results_.GetResultKind(*feature);
    if (input != nullptr && kind != kNoValue && kind != entity_type::kSolidGroup) {
      if (!IsPattern(*feature) && IsInOrderedSet(*input, &body)) shown_[feature] = visible;
    } else if (!visible && (input == nullptr || feature->IsOfType(spec_type::kSolid))) {
      solidShown = false;
    }
    // Say a hidden pad without input comes first, then a visible pocket on it in the solid group,
    // then a visible feature of another kind. The pad clears solidShown, the pocket is marked
    // hidden with it, and the last one is stored as shown.
    if (!visible || (!solidShown && kind == entity_type::kSolidGroup)) MarkHidden(*feature);
    shown_.try_emplace(feature, true);
  }
}

// Hiding spreads to the feature lists of Part Design features, but not through booleans. Objects
// already in shown_ keep their answer and are not entered again, which also ends cycles. Sketches
// and wireframe are judged on their own.
void PartVisibility::MarkHidden(const CC5SpecObject& object) {
  for (std::vector<Object> pending = {&object}; !pending.empty();) {
    const CC5SpecObject& next = *pending.back();
    pending.pop_back();
    if (IsSketchOrWireframe(next) || !shown_.try_emplace(&next, false).second) continue;
    if (next.IsInCatalog(catalog::kPartDesign) && !next.IsBooleanFeature())
      std::ranges::copy(next.GetFeatureList(), std::back_inserter(pending));
  }
}

bool PartVisibility::LayerFilterAllows(const CC5SpecObject& feature) const {
  const Object body = BodyOrParent(feature);
  // Without a filter all features pass. A feature with neither body nor parent is put to the
  // filter as layer -1.
  return layers_ == nullptr || layers_->Allows(body != nullptr ? body->GetLayer() : -1);
}

bool PartVisibility::IsShownInFourthList(int bodyId) {
  const C5GeomContext& context = geometry_.GetContext();
  if (std::ranges::count(context.GetFourthSeeList(), bodyId) == 0) return false;
  if (!seeListsHaveSolid_) {
    // Worked out on the first body found in the fourth list and then kept, since it holds for the
    // whole stream: one solid in the see lists makes this method answer false for every body.
    seeListsHaveSolid_ = std::ranges::any_of(context.GetSeeBodies(), [this](int id) {
      const Object feature = geometry_.FindFeature(id);
      return feature != nullptr && geometry_.HasSolidResult(*feature);
    });
  }
  const Object feature = geometry_.FindFeature(bodyId);
  return !*seeListsHaveSolid_ && feature != nullptr && LayerFilterAllows(*feature) &&
         IsShownAsWire(*feature);
}

}  // namespace quilmora::v5

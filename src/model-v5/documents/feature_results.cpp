// feature_results.cpp: follows "ResultOUT" links and feature lists to the result of a body.
#include "model-v5/documents/feature_results.h"

#include <ranges>
#include <utility>

#include "model-v5/records/record_types.h"

namespace quilmora::v5 {
namespace {

using Object = FeatureResults::Object;

// Limits both the nesting of FindResult calls and the walk along "ResultOUT_ShmFD" links, so that
// a deep or cyclic tree still comes to an end.
constexpr int kMaxDepth = 256;

Object ResultOut(const CC5SpecObject& object) { return object.GetObjectAttribute("ResultOUT"); }

// An inactive output counts as none here, which sends the callers on to the feature list.
Object ActiveResultOut(const CC5SpecObject& object) {
  const Object result = ResultOut(object);
  return result != nullptr && result->IsActive() ? result : nullptr;
}

bool IsBroken(const CC5SpecObject& object) { return object.GetCatalogIndex() == catalog::kUnfound; }

bool IsWireframe(const CC5SpecObject& object) {
  return object.GetCatalogIndex() == catalog::kHybridShape;
}

// These keep the folded and the flat solid in members of their feature list.
bool StoresSheetMetal(const CC5SpecObject& object) {
  return object.IsInCatalog(catalog::kSheetMetal) || object.IsInCatalog(catalog::kSheetMetalDesign);
}

bool IsSheetMetalFeature(const CC5SpecObject& object) {
  const int family = object.GetCatalogIndex();
  return family == catalog::kSheetMetalFeature || family == catalog::kSheetMetalModeler;
}

}  // namespace

int IndexInFeatureList(const CC5SpecObject& body, const CC5SpecObject& object) {
  // Compares addresses, so an equal but separate object is not found. Callers calculate with the
  // -1: the features after position -1 are the whole list, and a search back from -1 finds
  // nothing.
  const SpecObjects features = body.GetFeatureList();
  const auto found = std::ranges::find(features, &object);
  return found == features.end() ? -1 : static_cast<int>(found - features.begin());
}

Object FeatureResults::GetCurrentFeature() const {
  const Object part = tree_.GetMainObject();
  return part != nullptr ? part->GetObjectAttribute("CurrentFeature") : nullptr;
}

const CC5SpecObject& FeatureResults::GetProxy(const CC5SpecObject& body) const {
  const Object operation = tree_.GetBodyTree().FindConsumingOperation(body);
  return operation != nullptr ? *operation : body;
}

bool FeatureResults::IsInsideMechanicalTool(const CC5SpecObject& body) const {
  return std::ranges::count(tree_.GetBodyTree().GetPath(body), spec_type::kMechanicalTool,
                            &CC5SpecObject::GetType) != 0;
}

bool FeatureResults::IsTransformedSolid(const CC5SpecObject& feature) const {
  // Relies on the order of the type codes: whatever code lies between these two bounds counts as a
  // transformation.
  return spec_type::kGsmScaling <= feature.GetType() &&
         feature.GetType() <= spec_type::kGsmTranslate && HasSolid(&feature);
}

int FeatureResults::GetResultKind(const CC5SpecObject& feature) const {
  // A missing link is treated like an object of unknown kind, so the next candidate gets its turn.
  for (const Object object : {ResultOut(feature), &feature, feature.GetObjectAttribute("ResultIN")})
    if (const int kind = object ? geometry_.GetGroupKind(*object) : kNoValue; kind != kNoValue)
      return kind;
  return kNoValue;
}

bool FeatureResults::IsOwnResult(const CC5SpecObject& feature) const {
  return feature.IsOfType(spec_type::kSolid) || IsTransformedSolid(feature);
}

// In later releases a deactivated feature passes on the solid that it was given.
bool FeatureResults::KeepsResultWhenInactive(const CC5SpecObject& feature) const {
  const Object result = ResultOut(feature);
  // A link that leads back to the feature itself does not count as a solid passed on. Without a
  // link, the feature has to be a transformed solid.
  return tree_.Traits().keepsInactiveResults &&
         (result != nullptr ? result != &feature : IsTransformedSolid(feature));
}

// Of the features that keep their solid somewhere other than in "ResultOUT".
Object FeatureResults::FindCompoundResult(const CC5SpecObject& feature) {
  // The branches exclude each other, and null means either that the feature is of none of these
  // kinds or that none of its places holds a solid. ComputeResult then tries other ways.
  if (feature.IsOfType(spec_type::kUdfFeature)) {
    // Goes back through FindResult, so nested outputs share its memory and its depth limit. The
    // last output that has a result wins.
    for (const Object output : feature.GetObjects("UdfOutputs") | std::views::reverse)
      if (const Object result = FindResult(*output)) return result;
  } else if (feature.IsOfType(spec_type::kGsmLoft)) {
    for (const Object output : feature.GetObjects("ShapeFeatureOut") | std::views::reverse)
      if (HasSolid(output)) return output;
    if (HasSolid(&feature)) return &feature;
  } else if (StoresSheetMetal(feature)) {
    // Runs forwards, unlike the loops over outputs above: the first member with a solid wins.
    for (const Object member : feature.GetFeatureList())
      if (HasSolid(member)) return member;
  } else if (IsSheetMetalFeature(feature)) {
    // Follows the links from one sheet metal feature to the next until an object of another kind,
    // or null, is reached. The step count ends a chain that closes on itself.
    Object folded = &feature;
    for (int step = 0; step < kMaxDepth && folded && IsSheetMetalFeature(*folded); ++step)
      folded = folded->GetObjectAttribute("ResultOUT_ShmFD");
    if (HasSolid(folded)) return folded;
  }
  return nullptr;
}

// A feature and its "ResultOUT" may both have geometry; the one that was displayed counts.
Object FeatureResults::ChooseResult(const CC5SpecObject& feature, const CC5SpecObject& result) {
  // The order of the tests decides. A flagged output wins at once, and equal solids give the
  // feature itself. An output that merely has a scope wins if the feature is not flagged. If the
  // feature is flagged and its output is not, and their solids differ, an operand body is asked
  // first and the feature is the last resort.
  if (geometry_.HasFlaggedSolidScope(result)) return &result;
  if (geometry_.HaveSameSolids(feature, result)) return &feature;
  const bool flagged = geometry_.HasFlaggedSolidScope(feature);
  if (!flagged && geometry_.HasScope(result)) return &result;
  // Once there is an operand body its answer is final, even if it is null.
  if (const Object operand = tree_.GetBodyTree().FindOperandBody(feature))
    return FindResult(*operand);
  return flagged ? &feature : nullptr;
}

Object FeatureResults::FindResult(const CC5SpecObject& object) {
  // The entry is made first, so that a body that contains itself finds no result in itself.
  const auto [known, isNew] = results_.try_emplace(&object, nullptr);
  // While the search for an object is still running, its entry holds null, and that is what a
  // nested request for the same object gets.
  if (!isNew || depth_ >= kMaxDepth) return known->second;
  ++depth_;
  const Object result = ComputeResult(object);
  --depth_;
  // Looks the key up again instead of writing through `known`: the nested calls add entries, and a
  // rehash of the map makes its iterators invalid.
  return results_[&object] = result;
}

// Tries the object's own active output first, then its features from the last to the first. Each
// attempt that yields null falls through to the next, so an output without a usable solid does not
// end the search.
Object FeatureResults::ComputeResult(const CC5SpecObject& object) {
  if (const Object last = ActiveResultOut(object); last != nullptr && !IsBroken(*last)) {
    if (const Object own = ResultOut(*last))
      if (const Object result = ChooseResult(*last, *own)) return result;
    if (const Object result = IsOwnResult(*last) ? last : FindCompoundResult(*last)) return result;
  }
  for (const Object feature : object.GetFeatureList() | std::views::reverse) {
    // An open body in the list is passed over, so its geometry is not taken for that of the
    // enclosing object.
    if (IsBroken(*feature) || feature->IsOfType(spec_type::kOpenBody)) continue;
    if (const Object result = FindCompoundResult(*feature)) return result;
    const Object own = ResultOut(*feature);
    // An active feature counts unless it is wireframe, and a transformed solid counts even then.
    // An inactive one must keep its result, and its output, if it has one, must have geometry.
    const bool counts = feature->IsActive() ? !IsWireframe(*feature) || IsTransformedSolid(*feature)
                                            : KeepsResultWhenInactive(*feature) &&
                                                  (own == nullptr || geometry_.HasGeometry(*own));
    if (!counts) continue;
    // Without an output, a feature can still be the result itself. If it is not, the loop goes on
    // to the feature before it.
    if (own == nullptr && IsOwnResult(*feature)) return feature;
    if (const Object result = own != nullptr ? ChooseResult(*feature, *own) : nullptr)
      return result;
  }
  return nullptr;
}

// Prefers the output. The feature's own solid is accepted if it has no input, if the input is its
// own output, or if the input's output has a solid too.
Object FeatureResults::FindPlainResult(const CC5SpecObject& feature) const {
  if (HasSolid(ResultOut(feature))) return ResultOut(feature);
  if (!HasSolid(&feature)) return nullptr;
  const Object input = feature.GetObjectAttribute("ResultIN");
  return input == nullptr || ResultOut(*input) == input || HasSolid(ResultOut(*input)) ? &feature
                                                                                       : nullptr;
}

Object FeatureResults::FindLastResult(const CC5SpecObject& body, int position) {
  const SpecObjects features = body.GetFeatureList();
  // The default INT_MAX is cut down to the last index: with five features the search starts at 4.
  // A negative position skips the loop and gives null, as for a body that stops before its first
  // feature.
  for (auto i = std::min<std::ptrdiff_t>(position, std::ssize(features) - 1); i >= 0; --i) {
    const CC5SpecObject& feature = *features[static_cast<std::size_t>(i)];
    if (IsBroken(feature) || (!feature.IsActive() && !KeepsResultWhenInactive(feature))) continue;
    if (feature.IsOfType(spec_type::kUdfFeature)) {
      // For each output, what it links to is preferred to the output itself. If no output has a
      // solid the search ends with null, and earlier features are not considered.
      for (const Object output : feature.GetObjects("UdfOutputs") | std::views::reverse)
        for (const Object result : {ResultOut(*output), output})
          if (HasSolid(result)) return result;
      return nullptr;
    }
    // A loft ends the search as well, whatever it yields. Sheet metal and plain features without a
    // solid let it go on to earlier ones.
    if (feature.IsOfType(spec_type::kGsmLoft)) return FindCompoundResult(feature);
    const bool sheetMetal = IsSheetMetalFeature(feature) || StoresSheetMetal(feature);
    if (const Object result = sheetMetal ? FindCompoundResult(feature) : FindPlainResult(feature))
      return result;
  }
  return nullptr;
}

std::vector<FeatureResults::BodyResult> FeatureResults::CollectCurrentFeatureResults(
    bool releasesOperands) {
  std::vector<BodyResult> results;
  const Object current = GetCurrentFeature();
  const Object body = current != nullptr ? current->GetResultBody() : nullptr;
  if (body == nullptr) return results;
  // Looks at the features behind `position`, the last first: with position 2 the first three are
  // dropped. The operand body of each boolean operation found there is reported with its result at
  // its own end.
  const auto releaseOperands = [&](const CC5SpecObject& holder, int position) {
    if (!releasesOperands) return;
    for (const Object feature :
         holder.GetFeatureList() | std::views::drop(position + 1) | std::views::reverse)
      if (const Object operand = tree_.GetBodyTree().FindOperandBody(*feature);
          operand != nullptr && feature->IsBooleanFeature())
        results.push_back({operand, FindLastResult(*operand)});
  };

  const int position = IndexInFeatureList(*body, *current);
  if (body->IsSolidBody()) {
    // The output of the current feature is preferred to a search of the list. If the body itself
    // is current it has no such output, and its whole list counts.
    const Object own = current == body || IsBroken(*current) ? nullptr : ActiveResultOut(*current);
    results.push_back(
        {body, HasSolid(own) ? own : FindLastResult(*body, current == body ? INT_MAX : position)});
  }
  if (current != body) releaseOperands(*body, position);

  // Each enclosing body stops just before the feature that takes the inner one in.
  const SpecObjects path = tree_.GetBodyTree().GetPath(*body);
  Object inner = body;
  for (const Object outer : path | std::views::reverse) {
    // The exchange yields the inner body and moves `inner` one level out in the same step. It has
    // to come before the check for a solid body, so that a level that is skipped still becomes the
    // inner one for the next.
    int proxy = IndexInFeatureList(*outer, GetProxy(*std::exchange(inner, outer)));
    if (!outer->IsSolidBody()) continue;
    // In these cases the feature that takes the inner body in belongs to the result. With proxy 3,
    // the search then starts at feature 3 instead of 2, and operands are released from feature 5
    // on instead of 4.
    if (body->IsSolidBody() && outer->GetType() != body->GetType() &&
        (outer->IsOfType(spec_type::kMechanicalTool) ||
         (outer == path.front() && tree_.Traits().hasLateTools)))
      ++proxy;
    results.push_back({outer, FindLastResult(*outer, proxy - 1)});
    releaseOperands(*outer, proxy);
  }
  return results;
}

Object FeatureResults::FindBodyResult(const CC5SpecObject& body) {
  // The answer comes from this one output. Unlike ComputeResult, a null here does not lead on to
  // the feature list; IsVisibleResult calls FindLastResult instead.
  if (const Object last = ActiveResultOut(body)) {
    const Object own = ResultOut(*last);
    if (own == nullptr) return IsOwnResult(*last) ? last : FindCompoundResult(*last);
    // The output needs a scope to replace the feature. Beyond that, the feature must have an
    // input, or no scope of its own, or the same solids as an output that is flagged.
    const bool replaces =
        geometry_.HasScope(*own) &&
        (last->GetObjectAttribute("ResultIN") != nullptr || !geometry_.HasScope(*last) ||
         (geometry_.HaveSameSolids(*last, *own) && geometry_.HasFlaggedSolidScope(*own)));
    return replaces ? own : last;
  }
  for (const Object feature : body.GetFeatureList() | std::views::reverse) {
    if (!feature->IsActive() || IsBroken(*feature) ||
        feature->GetCatalogIndex() == catalog::kSketcher)
      continue;
    const Object own = ResultOut(*feature);
    // Skips features that neither are a result themselves nor have an output beyond wireframe. The
    // first one that passes, counted from the end, decides for the whole body.
    if (!IsOwnResult(*feature) && (own == nullptr || IsWireframe(*feature))) continue;
    const bool replaces = own != nullptr && (feature->GetObjectAttribute("ResultIN") != nullptr ||
                                             geometry_.HasFlaggedSolidScope(*own));
    return replaces ? own : feature;
  }
  return nullptr;
}

// Solid features may also work on the volumes of a set. Only in an ordered set does one replace
// those that it takes in.
void FeatureResults::AddFinalVolumes(std::unordered_set<Object>& visible) const {
  // Needs two passes: a feature can be named as input by one that comes later, so `used` must be
  // complete before anything is shown. If B takes in A in an ordered set, the output of B alone is
  // added; in other sets both are.
  std::vector<Object> features;
  std::unordered_set<Object> used;
  for (const Object set : tree_.GetBodyTree().GetBodies()) {
    for (const Object feature : set->IsSolidBody() ? SpecObjects() : set->GetFeatureList()) {
      if (!feature->IsInCatalog(catalog::kPartDesign) ||
          (!feature->IsActive() && !KeepsResultWhenInactive(*feature)))
        continue;
      features.push_back(feature);
      if (set->IsOrderedSet())
        used.insert({feature->GetObjectAttribute("ResultIN"),
                     feature->GetObjectAttribute("SecondOperand")});
    }
  }
  for (const Object feature : features)
    if (!used.contains(feature)) visible.insert(ResultOut(*feature));
}

bool FeatureResults::IsVisibleResult(const CC5SpecObject& object) {
  const Object part = tree_.GetMainObject();
  if (part == nullptr) return false;
  // The set is built at the first call and then kept, so later changes to the tree do not show in
  // it.
  if (!visibleResults_) {
    const Object current = GetCurrentFeature();
    const Object body = current != nullptr ? current->GetResultBody() : nullptr;
    // Operands are released if the current body lies inside a mechanical tool without being one
    // itself.
    const bool releases = body != nullptr && !body->IsOfType(spec_type::kMechanicalTool) &&
                          IsInsideMechanicalTool(*body);
    std::unordered_set<Object> collected, visible;
    // Null results may enter the set. They do no harm, as it is asked for the address of an
    // existing object.
    for (const BodyResult& entry : CollectCurrentFeatureResults(releases)) {
      collected.insert(entry.body);
      visible.insert(entry.result);
    }
    // Adds the solid bodies directly under the part that the current feature does not cut short.
    // Those already collected must stay out, or their final state would show beside the earlier
    // one. A body without "VisuOnOff" counts as shown.
    for (const Object member : part->GetFeatureList())
      if (member->IsSolidBody() && !collected.contains(member) &&
          (!member->HasAttribute("VisuOnOff") || member->GetIntAttribute("VisuOnOff", 0) != 0)) {
        const Object result = FindBodyResult(*member);
        visible.insert(result != nullptr ? result : FindLastResult(*member));
      }
    AddFinalVolumes(visible);
    visibleResults_ = std::move(visible);
  }
  return visibleResults_->contains(&object);
}

}  // namespace quilmora::v5

// visibility.h: whether a user would see a feature, given everything that can hide it.
#pragma once
#include "model-v5/documents/feature_results.h"

namespace quilmora::v5 {

class CC5StdBlock;

// The elements that a wireframe feature modifies, and replaces in an ordered set.
SpecObjects GetModifiedElements(const CC5SpecObject& feature);
// Whether the element's set keeps its members in order, and is, holds or lies in `set`.
bool IsInOrderedSet(const CC5SpecObject& element, const CC5SpecObject* set);
bool IsPattern(const CC5SpecObject& feature);

// Answers are kept, and working one out may settle others: hiding a feature hides its inputs.
class PartVisibility {
 public:
  using Object = const CC5SpecObject*;

  // `layers` may be null.
  PartVisibility(FeatureResults& results, const CC5StdBlock* layers)
      : results_(results),
        geometry_(results.GetGeometry()),
        tree_(results.GetTree()),
        layers_(layers) {}

  // By the show flags of the feature, its body, and every body and operation above that.
  bool IsFeatureShown(const CC5SpecObject& feature) const;
  bool IsFeatureActive(const CC5SpecObject& feature) const;
  // Whether the group that a feature made is a final result, shown or hidden, and not history.
  bool GetGroupVisibility(const CC5SpecObject& feature);
  bool IsShownSpec(const CC5SpecObject& feature);
  bool IsShownAsWire(const CC5SpecObject& feature);
  bool IsInputShown(const CC5SpecObject& element);
  bool LayerFilterAllows(const CC5SpecObject& feature) const;

  // In streams of level 12 a fourth list says what is shown, unless the others list a solid.
  bool IsShownInFourthList(int bodyId);

 private:
  Object GetContainer(const CC5SpecObject& object) const;
  template <class Test>
  bool AllContainers(Object first, Test test);
  bool ComputeShownAsWire(const CC5SpecObject& feature);
  bool IsShownInSet(const CC5SpecObject& feature, const CC5SpecObject& set);
  bool IsShownInBody(const CC5SpecObject& feature);
  bool AreBodyFeaturesShown(const CC5SpecObject& body);
  void MarkHidden(const CC5SpecObject& object);
  void MarkHiddenFeatures(const CC5SpecObject& body);

  FeatureResults& results_;
  const FeatureGeometry& geometry_;
  const CC5SpecBlock& tree_;
  const CC5StdBlock* layers_;
  std::unordered_map<Object, bool> shown_, bodyFeaturesShown_;
  std::unordered_set<Object> pending_, settledSets_;
  std::optional<bool> seeListsHaveSolid_;
};

}  // namespace quilmora::v5

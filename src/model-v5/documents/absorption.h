// absorption.h: in an ordered set, a feature replaces the elements that it modifies.
#pragma once
#include "model-v5/documents/visibility.h"

namespace quilmora::v5 {

// The objects that can be nodes of a part's tree.
bool IsNodeKind(const CC5SpecObject& object);
// The elements that a wireframe feature uses without modifying them.
std::vector<const CC5SpecObject*> GetSecondaryInputs(const CC5SpecObject& feature);

class Absorption {
 public:
  explicit Absorption(const FeatureResults& results) : results_(results) {}

  // Settles the features of one set, in order.
  void Settle(SpecObjects features);
  bool IsSettled(const CC5SpecObject& element) const { return absorbed_.contains(&element); }
  bool IsAbsorbed(const CC5SpecObject& element) const;

 private:
  void SettleWireframe(const CC5SpecObject& feature);
  void SettleVolume(const CC5SpecObject& feature);
  void Absorb(const CC5SpecObject* input, const CC5SpecObject& feature);

  const FeatureResults& results_;
  std::unordered_map<const CC5SpecObject*, bool> absorbed_;
};

}  // namespace quilmora::v5

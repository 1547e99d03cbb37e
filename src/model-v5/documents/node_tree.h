// node_tree.h: the bodies, sets and features with results of a part, nested as a user sees them.
#pragma once
#include "model-v5/documents/visibility.h"

namespace quilmora::v5 {

class PartNodeTree {
 public:
  using Node = const CC5SpecObject*;
  // The node that gathers the elements that lie in no body or set.
  static constexpr Node kReferenceElements = nullptr;

  PartNodeTree(FeatureResults& results, PartVisibility& visibility);

  // No node appears twice.
  SpecObjects GetTopNodes() const { return part_ != nullptr ? GetChildren(part_) : SpecObjects(); }
  SpecObjects GetChildren(Node node) const;

 private:
  class Builder;

  Node part_;
  std::unordered_map<Node, std::vector<Node>> children_;
};

}  // namespace quilmora::v5

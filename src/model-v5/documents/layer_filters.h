// layer_filters.h: a document's layers and layer filters, from "CATStdCont".
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "common/bytes.h"

namespace quilmora::v5 {

struct CC5StdLayer {
  int number = -1;
  std::string name;
};

struct CC5StdLayersFilter {
  std::string name;
  // "*" for all layers, "$" for the current one, "(Layer=2 + Layer=3)" for some, and
  // "(Layer!=2 & Layer!=3)" for all but some.
  std::string expression;
};

class CC5StdBlock {
 public:
  // Throws a FormatError on damage. Bytes that hold other settings give an empty block.
  explicit CC5StdBlock(ByteView bytes, bool foldToLatin1 = false);

  const std::vector<CC5StdLayer>& GetLayers() const { return layers_; }
  const std::vector<CC5StdLayersFilter>& GetFilters() const { return filters_; }
  int GetCurrentLayer() const { return currentLayer_; }
  // May lie beyond the stored filters, for one of the three that every document has; else -1.
  int GetCurrentFilterIndex() const;
  // Whether the current filter shows a layer. No filter hides what is on none, -1.
  bool Allows(int layer) const;

 private:
  class Parser;

  std::vector<CC5StdLayer> layers_;
  std::vector<CC5StdLayersFilter> filters_;
  std::string currentFilter_;
  int currentLayer_ = -1;
};

}  // namespace quilmora::v5

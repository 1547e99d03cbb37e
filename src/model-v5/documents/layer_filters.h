// layer_filters.h: a document's layers and layer filters, from "CATStdCont".
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/bytes.h"

namespace quilmora::v5 {

// The tags of the values in a container of standard values, as the layer settings are kept.
namespace std_value_tag {
inline constexpr std::uint8_t kNone = 0;  // Also a group of values.
inline constexpr std::uint8_t kInt = 3;
inline constexpr std::uint8_t kDouble = 7;
inline constexpr std::uint8_t kText = 18;
inline constexpr std::uint8_t kIntTriple = 67;
inline constexpr std::uint8_t kDoubles = 71;
inline constexpr std::uint8_t kTexts = 82;
inline constexpr std::uint8_t kBoundedInt = 131;  // The value, its type's tag and its bounds.
}  // namespace std_value_tag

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

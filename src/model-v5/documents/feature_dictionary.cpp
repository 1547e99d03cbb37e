// feature_dictionary.cpp: searches the table of display names.
#include "model-v5/documents/feature_dictionary.h"

#include <algorithm>
#include <utility>

namespace quilmora::v5 {
namespace {

struct NamePair {
  int catalog;
  std::string_view name;
  std::string_view displayName = name;

  constexpr std::pair<int, std::string_view> Key() const { return {catalog, name}; }
};

constexpr NamePair kNames[] = {
#include "model-v5/documents/feature_dictionary.inc"
};
static_assert(std::ranges::is_sorted(kNames, {}, &NamePair::Key));

}  // namespace

std::optional<std::string_view> CC5FeatureNameDictionary::Find(int catalog, std::string_view name) {
  const auto rows = std::ranges::equal_range(kNames, std::pair(catalog, name), {}, &NamePair::Key);
  return rows.empty() ? std::nullopt : std::optional(rows.front().displayName);
}

}  // namespace quilmora::v5

// feature_dictionary.cpp: searches the table of display names.
#include "model-v5/documents/feature_dictionary.h"

#include <algorithm>
#include <utility>

#include "model-v5/spec/packed_names.h"

namespace quilmora::v5 {
namespace {

// Packs the listed pairs at compile time into one text with rows of spans, and answers lookups by
// binary search. KeyOf turns a row back into its catalogue and name, the key by which Find
// searches.
struct NamePair {
  int catalog;
  std::string_view name;
  std::string_view displayName = name;
};

constexpr NamePair kPairs[] = {
#include "model-v5/documents/feature_dictionary.inc"
};

struct PackedPair {
  int catalog = 0;
  TextSpan name, displayName;
};

// A display name that is the name itself is not held twice.
constexpr std::array<std::string_view, 2> NamesOf(const NamePair& pair) {
  return {pair.name, pair.displayName == pair.name ? std::string_view() : pair.displayName};
}

constexpr auto kNames =
    PackRows<PackedPair, TextSizeOf(kPairs, NamesOf)>(kPairs, [](const NamePair& pair, auto& text) {
      // Must add the same texts that NamesOf reports for the size: a row whose two names agree
      // shares one span.
      const TextSpan name = text.Add(pair.name);
      return PackedPair{pair.catalog, name,
                        pair.displayName == pair.name ? name : text.Add(pair.displayName)};
    });

constexpr std::pair<int, std::string_view> KeyOf(const PackedPair& pair) {
  return {pair.catalog, kNames.text[pair.name]};
}
// The binary search in Find relies on this order, catalogue first and then name, so a pair listed
// out of place stops the build.
static_assert(std::ranges::is_sorted(kNames.rows, {}, KeyOf));

}  // namespace

std::optional<std::string_view> CC5FeatureNameDictionary::Find(int catalog, std::string_view name) {
  const auto rows = std::ranges::equal_range(kNames.rows, std::pair(catalog, name), {}, KeyOf);
  return rows.empty() ? std::nullopt : std::optional(kNames.text[rows.front().displayName]);
}

}  // namespace quilmora::v5

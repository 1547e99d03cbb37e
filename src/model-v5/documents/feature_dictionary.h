// feature_dictionary.h: the names under which users know the types of features and parameters.
#pragma once
#include <optional>
#include <string_view>

namespace quilmora::v5 {

struct CC5FeatureNameDictionary {
  // "Point" for "GSMZeroDim" in the wireframe catalogue; empty for a name that it does not have.
  static std::optional<std::string_view> Find(int catalog, std::string_view name);
  // The same, with the name itself in place of nothing.
  static std::string_view Lookup(int catalog, std::string_view name) {
    return Find(catalog, name).value_or(name);
  }
};

}  // namespace quilmora::v5

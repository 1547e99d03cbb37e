// feature.cpp: access to a feature's attributes and properties by name.
#include "writer-v5/document/feature.h"

#include <algorithm>
#include <stdexcept>

namespace quilmora::writer {

// Finds attributes and properties by a linear search for their names and hands out references or
// pointers into the feature's own vectors, so these hold only until the vector grows. A missing
// attribute throws, a missing property gives null.
Attribute Attribute::With(Value newValue) const {
  Attribute copy = *this;
  copy.value = std::move(newValue);
  return copy;
}

Attribute::Value& Feature::ValueOf(std::string_view attribute) {
  const auto found = std::ranges::find(attributes, attribute, &Attribute::name);
  if (found == attributes.end())
    throw std::logic_error(name + " declares no attribute " + std::string(attribute));
  return found->value;
}

void Feature::Append(std::string_view listAttribute, FeatureRef item) {
  Attribute::Value& value = ValueOf(listAttribute);
  // The first item turns an unset value into a list. A value of another kind is not replaced:
  // std::get throws for it.
  if (std::holds_alternative<std::monostate>(value)) value = std::vector<FeatureRef>{};
  std::get<std::vector<FeatureRef>>(value).push_back(item);
}

Property* Feature::FindProperty(std::string_view property) {
  const auto found = std::ranges::find(properties, property, &Property::name);
  return found == properties.end() ? nullptr : &*found;
}

FeatureId FeatureList::Add(Feature feature) {
  features_.push_back(std::move(feature));
  // The size after the push is the new feature's id, so the first is 1.
  return static_cast<FeatureId>(features_.size());
}

Feature MakeCatalogManager(const FeatureStamps& stamps, int linksVersion,
                           std::vector<FileRef> links) {
  return {.type = feature_class::kCatalogManager,
          .name = "catalogManager",
          .stamps = stamps,
          .flags = {0x14, 0x04},
          .attributes = {{"catalogLinks", linksVersion, attribute_flags::kNeutralList,
                          ValueType::kExternal, 0, std::move(links)}}};
}

}  // namespace quilmora::writer

// attributes.h: the declarations that several classes of a part share.
#pragma once
#include "writer-v5/document/feature.h"

namespace quilmora::writer::attribute {

inline constexpr std::string_view kFeatureList = "_FtrList";

// An input that the feature takes over from its class.
inline Attribute Inherited(std::string_view name, int version, ValueType type) {
  return {name, version, attribute_flags::kInput, type, attribute_options::kInherited};
}

inline Attribute Activity(int version = 0x66B) {
  return Inherited("Activity", version, ValueType::kObject);
}

inline Attribute NewActivity(int version = 0x66D) {
  return Inherited("NewActivity", version, ValueType::kBoolean);
}

inline Attribute FromExternalSpecification() {
  return Inherited("FromExternalSpecification", 0x3CA, ValueType::kComponent);
}

// The name that the user sees.
inline Attribute Alias(int version, std::string name) {
  return {"MMAlias", version, attribute_flags::kNeutral, ValueType::kString, 0, std::move(name)};
}

inline Attribute Integer(std::string_view name, int version, int value) {
  return {name, version, attribute_flags::kNeutral, ValueType::kInt, 0, value};
}

inline Attribute OwnedList(std::string_view name, int version) {
  return {name, version, attribute_flags::kNeutralList, ValueType::kComponent};
}

inline Attribute AlgorithmConfiguration(int version) {
  return {"_AlgorithmConfiguration", version, attribute_flags::kNeutralList, ValueType::kOctet};
}

// Marks a feature as explicit geometry, with no specification behind it.
inline Attribute DatumType(int version) {
  return {"Type", version, attribute_flags::kInput, ValueType::kInt, 0, 30};
}

inline Attribute TypeObject(int version, FeatureId internal) {
  return {"TypeObject",          version, attribute_flags::kInput,
          ValueType::kComponent, 0,       FeatureRef{internal}};
}

inline Property FromArtToShape() { return {"FromArtToShape", 1}; }

}  // namespace quilmora::writer::attribute

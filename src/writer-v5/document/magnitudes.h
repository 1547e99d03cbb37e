// magnitudes.h: what a parameter of each kind measures, and the class of its literal.
#pragma once
#include <optional>

#include "writer-v5/document/feature_classes.h"

namespace quilmora::writer {

struct Magnitude {
  std::string_view name;
  FeatureClass type;

  // The newest magnitudes share one class, and name themselves in a property.
  bool HasOwnClass() const { return name == type.name; }
};

// Empty for an unknown kind.
std::optional<Magnitude> ParameterMagnitudes(int kind);

}  // namespace quilmora::writer

// parameters.h: user parameters and user properties, each stored as a literal feature.
#pragma once
#include <span>

#include "writer-v5/document/feature.h"
#include "writer-v5/document/release.h"
#include "writer-v5/support/api_records.h"

namespace quilmora::writer {

// How a literal of the set is named where it also carries a "name" attribute.
enum class LiteralNames {
  kByParameter,  // The parameter's name, and in the attribute that name and the instance.
  kByMagnitude,  // Its magnitude's class with the instance, and in the attribute the name alone.
};

// Adds the set, owned by the root, and its literals. Magnitudes newer than the release are left
// out.
FeatureId WriteParameterSet(FeatureList& features, const DocumentRelease& release,
                            std::span<const ParameterItem> parameters,
                            LiteralNames names = LiteralNames::kByParameter);

// Adds the bill-of-materials block of `product`, with a literal for each property.
void AddBomProperties(FeatureList& features, const DocumentRelease& release, FeatureId product,
                      std::string_view documentName, std::span<const AddedProperty> properties);

}  // namespace quilmora::writer

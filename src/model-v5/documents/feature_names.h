// feature_names.h: the names of bodies, sets and features, as a user sees them in the tree.
#pragma once
#include <optional>
#include <string>

#include "model-v5/spec/spec_block.h"

namespace quilmora::v5 {

enum class NameMode {
  kOwner,    // A solid's feature goes by the name of its body.
  kFeature,  // It goes by its own display name, unless its body has been renamed.
  kObject,   // The object itself is named, whatever holds it.
};

struct NameOptions {
  bool inSolidGroup = false;  // A surface feature that makes a solid is then a "Volume".
  bool keepPlain = false;     // No such prefix, and a sketch goes by its display name.
  NameMode mode = NameMode::kOwner;
};

// Each is empty for an object that has no name.
std::optional<std::string> GetFeatureName(const CC5SpecObject& object, NameOptions options = {});
// Of a wireframe or surface element. `links` is the part's container of cross-document links, if
// it has one: an external reference is followed by the name of its publication.
std::optional<std::string> GetElementName(const CC5SpecObject& object, NameOptions options,
                                          const CC5SpecBlock* links);
// Of the body or set that the object is or lies in.
std::optional<std::string> GetBodyDisplayName(const CC5SpecObject& object);
std::optional<std::string> C5GetSpecObjectName(const CC5SpecObject& object, bool preferDisplayName);

bool IsStandardPlane(const CC5SpecObject& object);
bool IsAbsoluteAxisSystem(const CC5SpecObject& object);

}  // namespace quilmora::v5

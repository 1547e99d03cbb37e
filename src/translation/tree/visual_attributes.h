// visual_attributes.h: the name, colour, layer and visibility that a kernel entity carries.
#pragma once
#include <quilmora/kernel/types.h>

#include <optional>
#include <string>
#include <vector>

#include "common/rgb.h"

namespace quilmora::translation {

struct VisualAttributes {
  std::string name;
  std::optional<Rgb> colour;
  std::optional<int> layer;
  bool shown = true;
  int transparency = 0;  // 0 is opaque, 255 clear.
};

VisualAttributes GetVisualAttributes(PK_ENTITY_t entity);

// The entity's first attribute of the named definition; null if it has none, or if no such
// definition is known.
PK_ATTRIB_t FindAttribute(PK_ENTITY_t entity, const char* definitionName);

// The add-ins pass a face's looks in its name: "JDL:", then items such as "V0|T128". Moves them
// from the name into `shown` and `transparency`.
void ParseJdlTag(VisualAttributes& attributes);

// The properties of a part or product document, which a transmit file carries on the part that
// stands for it, so that an export gives them back. Empty texts are not set.
struct DocumentProperties {
  std::string partNumber, revision, definition, nomenclature, description;
  std::string source;  // "Made" or "Bought"; empty when unknown.
  // Those that a user added, each with its value as text.
  struct Added {
    enum class Kind { kInteger, kReal, kText, kBoolean };
    std::string name;
    Kind kind = Kind::kText;
    std::string value;  // Digits, a real as %.17g, any text, or "true" or "false".

    bool operator==(const Added&) const = default;
  };
  std::vector<Added> added;

  bool operator==(const DocumentProperties&) const = default;
};
void SetDocumentProperties(PK_ENTITY_t part, const DocumentProperties& properties);
std::optional<DocumentProperties> GetDocumentProperties(PK_ENTITY_t part);

// True of a sub-assembly that asks to be written as one part: one that a host marks so, or the
// assembly of one part's bodies that the import makes.
bool IsProductAsPart(PK_ASSEMBLY_t assembly);

}  // namespace quilmora::translation

// visual_attributes.cpp: reads the attributes that hosts put on kernel entities.
#include "translation/tree/visual_attributes.h"

#include <array>
#include <charconv>
#include <span>
#include <string_view>

#include "common/scope_exit.h"
#include "common/text.h"
#include "translation/kernel_calls.h"

namespace quilmora::translation {
namespace {

// Reads kernel attributes into plain structs and writes document properties back. FindAttribute is
// the common way in: it resolves a definition by name and yields the entity's first attribute of
// it, and the field readers turn that into optionals or texts. Document properties take two
// attributes, one for the six fixed texts and one for those that users added. Field numbers and
// their order are the stored format, so changing them would misread attributes already in files.
constexpr const char* kBodyLooks = "OSTRELLO_BDYCOL_LAYNUM_SHOW";
constexpr int kLayerField = 0, kShownField = 1, kColourField = 2;
constexpr const char* kProductAsPart = "OSTRELLO_PRODUCT_AS_PART";
constexpr const char* kMultiBodyPart = "MULTI_BODY_ID_2001";

std::optional<int> IntField(PK_ATTRIB_t attribute, int field) {
  const std::vector<int> values = AskList(PK_ATTRIB_ask_ints, attribute, field);
  return values.empty() ? std::nullopt : std::optional(values.front());
}

std::optional<Rgb> ColourField(PK_ATTRIB_t attribute, int field) {
  const std::vector<double> values = AskList<double>(PK_ATTRIB_ask_doubles, attribute, field);
  const auto isFraction = [](double value) { return 0 <= value && value <= 1; };
  // Comparisons with NaN are false, so a NaN fails the test too, and one bad component drops the
  // whole colour.
  if (values.size() != 3 || !std::ranges::all_of(values, isFraction)) return std::nullopt;
  // Truncated, but not so strictly that n / 255, as a file rounds it, would come back as n - 1.
  constexpr double kRounding = 1e-3;
  // Example: 127 / 255 written as 0.498039 gives 126.999945, which alone would truncate to 126;
  // with 0.001 added it becomes 127. A value of 1 gives 255.001 and still ends as 255.
  const auto byte = [&](int i) { return static_cast<int>(values[i] * 255 + kRounding); };
  return Rgb{byte(0), byte(1), byte(2)};
}

constexpr const char* kDocumentProperties = "QUILMORA_DOCUMENT_PROPERTIES";
constexpr std::size_t kPropertyCount = 6;

// A text's index in the array is its field number on the attribute, for writing and reading alike.
// A template, so that const properties yield pointers to const texts while others can be filled.
template <class Properties>
auto PropertyTexts(Properties& properties) {
  return std::array<decltype(&properties.partNumber), kPropertyCount>{
      &properties.partNumber,   &properties.revision,    &properties.definition,
      &properties.nomenclature, &properties.description, &properties.source};
}

// The properties that users added, on an attribute of their own, so that the six above keep the
// attribute that files already hold: their kinds, and their names and values each as one text of
// items that say their length first ("4:Mass").
constexpr const char* kAddedProperties = "QUILMORA_ADDED_PROPERTIES";
constexpr int kKindsField = 0, kNamesField = 1, kValuesField = 2;

// Lengths count bytes, so an item may itself hold colons or digits: "a:b" and an empty item join
// as "3:a:b0:".
std::string JoinCounted(const std::vector<std::string_view>& items) {
  std::string joined;
  for (const std::string_view item : items) joined += std::to_string(item.size()) + ":" += item;
  return joined;
}

// Empty if the text is not such a list.
std::optional<std::vector<std::string>> SplitCounted(std::string_view text) {
  std::vector<std::string> items;
  while (!text.empty()) {
    std::size_t length = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), length);
    const std::size_t digits = static_cast<std::size_t>(end - text.data());
    // `digits` is checked against the size before text[digits] is read, which also keeps the
    // subtraction from wrapping. For "4:Mass" digits is 1, and 6 - 1 - 1 leaves room for exactly 4
    // bytes; "5:Mass" is refused.
    if (failure != std::errc() || digits >= text.size() || text[digits] != ':' ||
        length > text.size() - digits - 1)
      return std::nullopt;
    items.emplace_back(text.substr(digits + 1, length));
    text.remove_prefix(digits + 1 + length);
  }
  return items;
}

PK_ATTDEF_t FindOrDefine(const char* name, std::span<const PK_ATTRIB_field_t> fields) {
  if (const PK_ATTDEF_t found = Ask(PK_ATTDEF_find, name)) return found;
  const PK_CLASS_t owners[] = {PK_CLASS_assembly, PK_CLASS_body};
  const PK_ATTDEF_sf_t form{
      name,   PK_ATTRIB_class_single,          static_cast<int>(std::size(owners)),
      owners, static_cast<int>(fields.size()), fields.data()};
  return Ask(PK_ATTDEF_create, &form);
}

std::string StringField(PK_ATTRIB_t attribute, int field) {
  char* value = Ask<char*>(PK_ATTRIB_ask_string, attribute, field);
  // The kernel hands over the text's memory, so it is freed here, after the returned copy has been
  // made.
  const ScopeExit release([value] { PK_MEMORY_free(value); });
  return value ? std::string(value) : std::string();
}

void SetAddedProperties(PK_ENTITY_t part, const std::vector<DocumentProperties::Added>& added) {
  if (added.empty()) return;
  constexpr PK_ATTRIB_field_t kFields[] = {PK_ATTRIB_field_integer, PK_ATTRIB_field_string,
                                           PK_ATTRIB_field_string};
  const PK_ATTDEF_t definition = FindOrDefine(kAddedProperties, kFields);
  const PK_ATTRIB_t attribute =
      definition ? Ask(PK_ATTRIB_create_empty, part, definition) : PK_ENTITY_null;
  if (!attribute) return;
  std::vector<int> kinds;
  std::vector<std::string_view> names, values;
  for (const DocumentProperties::Added& property : added) {
    // Stored as a number, 0 to 3 in the order of the enum, so reordering Kind would change what
    // stored values mean.
    kinds.push_back(static_cast<int>(property.kind));
    names.push_back(property.name);
    values.push_back(property.value);
  }
  PK_ATTRIB_set_ints(attribute, kKindsField, CountOf(kinds), kinds.data());
  PK_ATTRIB_set_string(attribute, kNamesField, JoinCounted(names).c_str());
  PK_ATTRIB_set_string(attribute, kValuesField, JoinCounted(values).c_str());
}

// None where the attribute does not hold as many names and values as kinds.
std::vector<DocumentProperties::Added> GetAddedProperties(PK_ENTITY_t part) {
  const PK_ATTRIB_t attribute = FindAttribute(part, kAddedProperties);
  if (!attribute) return {};
  const std::vector<int> kinds = AskList(PK_ATTRIB_ask_ints, attribute, kKindsField);
  const auto names = SplitCounted(StringField(attribute, kNamesField));
  const auto values = SplitCounted(StringField(attribute, kValuesField));
  if (!names || !values || names->size() != kinds.size() || values->size() != kinds.size())
    return {};
  std::vector<DocumentProperties::Added> added;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    using Kind = DocumentProperties::Added::Kind;
    // Checked before the cast; one unknown kind drops the whole list. kBoolean is the upper limit,
    // so a kind added after it needs this test changed.
    if (kinds[i] < 0 || kinds[i] > static_cast<int>(Kind::kBoolean)) return {};
    added.push_back({(*names)[i], static_cast<Kind>(kinds[i]), (*values)[i]});
  }
  return added;
}

}  // namespace

PK_ATTRIB_t FindAttribute(PK_ENTITY_t entity, const char* definitionName) {
  // Asking with the null definition would answer attributes of every kind.
  const PK_ATTDEF_t definition = Ask(PK_ATTDEF_find, definitionName);
  if (!definition) return PK_ENTITY_null;
  const std::vector<PK_ATTRIB_t> found = AskList(PK_ENTITY_ask_attribs, entity, definition);
  return found.empty() ? PK_ENTITY_null : found.front();
}

void SetDocumentProperties(PK_ENTITY_t part, const DocumentProperties& properties) {
  // Properties with nothing set add no attribute, so a part without one reads back as nullopt
  // rather than as empty properties.
  if (properties == DocumentProperties{}) return;
  SetAddedProperties(part, properties.added);
  std::array<PK_ATTRIB_field_t, kPropertyCount> fields;
  fields.fill(PK_ATTRIB_field_string);
  // Made even when only added properties are set, because GetDocumentProperties reads those only
  // after it has found this attribute.
  const PK_ATTDEF_t definition = FindOrDefine(kDocumentProperties, fields);
  const PK_ATTRIB_t attribute =
      definition ? Ask(PK_ATTRIB_create_empty, part, definition) : PK_ENTITY_null;
  if (!attribute) return;
  int field = 0;
  for (const std::string* text : PropertyTexts(properties))
    PK_ATTRIB_set_string(attribute, field++, text->c_str());
}

std::optional<DocumentProperties> GetDocumentProperties(PK_ENTITY_t part) {
  const PK_ATTRIB_t attribute = FindAttribute(part, kDocumentProperties);
  if (!attribute) return std::nullopt;
  DocumentProperties properties;
  int field = 0;
  for (std::string* text : PropertyTexts(properties)) *text = StringField(attribute, field++);
  properties.added = GetAddedProperties(part);
  return properties;
}

VisualAttributes GetVisualAttributes(PK_ENTITY_t entity) {
  VisualAttributes attributes;
  if (const PK_ATTRIB_t name = FindAttribute(entity, PK_ATTDEF_name)) {
    char* text = Ask<char*>(PK_ATTRIB_ask_string, name, 0);
    const ScopeExit release([text] { PK_MEMORY_free(text); });
    if (text) attributes.name = text;
    ParseJdlTag(attributes);
  }
  if (const PK_ATTRIB_t colour = FindAttribute(entity, PK_ATTDEF_colour)) {
    attributes.colour = ColourField(colour, 0);
  } else if (const PK_ATTRIB_t looks = FindAttribute(entity, kBodyLooks)) {
    attributes.colour = ColourField(looks, kColourField);
    // An empty optional compares as less than 0, so neither a missing nor a negative layer is
    // taken.
    if (const std::optional<int> layer = IntField(looks, kLayerField); layer >= 0)
      attributes.layer = layer;
    // This can only hide: a missing value, or one other than 0, keeps what the name's tag set.
    if (IntField(looks, kShownField) == 0) attributes.shown = false;
  }
  return attributes;
}

// Cuts the name at the first mark: "Face1JDL:V0|T128" leaves the name "Face1", shown false and
// transparency 128. Items with other letters are passed over, and a later item overrides an
// earlier one of its kind.
void ParseJdlTag(VisualAttributes& attributes) {
  constexpr std::string_view kMark = "JDL:";
  const std::size_t start = attributes.name.find(kMark);
  if (start == std::string::npos) return;
  // A copy, since the name is cut before the items are read.
  const std::string items = attributes.name.substr(start + kMark.size());
  attributes.name.resize(start);
  for (const std::string_view item : Split(items, '|')) {
    if (item.size() < 2) continue;
    if (item[0] == 'V') attributes.shown = item[1] != '0';
    if (item[0] != 'T') continue;
    int number = 0;
    std::from_chars(item.data() + 1, item.data() + item.size(), number);
    // Text without a number, or with one too large for an int, leaves 0, which is refused like
    // "T256", so the earlier value stands.
    if (1 <= number && number <= 255) attributes.transparency = number;
  }
}

bool IsProductAsPart(PK_ASSEMBLY_t assembly) {
  // The import marks each part of a product so, however many bodies it holds.
  if (FindAttribute(assembly, kMultiBodyPart)) return true;
  const PK_ATTRIB_t attribute = FindAttribute(assembly, kProductAsPart);
  // A missing field counts as 0, so the attribute's presence alone is not enough.
  return attribute && IntField(attribute, 0).value_or(0) != 0;
}

}  // namespace quilmora::translation

// parameters.cpp: the literal of a value of any kind, and the two features that collect literals.
#include "writer-v5/document/parameters.h"

#include <fmt/core.h>

#include <limits>
#include <map>

#include "writer-v5/document/inferred.h"
#include "writer-v5/document/magnitudes.h"

namespace quilmora::writer {
namespace {

using namespace attribute_flags;

// Turns parameters and properties into literal features, each listed among the components of a
// feature that collects them. Both public functions add the collecting feature first, because its
// id becomes the owner of the literals. For each item they look up the magnitude, skip the item if
// the release has none, build the literal and hand it to AddLiteral. The parameter set then also
// fills in flags, instance numbers and attributes, while the properties of a product keep what
// AddLiteral gave them.
constexpr std::string_view kComponents = "Components";
constexpr std::uint32_t kSetTime = 0x4163D93D;
constexpr int kPlainLiteral = 0x04, kLiteralFlagA = 0x50, kLiteralFlagB = 0x28;

// Kinds are compared as numbers, so every kind above the release's highest gives nothing, and the
// caller drops that item.
std::optional<Magnitude> MagnitudeIn(const DocumentRelease& release, int kind) {
  return kind <= release.highestMagnitude ? ParameterMagnitudes(kind) : std::nullopt;
}

Literal MakeLiteral(int kind, const Magnitude& magnitude, const ParameterValue& value) {
  switch (kind) {
    case parameter_kind::kInteger: {
      // Callers use the smallest integer for "none".
      const int number = value.integer == std::numeric_limits<int>::min() ? 0 : value.integer;
      return {kPlainLiteral, ValueType::kInt, 1, std::nullopt, number};
    }
    case parameter_kind::kReal:
      return {kPlainLiteral, ValueType::kDouble, 1, std::nullopt, value.real};
    case parameter_kind::kBoolean:  // An enumeration whose first value is false.
      // Values count from one: false is stored as 1 and true as 2.
      return {kPlainLiteral, ValueType::kEnum, 1, magnitude.name, value.boolean ? 2 : 1};
    case parameter_kind::kString:
      return {kPlainLiteral, ValueType::kString, 1, std::nullopt, value.text.value_or("")};
    default:
      // Every other kind is a dimension: its number is in `real`, and the name of its feature type
      // stands as the magnitude.
      return {kPlainLiteral, ValueType::kDimension, 1, magnitude.type.name, value.real};
  }
}

// Adds the literal to the components of `owner`.
Feature& AddLiteral(FeatureList& features, FeatureId owner, std::string name,
                    const Magnitude& magnitude, Literal literal) {
  Feature feature{.type = magnitude.type,
                  .name = std::move(name),
                  .owner = owner,
                  .content = std::move(literal)};
  // Without a class of its own, the type does not tell the magnitude, so a property names it.
  if (!magnitude.HasOwnClass())
    feature.properties.push_back({"CkeType", std::string(magnitude.name)});
  // The feature is moved into the list here, so its properties must be complete by now. The owner
  // must already be in the list.
  const FeatureId id = features.Add(std::move(feature));
  features[owner].Append(kComponents, {id});
  return features[id];
}

Attribute Choices(const ParameterItem& parameter) {
  if (parameter.kind == parameter_kind::kString) {
    std::vector<std::string> texts;
    for (const ParameterValue& value : parameter.values) texts.push_back(value.text.value_or(""));
    return {"ListOfValues", 1, kNeutralList, ValueType::kString, 0, std::move(texts)};
  }
  // Integers are widened, so every list that is not of strings holds doubles.
  std::vector<double> numbers;
  for (const ParameterValue& value : parameter.values)
    numbers.push_back(parameter.kind == parameter_kind::kInteger ? value.integer : value.real);
  return {"ListOfValues", 1, kNeutralList, ValueType::kDouble, 0, std::move(numbers)};
}

// `name` is that of the "name" attribute, which only releases with blocks have.
std::vector<Attribute> ParameterAttributes(const ParameterItem& parameter, std::string name,
                                           const DocumentRelease& release) {
  std::vector<Attribute> attributes;
  if (release.HasBlocks())
    attributes.push_back({"name", 0xD9, kNeutral, ValueType::kString, 0, std::move(name)});
  // A boolean gets neither a range nor choices, even if the parameter carries them.
  if (parameter.kind == parameter_kind::kBoolean) return attributes;
  // A 1 behind a bound says that the bound itself is allowed.
  if (parameter.range && parameter.kind != parameter_kind::kString)
    attributes.push_back({"Range", 8, kNeutralList, ValueType::kDouble, 0,
                          std::vector{parameter.range->low, 1.0, parameter.range->high, 1.0}});
  // A single value is already the literal itself; only two or more make a list of choices.
  if (parameter.values.size() > 1) attributes.push_back(Choices(parameter));
  return attributes;
}

}  // namespace

FeatureId WriteParameterSet(FeatureList& features, const DocumentRelease& release,
                            std::span<const ParameterItem> parameters, LiteralNames names) {
  // Naming by magnitude moves the parameter's own name into the "name" attribute, so releases
  // without blocks, which lack it, fall back to naming by parameter.
  const bool byMagnitude = names == LiteralNames::kByMagnitude && release.HasBlocks();
  // With 0x08 the instance number is stored, as real parts and products of V5R19 on store it.
  const std::uint8_t currentFlags = release.HasTypeTable() || byMagnitude ? 0x08 : 0x04;
  const FeatureId set = features.Add({
      .type = feature_class::kParameterSet,
      .name = "ParameterSet",
      .stamps = {0x2A2C, kSetTime, kSetTime, ShortId{0x7DD35334}},
      .flags = {0x11, currentFlags},
      .instance = 1,
      .owner = kRootId,
      .root = !release.HasLinkCodes() || release.HasTypeTable() ? kRootId : 0,
      .attributes = {{kComponents, 0x17AE, kNeutralList | 1, ValueType::kComponent}},
  });

  // Counts the literals by feature name, so that those sharing a name are numbered 1, 2, 3.
  std::map<std::string, int> instances;
  for (const ParameterItem& parameter : parameters) {
    const std::optional<Magnitude> magnitude = MagnitudeIn(release, parameter.kind);
    if (!magnitude) continue;
    // `current` counts from one: 1 takes values[0]. With 0, or a number past the end, at() throws.
    Literal literal =
        MakeLiteral(parameter.kind, *magnitude, parameter.values.at(parameter.current - 1));
    // Added to the plain 0x04, flag A gives 0x54, flag B 0x2C, and both 0x7C.
    literal.flags |= (parameter.flagA ? kLiteralFlagA : 0) | (parameter.flagB ? kLiteralFlagB : 0);
    if (parameter.kind == parameter_kind::kInteger && release.HasTypeTable())
      literal.magnitude = magnitude->name;

    // This name is shared by all literals of a magnitude without its own class, whichever naming
    // was asked for.
    std::string name = fmt::format("nls://LiteralsNLS/{}", magnitude->name);
    if (magnitude->HasOwnClass())
      name = byMagnitude ? std::string(magnitude->name) : parameter.name;
    // `name` is copied, not moved, since it is still the key of the count below.
    Feature& feature = AddLiteral(features, set, name, *magnitude, std::move(literal));
    feature.flags = {0x01, currentFlags};
    // Must precede the attributes, which use the number. Parameters A and B of one magnitude
    // without its own class share a feature name, so by parameter their attributes read "A.1" and
    // "B.2".
    feature.instance = ++instances[name];
    feature.attributes = ParameterAttributes(
        parameter,
        byMagnitude ? parameter.name : fmt::format("{}.{}", parameter.name, feature.instance),
        release);
  }
  return set;
}

void AddBomProperties(FeatureList& features, const DocumentRelease& release, FeatureId product,
                      std::string_view documentName, std::span<const AddedProperty> properties) {
  const FeatureId manager = features.Add({
      .type = inferred::kBomManager,
      .name = fmt::format("{}-BOM-Properties", documentName),
      .stamps = {0x2A2C, kSetTime, kSetTime, Guid{0xAD82FA52, 0xEB4, 0x4402904B, 0x52C}},
      .flags = {0x14, 0x04},
      .owner = product,
      .attributes = {{kComponents, 0xFEB, kNeutralList, ValueType::kComponent}},
  });
  // The link runs both ways: the product owns the block and refers to it by this value.
  features[product].ValueOf("_BOMRefLiterals") = FeatureRef{manager};

  for (const AddedProperty& property : properties) {
    const std::optional<Magnitude> magnitude = MagnitudeIn(release, property.type);
    if (!magnitude) continue;
    Literal literal = MakeLiteral(property.type, *magnitude, property.value);
    // Replaces the magnitude name that MakeLiteral gave the boolean.
    if (property.type == parameter_kind::kBoolean && release.HasBlocks())
      literal.magnitude = "BOOLEAN";
    // The feature takes the property's own name, sanitized, whether or not its magnitude has a
    // class of its own.
    AddLiteral(features, manager, SanitizeEntityName(property.name), *magnitude,
               std::move(literal));
  }
}

}  // namespace quilmora::writer

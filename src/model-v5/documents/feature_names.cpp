// feature_names.cpp: aliases, default names and the owner after which a feature is named.
#include "model-v5/documents/feature_names.h"

#include <fmt/core.h>

#include "model-v5/documents/feature_dictionary.h"
#include "model-v5/streams/buffers.h"

namespace quilmora::v5 {
namespace {

using Object = const CC5SpecObject*;
using Name = std::optional<std::string>;

// Works out the text that a user sees for an object, trying the names in order of precedence. An
// alias wins, then come fixed names such as those of the standard planes, and last a default built
// from the type name, the dictionary and the instance number. GetFeatureName may climb the parents
// through FindNamedOwner and name the feature after its body, whereas GetElementName names the
// element itself and can add a publication. An empty result means that there is no name to show.
Name IfNotEmpty(std::string_view text) { return text.empty() ? Name() : Name(text); }

bool IsPartBody(const CC5SpecObject& object) { return &object == object.GetBlock().GetPartBody(); }

// An attribute that is declared but holds nothing.
bool IsUnset(const CC5SpecObject& object, std::string_view attribute) {
  return object.HasAttribute(attribute) && !object.GetValue(attribute).HasValue();
}

// Instance number 0 means no suffix: "Pad" with 1 gives "Pad.1", with 0 just "Pad".
std::string WithInstance(std::string_view text, const CC5SpecObject& object) {
  const int number = object.GetInstanceNumber();
  return number != 0 ? fmt::format("{}.{}", text, number) : std::string(text);
}

std::string StandardPlaneName(const CC5SpecObject& plane) {
  // Turns "xy-plane" into "xy plane". The character at index 2 is replaced unseen, so callers must
  // check IsStandardPlane first.
  return std::string(plane.GetName()).replace(2, 1, " ");
}

// A pasted feature is named after its original: "Copy (3) of Result of Pad.1".
Name AliasName(const CC5SpecObject& object) {
  if (!object.GetValue("MMAlias").HasValue()) return std::nullopt;
  const std::span<const int> pastes = object.GetValue("_MMListOfInt").Ints();
  const std::string_view original = object.GetStringAttribute("_MMCopyAlias");
  if (pastes.size() < 2 || original.empty())
    return IfNotEmpty(object.GetStringAttribute("MMAlias"));

  std::string name;
  // The numbers are pairs of a result flag and a copy number, read from the last pair to the
  // first. With 1, 1, 0, 3 and the original "Pad.1", the pair 0, 3 gives "Copy (3) of " and then
  // 1, 1 gives "Result of ", followed by "Pad.1". A lone number at the end is ignored.
  for (std::size_t paste = pastes.size() / 2; paste-- > 0;) {
    const int copy = pastes[2 * paste + 1];
    name += pastes[2 * paste] != 0 ? "Result " : "Copy ";
    name += copy < 2 ? "of " : fmt::format("({}) of ", copy);
  }
  return name.append(original);
}

// A set that is folded into a group goes by the group's name.
Name GroupOrAliasName(const CC5SpecObject& object) {
  // The first group that has an alias and is switched on wins, even over the object's own alias.
  for (const Object group : object.GetObjects("VisGrp"))
    if (const std::string_view alias = group->GetStringAttribute("MMAlias");
        !alias.empty() && group->GetIntAttribute("VisGrpActi") == 1)
      return Name(alias);
  return AliasName(object);
}

std::string_view LoftName(const CC5SpecObject& loft) {
  constexpr int kByParent = 0, kSurface = 1, kSolid = 2;
  if (!loft.GetBlock().Traits().hasLoftKinds) return "Loft";
  // The kind is the third byte from the low end: 0x20000 gives 2, a solid.
  const int kind = loft.GetIntAttribute("VisuGraph") >> 16 & 0xFF;
  const Object parent = loft.GetParent();
  if (kind == kSolid ||
      (kind == kByParent && parent != nullptr && parent->IsOfType(spec_type::kMechanicalTool)))
    return "Multi-sections Solid";
  // A kind outside the three known ones keeps the raw type name.
  if (kind != kSurface && kind != kByParent) return loft.GetName();
  return loft.GetIntAttribute("Context") > 0 ? "Multi-sections Volume" : "Multi-sections Surface";
}

std::string_view SetName(const CC5SpecObject& set) {
  return set.GetIntAttribute("_Type") == 1 ? "Ordered Geometrical Set" : "Geometrical Set";
}

// The name of an object that nobody has renamed.
std::string DefaultName(const CC5SpecObject& object, NameOptions options) {
  const std::string_view name = object.GetName();
  if (name == "GSMAxisExplicit") {
    const int axis = object.GetIntAttribute("AxisReferenceNumber");
    // The range check keeps the index inside "XYZ": 1 gives "X Axis", while 0 or 4 gives the raw
    // type name. Neither form has an instance number.
    return axis >= 1 && axis <= 3 ? fmt::format("{} Axis", "XYZ"[axis - 1]) : std::string(name);
  }
  if (name == "PartBody" && object.IsSolidBody()) return WithInstance("Body", object);
  if (name == "Open_body") return WithInstance(SetName(object), object);
  if (name == "CATSt3DCurveFeatureName") return WithInstance("3D Curve", object);
  if (object.IsOfType(spec_type::kGsmLoft)) return WithInstance(LoftName(object), object);

  // Types handled above have already returned, so a loft does not get this prefix. In a solid
  // group, a "GSMZeroDim" that the dictionary calls "Point" becomes "Volume Point.2" as instance
  // 2, or "Point.2" with keepPlain.
  const bool volume = name.starts_with("GSM") && options.inSolidGroup && !options.keepPlain;
  return (volume ? "Volume " : "") +
         WithInstance(CC5FeatureNameDictionary::Lookup(object.GetCatalogIndex(), name), object);
}

bool IsOfListedCatalog(const CC5SpecObject& object) {
  return catalog::IsListed(object.GetCatalogIndex());
}

// What `feature` is named after if `holder` decides that; null when the search must go on.
Object NamedBy(Object holder, const CC5SpecObject& feature) {
  // Steps over one holder from an unlisted catalogue. If its parent is unlisted too, the next line
  // lets that parent give the name.
  if (!IsOfListedCatalog(*holder) && holder->GetParent() != nullptr) holder = holder->GetParent();
  if (!IsOfListedCatalog(*holder) || holder->IsOfType(spec_type::kMechanicalTool)) return holder;
  if (holder->IsOfType(spec_type::kHybridBody))
    return feature.GetCatalogIndex() == catalog::kHybridShape ? &feature : holder;
  if (!holder->IsOfType(spec_type::kOpenBody)) return nullptr;
  // The parent is not null here, because the holder was reached by climbing from `feature`.
  return feature.GetName() == "Solid" ? feature.GetParent() : &feature;
}

struct NamedOwner {
  Object named;
  Object feature;  // The object or its ancestor, just below what decided.
};

NamedOwner FindNamedOwner(const CC5SpecObject& object) {
  // An object directly below the main object names itself, whatever its type.
  if (object.GetParent() == object.GetBlock().GetMainObject()) return {&object, &object};
  for (Object feature = &object;; feature = feature->GetParent()) {
    const int family = feature->GetCatalogIndex();
    // Stops at the root as well, which ends the loop and ensures that NamedBy below is given a
    // parent.
    if (family == catalog::kAxisSystem || family == catalog::kCloud || !feature->GetParent())
      return {feature, feature};
    // NamedBy is given the original object, not the ancestor reached, because its rules for sets
    // depend on what is being named.
    if (const Object named = NamedBy(feature->GetParent(), object)) return {named, feature};
  }
}

std::string PublicationSuffix(const CC5SpecObject& element, const CC5SpecBlock* links) {
  Object source = &element;
  // An element that lacks the reference itself but has a datum takes it from the datum among its
  // features, the last one if there are several.
  if (!element.HasAttribute("FromExternalSpecification") &&
      element.GetIntAttribute("HasADatum") == 1) {
    for (const Object member : element.GetFeatureList())
      if (member->IsOfType(spec_type::kDatum)) source = member;
  }
  const Object external = source->GetObjectAttribute("FromExternalSpecification");
  const CC5SpecAttribute* input = external ? external->FindAttribute("PrdInput") : nullptr;
  // The link is followed only when there is exactly one reference, whose blob holds the id of an
  // object in `links`. Any gap on the way gives an empty suffix.
  if (links == nullptr || input == nullptr || input->referenceBlobs.size() != 1) return {};
  const Object link = links->FindObjectById(ReadTaggedInt(input->referenceBlobs.front()));
  const std::string_view publication = link ? link->GetStringAttribute("PubName") : "";
  return publication.empty() ? std::string() : fmt::format("({})", publication);
}

bool IsExternalSet(const CC5SpecObject& set, std::string_view list) {
  const Object part = set.GetBlock().GetMainObject();
  // The alias must be declared but unset, so a set that the user has renamed is not reported as
  // external.
  return part != nullptr && std::ranges::count(part->GetObjects(list), &set) != 0 &&
         IsUnset(set, "MMAlias");
}

}  // namespace

bool IsStandardPlane(const CC5SpecObject& object) {
  const std::string_view name = object.GetName();
  return name == "xy-plane" || name == "yz-plane" || name == "zx-plane";
}

bool IsAbsoluteAxisSystem(const CC5SpecObject& object) {
  constexpr int kModeMask = 0x10008E;
  constexpr int kAbsoluteMode = 0x8E;
  const CC5SpecBlock& block = object.GetBlock();
  if (&object != block.GetFirstAxisSystem() || block.GetMainObject() == nullptr) return false;
  const SpecObjects coordinates = object.GetObjects("_Coord");
  const SpecObjects planes = block.GetMainObject()->GetObjects("_ReferencePlanes");
  // Bits outside the mask are free: 0x8F passes, while 0x10008E fails because its top bit must be
  // clear. The size checks must come before first(3) and the plane indices below.
  if ((object.GetIntAttribute("_Mode") & kModeMask) != kAbsoluteMode || coordinates.size() < 3 ||
      planes.size() != 3)
    return false;

  bool hasOrigin = false;
  for (const Object coordinate : coordinates.first(3)) {
    const std::span<const double> value = coordinate->GetLiteralValue().Doubles();
    // A coordinate without a value is taken as 0, but at least one of the three must hold a value
    // for the origin to count.
    if (!coordinate->IsOfType(spec_type::kLength) || (!value.empty() && value[0] != 0))
      return false;
    hasOrigin = hasOrigin || !value.empty();
  }
  // Each axis is the normal of a standard plane.
  const Object normals[] = {planes[1], planes[2], planes[0]};
  // The planes are thus expected in the order xy, yz, zx, which puts the normal of X at index 1.
  const Object axes[] = {object.GetObjectAttribute("_XAxis"), object.GetObjectAttribute("_YAxis"),
                         object.GetObjectAttribute("_ZAxis")};
  const SpecObjects elements = object.GetObjects("_Elts");
  // Three entries in "_Elts" take precedence over the separate axis attributes. The comparison is
  // by object identity and in order X, Y, Z.
  return hasOrigin && std::ranges::equal(elements.size() == 3 ? elements : axes, normals);
}

Name GetFeatureName(const CC5SpecObject& object, NameOptions options) {
  if (Name alias = GroupOrAliasName(object)) return alias;
  if (object.GetName().empty()) return std::nullopt;
  // An alias that is declared but unset settles the name here; an object without the attribute
  // goes on to the search for an owner.
  if (options.mode == NameMode::kFeature && IsUnset(object, "MMAlias"))
    return object.GetDisplayName();
  if (IsAbsoluteAxisSystem(object)) return "Absolute Axis System";
  if (IsStandardPlane(object)) return StandardPlaneName(object);
  if (options.keepPlain && object.GetCatalogIndex() == catalog::kSketcher)
    return object.GetDisplayName();

  const auto [named, feature] =
      options.mode == NameMode::kObject ? NamedOwner{&object, &object} : FindNamedOwner(object);
  // This is the alias of the owner found, as the object's own was tried at the top. It comes
  // before the test below, so a renamed body overrides the feature's display name in kFeature
  // mode.
  if (Name alias = IfNotEmpty(named->GetStringAttribute("MMAlias"))) return alias;
  if (options.mode == NameMode::kFeature && object.GetBlock().GetPartBody() != nullptr)
    return IfNotEmpty(feature->GetDisplayName());
  if (IsPartBody(*named)) return "PartBody";
  return named->GetName().empty() ? Name() : DefaultName(*named, options);
}

Name GetElementName(const CC5SpecObject& object, NameOptions options, const CC5SpecBlock* links) {
  // Added to aliases and default names, but not to standard planes or the part body.
  const std::string suffix = PublicationSuffix(object, links);
  if (const Name alias = AliasName(object)) return *alias + suffix;
  if (object.GetName().empty()) return std::nullopt;
  if (IsStandardPlane(object)) return StandardPlaneName(object);
  if (IsPartBody(object) || object.GetName() == "PartBody") return "PartBody";

  std::string name = DefaultName(object, options);
  const std::span<const std::string_view> text = object.GetLiteralValue().Strings();
  if (object.IsOfType(spec_type::kString) && !text.empty())
    name = fmt::format("`{}`={}", name, text.front());
  if (const Object first = object.GetObjectAttribute("_FtrList");
      first != nullptr && object.IsOfType(spec_type::kGsmMultiSel))
    name += fmt::format(
        " ({})", CC5FeatureNameDictionary::Lookup(first->GetCatalogIndex(), first->GetName()));
  return name + suffix;
}

Name GetBodyDisplayName(const CC5SpecObject& object) {
  const Object body = object.IsBody() ? &object : object.GetOwnerBody();
  if (body == nullptr) return std::nullopt;
  if (Name alias = GroupOrAliasName(*body)) return alias;
  if (IsPartBody(*body)) return "PartBody";

  std::string_view name = body->GetName();
  // These types share one word, so a second body may show as "Body.2".
  if (name == "MechanicalTool" || name == "HybridBody" || name == "PartBody") name = "Body";
  if (name == "Open_body") {
    // External sets return without an instance number; other sets get theirs at the end.
    if (IsExternalSet(*body, "BodyForExternalReferences")) return "External References";
    if (IsExternalSet(*body, "BodyForIsolatedExternalReferences"))
      return "Isolated External References";
    name = SetName(*body);
  }
  return name.empty() ? Name() : WithInstance(name, *body);
}

Name C5GetSpecObjectName(const CC5SpecObject& object, bool preferDisplayName) {
  if (Name alias = IfNotEmpty(object.GetStringAttribute("Alias"))) return alias;
  if (object.GetName().empty()) return std::nullopt;
  // Reads "Alias" rather than the "MMAlias" used above. Declared but without text, it allows the
  // display name; if it is missing, the type name with its instance number is used.
  if (preferDisplayName && object.HasAttribute("Alias")) return object.GetDisplayName();
  return WithInstance(object.GetName(), object);
}

}  // namespace quilmora::v5

// body_features.cpp: the features of part bodies, hybrid bodies and geometrical sets: nesting,
// names and appearance.
#include <fmt/core.h>

#include "writer-v5/document/graphics.h"
#include "writer-v5/document/magnitudes.h"
#include "writer-v5/material/material_catalog.h"
#include "writer-v5/part/attributes.h"
#include "writer-v5/part/part_tree.h"
#include "writer-v5/support/status.h"

namespace quilmora::writer {
namespace {

using namespace attribute;
using enum BodyKind;

// Creates the bodies of a part as features of the shared list features_ and keeps a matching
// record of each in bodies_. CreateBody turns down a record that breaks a rule before anything
// changes; AddBody then counts the body, has a function for its kind build the feature, adds
// owner, layer and appearance, and links it into its owner's list. Materials are only set aside in
// materials_, keyed by feature, until AddMaterialLiterals writes them into the list that it is
// given. Body ids are plain ints with 0 standing for the part itself, while a FeatureId addresses
// the feature list.
constexpr int kAliasVersion = 0x107E;
constexpr QNRColor kPartBodyColor{210, 210, 255};

Attribute Members(std::uint8_t options = 0) {
  return {kFeatureList, 0x2A8B, attribute_flags::kInputList, ValueType::kComponent, options};
}

// The caller judges the type because curves and edges accept different ranges. A bad type or
// thickness is dropped on its own, and with neither left no property is written.
void AddLineStyle(Feature& body, std::string_view name, int type, bool typeValid, int thickness) {
  Appearance style;
  if (typeValid) style.lineType = type;
  if (IsLineThickness(thickness)) style.lineThickness = thickness;
  if (style.IsSet()) body.properties.push_back(AppearanceProperty(name, style));
}

// A part body always gets a mesh colour, falling back to kPartBodyColor, and never a line style.
// Other kinds get a colour only when the record's is valid.
void AddAppearance(Feature& body, const ApiRecord& record) {
  const bool isPartBody = record.bodyKind == kPartBody;
  if (record.color.IsValid() || isPartBody) {
    const QNRColor color = record.color.IsValid() ? record.color : kPartBodyColor;
    body.properties.push_back(AppearanceProperty("VPMesh", {.color = color}));
  }
  if (!isPartBody)
    AddLineStyle(body, "VPLine", record.curveLineType, IsLineType(record.curveLineType),
                 record.curveLineThickness);
  // The edges in a set may also use the line types that a standard adds.
  const bool isSet = !isPartBody && record.bodyKind != kHybridBody;
  const int type = record.edgeLineType;
  AddLineStyle(body, "VPEdge", type, isSet ? 1 <= type && type <= 127 : IsLineType(type),
               record.edgeLineThickness);
}

}  // namespace

bool PartTree::IsOfClass(FeatureId id, const FeatureClass& type) {
  return features_[id].type.id == type.id;
}

// An unknown id leaves the current body as it was.
int PartTree::SetCurrentBody(int id) {
  if (!IsBody(id)) return status::kUnknownBody;
  currentBody_ = id;
  return status::kOk;
}

// Sets nest in their own kind; ordered sets and hybrid bodies also in each other.
int PartTree::CheckNesting(BodyKind kind, int parentId) const {
  if (parentId == 0) return status::kOk;
  if (!IsBody(parentId)) return status::kUnknownParentBody;
  const BodyKind parent = BodyOf(parentId).kind;
  // Part bodies stay at the top level: they neither go into another body nor hold one.
  if (kind == kPartBody || parent == kPartBody) return status::kBadBodyNesting;
  if (kind == kHybridBody || parent == kHybridBody) {
    // One of the two is a hybrid body here, so the other must be an ordered set. A hybrid body
    // directly inside a hybrid body is refused, as is a plain geometrical set on either side.
    const bool ordered = kind == kOrderedGeometricalSet || parent == kOrderedGeometricalSet;
    return ordered ? status::kOk : status::kBadBodyNesting;
  }
  return kind == parent ? status::kOk : status::kBadOrderedSet;
}

int PartTree::CreateBody(const ApiRecord& record, int parentId) {
  // The value later indexes bodyCounts_, so it is checked first. The cast turns a negative value
  // into a huge one, and one comparison covers both ends.
  if (static_cast<std::size_t>(record.bodyKind) >= bodyCounts_.size())
    return status::kBadBodyRecord;
  if (const int nesting = CheckNesting(record.bodyKind, parentId); nesting < 0) return nesting;
  if (!release_.HasHybridBodies()) {
    if (record.bodyKind == kHybridBody) return status::kHybridBodyTooNew;
    if (record.bodyKind == kOrderedGeometricalSet) return status::kBadOrderedSet;
  }
  if (record.material)
    if (const int check = CheckMaterial(*record.material, release_); check < 0) return check;
  // Only a body directly under the part asks for a layer of its own.
  return AddBody(record, parentId, parentId == 0);
}

int PartTree::AddBody(const ApiRecord& record, int parentId, bool ownLayer) {
  // Raised before the feature is built, since the builders take instance numbers and default names
  // from the counts.
  ++bodyCounts_[static_cast<std::size_t>(record.bodyKind)];
  Feature body = record.bodyKind == kPartBody     ? MakeMechanicalTool(record)
                 : record.bodyKind == kHybridBody ? MakeHybridBody(record)
                                                  : MakeOpenBody(record);
  body.owner = parentId == 0 ? kRootId : BodyFeature(parentId);
  body.root = kRootId;

  const bool shown = record.visibility != kHidden;
  std::optional<int> layer;
  if (ownLayer && IsLayer(record.layer)) {
    layer = record.layer;
    layers_.RegisterLayer(record.layer, record.layerName);
  }
  body.properties.push_back(GlobalProperty(layer, shown));
  AddAppearance(body, record);

  // Kept aside because body is moved from on the next line.
  const FeatureId owner = body.owner;
  const FeatureId id = features_.Add(std::move(body));
  features_[owner].Append(kFeatureList, features_.Versioned(id));
  // A body under a hidden parent is recorded as hidden, although its own property above holds only
  // its own visibility.
  bodies_.push_back({record.bodyKind, id, shown && (parentId == 0 || BodyOf(parentId).shown)});
  if (AdmitsMaterial(record)) materials_.emplace(id, *record.material);
  return GetBodyCount();
}

// Older releases know fewer kinds of analysis; a body whose material they do not know is written
// without it.
bool PartTree::AdmitsMaterial(const ApiRecord& record) const {
  if (!record.material) return false;
  const AnalysisKind kind =
      record.material->analysis ? record.material->analysis->kind : AnalysisKind::kIsotropic;
  // A hybrid body keeps its material whatever the kind of analysis; the release tests below apply
  // to the other kinds of body.
  if (record.bodyKind == kHybridBody) return true;
  return kind == AnalysisKind::kIsotropic ||
         (kind == AnalysisKind::kOrthotropic2D ? release_.HasOrthotropic2DAnalysis()
                                               : release_.HasEveryAnalysis());
}

// Each body that has a material names it in a literal of its own.
void PartTree::AddMaterialLiterals(FeatureList& features) const {
  const FeatureClass text = ParameterMagnitudes(parameter_kind::kString)->type;
  for (const auto& [body, material] : materials_) {
    // The name does not pass through UniqueName, so bodies of the same material carry equal
    // literals.
    const std::string name =
        material.name.empty() ? "New Material" : SanitizeEntityName(material.name);
    const FeatureId literal =
        features.Add({.type = text,
                      .name = "Material",
                      .owner = body,
                      .content = Literal{3, ValueType::kString, 1, std::nullopt, name}});
    features[body].Append(kFeatureList, {literal});
    features[body].attributes.push_back(
        {"MaterialLiteral", 0x12B9F, 0xC0, ValueType::kObject, 0, FeatureRef{literal}});
  }
}

Feature PartTree::MakeMechanicalTool(const ApiRecord& record) {
  const std::uint8_t resultOptions = release_.HasBlocks() ? attribute_options::kInherited : 0;
  return {.type = feature_class::kMechanicalTool,
          .name = "MechanicalTool",
          .stamps = {0x2A8C, 0x49472315, 0x49472315, ShortId{0x8F59671F}},
          .flags = {0x11, 0x08},
          .instance = CountOf(kPartBody),
          .attributes = {Members(),
                         {"ResultOUT", 0, 0xD8, ValueType::kObject, resultOptions},
                         Alias(0x13A1, SolidBodyName(record))}};
}

// Also changes the part's own feature: its stamp version and the version of its first attribute,
// which must therefore stay first.
Feature PartTree::MakeHybridBody(const ApiRecord& record) {
  // The part must not look older than its bodies.
  Feature& part = features_[kRootId];
  part.stamps.version = 0x2C5A;
  part.attributes.front().version = 0x2C59;
  return {.type = feature_class::kHybridBody,
          .name = "HybridBody",
          .stamps = release_.HasClassNames() ? FeatureStamps{0x6926, 0x4C971946}
                                             : FeatureStamps{0x2C59, 0x49476AE9},
          .flags = {0x11, 0},
          .instance = CountOf(kHybridBody),
          .attributes = {Members(), Alias(kAliasVersion, SolidBodyName(record))}};
}

Feature PartTree::MakeOpenBody(const ApiRecord& record) {
  // Both kinds of set share one class, so they are numbered together. A geometrical set followed
  // by an ordered one gives the latter instance 2 and flags 0x01, 0x08; whichever comes first gets
  // 0x21, 0x08.
  const int count = CountOf(kGeometricalSet) + CountOf(kOrderedGeometricalSet);
  const bool ordered = record.bodyKind == kOrderedGeometricalSet;
  Feature set{.type = feature_class::kOpenBody,
              .name = "Open_body",
              .stamps = {0x2C59, 0x49476AE9},
              .flags = count == 1 ? HeaderFlags{0x21, 0x08}
                       : ordered  ? HeaderFlags{0x01, 0x08}
                                  : HeaderFlags{0x01, 0},
              .instance = count,
              .attributes = {Members(attribute_options::kInherited)}};
  if (ordered) set.attributes.push_back(Integer("_Type", 0x1C0, 1));
  // A set without a name gets no alias, unlike solid and hybrid bodies, which receive a default.
  if (!record.name.empty()) set.attributes.push_back(Alias(kAliasVersion, UniqueName(record.name)));
  return set;
}

// The body being built is not in bodies_ yet, so the very first body is "PartBody" and a second
// part body "Body.2". Call it once per body, because each call uses up a name.
std::string PartTree::SolidBodyName(const ApiRecord& record) {
  if (!record.name.empty()) return UniqueName(record.name);
  return UniqueName(bodies_.empty() ? "PartBody"
                                    : fmt::format("Body.{}", CountOf(record.bodyKind)));
}

std::string PartTree::UniqueName(std::string_view name) {
  const std::string base = SanitizeEntityName(name);
  // Counts uses of the cleaned name, so names that differ only before cleaning still clash. After
  // "A_2" and "A", another "A" finds "A_2" taken and becomes "A_3". The reference is used across
  // the insertions below, so the map must not move its elements.
  int& uses = nameUses_[base];
  if (++uses == 1) return base;
  std::string unique = fmt::format("{}_{}", base, uses);
  // The caller may have given that very name to something else.
  while (!nameUses_.emplace(unique, 1).second) unique = fmt::format("{}_{}", base, ++uses);
  return unique;
}

}  // namespace quilmora::writer

// part_root.cpp: the fourteen features that every part starts with.
#include "writer-v5/document/graphics.h"
#include "writer-v5/document/magnitudes.h"
#include "writer-v5/document/parameters.h"
#include "writer-v5/part/attributes.h"
#include "writer-v5/part/part_tree.h"

namespace quilmora::writer {
namespace {

using namespace attribute;
using namespace attribute_flags;
using enum ValueType;

// Builds the features at the head of a part's tree and, on saving, a completed copy of the whole
// list. The constructor runs the steps in a fixed order, because a feature's id follows from its
// place in the list and several features name others by ids worked out in advance. The root is
// made with empty links, and the later steps fill them in as the planes, the main body, the
// defaults bag and the part properties come into being. Complete leaves the tree itself unchanged
// and adds catalogs, material literals and parameters to its copy.
constexpr std::uint32_t kCreated = 0x49472315;
constexpr std::string_view kReferencePlanes = "_ReferencePlanes";

}  // namespace

PartTree::PartTree(const DocumentRelease& release, const std::optional<ApiRecord>& defaults)
    : release_(release), firstSolidToMainBody_(!defaults) {
  // Without defaults the part gets two bodies: body 1 from a plain record, which takes the first
  // solid, and body 2, a geometrical set under the part, which ends up as the current body.
  ApiRecord record = defaults.value_or(ApiRecord{});
  if (!defaults) record.bodyKind = BodyKind::kGeometricalSet;
  const bool isOrdered = record.bodyKind == BodyKind::kOrderedGeometricalSet;
  const bool isSet = isOrdered || record.bodyKind == BodyKind::kGeometricalSet;
  // A part always has a body for solids, even if the defaults describe a set.
  ApiRecord mainRecord = isSet ? ApiRecord{} : record;
  // The ordered set is nested in the main body at the end of this constructor, so that body has to
  // be of the hybrid kind.
  if (isOrdered) mainRecord.bodyKind = BodyKind::kHybridBody;

  // The root comes first, since the steps after it write into its attributes.
  CreatePartRoot();
  int plane = 0;
  for (const std::string_view name : {"xy-plane", "yz-plane", "zx-plane"})
    CreateDefaultPlane(plane++, name);
  currentBody_ = AddBody(mainRecord, 0, true);
  const FeatureId mainBody = BodyFeature(currentBody_);
  // Both links stay on the main body, even when a set becomes the current body below.
  features_[kRootId].ValueOf("CurrentFeature") = FeatureRef{mainBody};
  features_[kRootId].ValueOf("MainTool") = FeatureRef{mainBody};
  CreateDefaultValuesBag();
  CreatePartProperties(mainBody);
  // The argument is read before the assignment, so an ordered set gets body 1 as its parent and
  // then becomes current itself. A plain set goes under the part, parent 0.
  if (isSet) currentBody_ = AddBody(record, isOrdered ? currentBody_ : 0, true);
}

void PartTree::CreatePartRoot() {
  // The catalog manager goes in before the part. Both are later reached by constant ids, so
  // neither their order nor their place at the head may change.
  features_.Add(MakeCatalogManager(
      {0x748, 0x494772FE, 0x49472310, Guid{0xF04075B5, 0x52C, 0x4163D934, 0x28E}}, 0x1A17,
      {{1}, {3}, {6}, {10}}));
  features_.Add({
      .type = feature_class::kPart,
      .name = "Part1",
      .stamps = {0x2A8D, 0x49476AE9, 0x49472310, ShortId{0x8F0D1B4C}},
      .attributes = {{kFeatureList, 0x2A8C, kInputList, kComponent},
                     {"_PartProperties", 0xFF2, kNeutral, kObject},
                     {"_DefaultValuesObject", 0xFE7, kNeutral, kObject},
                     {kReferencePlanes, 0xFC9, kNeutralList, kObject},
                     {"CurrentFeature", 0xFCF, kNeutral, kObject},
                     {"MainTool", 0xFCE, kNeutral, kObject, 0, {}, "MechanicalTool"},
                     {"ExternalPartInputs", 0x398, kInputList, kObject,
                      attribute_options::kInherited}},
  });
}

void PartTree::AppendRootFeature(FeatureId id) {
  features_[kRootId].Append(kFeatureList, features_.Versioned(id));
}

void PartTree::CreateDefaultPlane(int index, std::string_view name) {
  // The planes were made one after the other, so their stamps differ by fixed steps.
  const int version = 0x2A30 + 2 * index, attributeVersion = 0xFA5 + 11 * index;
  // Each plane uses two serials, its own and the next one for its GSMInternal. For index 1 these
  // are 0x8F59671B and 0x8F59671C.
  const auto serial = 0x8F596719 + 2 * static_cast<std::uint32_t>(index);
  // Read before anything is added, because the plane's type object refers to id + 1, the
  // GSMInternal that follows it.
  const FeatureId id = features_.NextId();

  Feature plane{
      .type = feature_class::kPlane,
      .name = std::string(name),
      .stamps = {version + 1, kCreated, kCreated, ShortId{serial}},
      .flags = {0x10, 0},
      .owner = kRootId,
      .root = OldRoot(),
      .attributes = {DatumType(attributeVersion + 3),
                     TypeObject(version, id + 1),
                     {"Position", 0, kInputList, kDouble, attribute_options::kInherited}},
      .properties = {FromArtToShape(), DefaultPlaneGlobalProperty()},
  };
  // Only releases before V5R17 have this attribute. It belongs between Position and the activity
  // attributes, which is why those are appended afterwards.
  if (!release_.HasBlocks())
    plane.attributes.push_back(Integer("VisuGraph", attributeVersion + 6, 0x10000001));
  plane.attributes.insert(plane.attributes.end(),
                          {Activity(),
                           NewActivity(),
                           {"NO_MODIFY", attributeVersion + 8, kNeutral, kInt},
                           FromExternalSpecification()});
  features_.Add(std::move(plane));
  // Has to come directly after the plane, with no feature added between them, or id + 1 would name
  // something else. Its version is one below the plane's.
  WriteGsmInternal(id, {version, kCreated, kCreated, ShortId{serial + 1}}, attributeVersion);
  AppendRootFeature(id);
  // SetDefaultPlanesOff finds the planes through this list.
  features_[kRootId].Append(kReferencePlanes, {id});
}

void PartTree::WriteGsmInternal(FeatureId owner, const FeatureStamps& stamps,
                                int componentVersion) {
  features_.Add({
      .type = feature_class::kInternal,
      .name = "GSMInternal",
      .stamps = stamps,
      .flags = {0x01, 0x08},
      .instance = 1,
      .owner = owner,
      .attributes = {OwnedList("Component", componentVersion),
                     AlgorithmConfiguration(componentVersion + 2)},
  });
}

void PartTree::CreateDefaultValuesBag() {
  const FeatureId bag = features_.Add({
      .type = feature_class::kDefaultValues,
      .name = "DefaultValuesBag",
      .stamps = {0x2A2D, 0x494772FE, kCreated, ShortId{0x8F596723}},
      .flags = {0x15, 0x0C},
      .instance = -1,
  });
  features_[kRootId].ValueOf("_DefaultValuesObject") = FeatureRef{bag};
}

// The measures are left at 0: the receiving system computes them when asked.
void PartTree::CreatePartProperties(FeatureId mainBody) {
  const bool hybrid = IsOfClass(mainBody, feature_class::kHybridBody);
  const bool newer = hybrid && release_.HasClassNames();
  // The ids are promised here and made good by the loop below, which must add volume, area and
  // mass in just this order, right after the properties feature. The feature list below names them
  // in another order, which does not affect the ids.
  const FeatureId id = features_.NextId(), volume = id + 1, area = id + 2, mass = id + 3;
  // The result is named "ResultOUT" only before V5R17 and only for a main body that is not hybrid;
  // otherwise the name stays empty.
  const FeatureRef result{mainBody, 0, release_.HasBlocks() || hybrid ? "" : "ResultOUT"};
  // From V5R17 the link carries the main body's own version, so that body must already exist.
  const int resultVersion = release_.HasBlocks() ? features_[mainBody].stamps.version : 0xFF0;

  features_.Add({
      .type = feature_class::kPartProperties,
      .name = "MechanicalPartProperties",
      .stamps = {newer ? 0x6952 : 0x2A2F, newer ? 0x4C9B1137 : kCreated, kCreated,
                 ShortId{0x8F596724}},
      .flags = {0x10, 0},
      .owner = kRootId,
      .root = release_.HasBlocks() ? 0 : kRootId,
      .attributes =
          {OwnedList(kFeatureList, 0xFEE).With(std::vector<FeatureRef>{{volume}, {mass}, {area}}),
           {"WetArea", 0xFEA, kOutput, kObject, 0, FeatureRef{area}},
           {"ResultIN", resultVersion, kInput, kObject, 0, result},
           {"Volume", 0xFE9, kOutput, kObject, 0, FeatureRef{volume}},
           Inherited("Density", 0, kObject),
           {"Mass", 0xFEB, kOutput, kObject, 0, FeatureRef{mass}}},
  });
  AppendRootFeature(id);
  features_[kRootId].ValueOf("_PartProperties") = FeatureRef{id};

  // The order of the rows decides the ids: the first row becomes id + 1, the last id + 3.
  const struct {
    const char* name;
    int kind;
    std::uint32_t serial;
  } measures[] = {{"Volume", parameter_kind::kVolume, 0x8F596725},
                  {"WetArea", parameter_kind::kArea, 0x8F596727},
                  {"Mass", parameter_kind::kMass, 0x8F596728}};
  for (const auto& measure : measures) {
    const Magnitude magnitude = ParameterMagnitudes(measure.kind).value();
    features_.Add({.type = magnitude.type,
                   .name = measure.name,
                   .stamps = {.id = ShortId{measure.serial}},
                   .flags = {0x04, 0x04},
                   .owner = id,
                   .root = OldRoot(),
                   .content = Literal{1, kDimension, 0, magnitude.name, 0.0}});
  }
}

// Changes the planes' global property in place, so it relies on CreateDefaultPlane having given
// one to each plane.
void PartTree::SetDefaultPlanesOff() {
  defaultPlanesShown_ = false;
  for (const FeatureRef& plane :
       std::get<std::vector<FeatureRef>>(features_[kRootId].ValueOf(kReferencePlanes)))
    writer::Hide(*features_[plane.id].FindProperty(kGlobalProperty));
}

FeatureList PartTree::Complete(std::span<const ParameterItem> parameters) const {
  // Working on a copy keeps a second call from adding the same catalogs, literals and parameters
  // twice.
  FeatureList features = features_;
  auto& catalogs =
      std::get<std::vector<FileRef>>(features[kCatalogManagerId].ValueOf("catalogLinks"));
  // These follow the four links that the catalog manager was created with.
  for (const int link : links_.AddedCatalogs()) catalogs.push_back({link});
  AddMaterialLiterals(features);
  // Without parameters no set is written. Otherwise it comes after the material literals, and the
  // root lists it last.
  if (!parameters.empty()) {
    const FeatureId set = WriteParameterSet(features, release_, parameters);
    features[kRootId].Append(kFeatureList, {set});
  }
  return features;
}

}  // namespace quilmora::writer

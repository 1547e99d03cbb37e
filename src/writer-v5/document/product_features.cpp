// product_features.cpp: the attributes of products, bags, shapes and publications.
#include "writer-v5/document/product_features.h"

#include "writer-v5/document/inferred.h"

namespace quilmora::writer {
namespace {

using namespace attribute_flags;
using enum ValueType;

constexpr int kStructureVersion = 3;

// The id as a persistent name spells it: four bytes, lowest first, a letter for each half.
std::string Lettered(FeatureId id) {
  std::string letters;
  for (const int shift : {4, 0, 12, 8, 20, 16, 28, 24})
    letters += static_cast<char>('A' + (id >> shift & 0xF));
  return letters;
}

}  // namespace

ProductFeatures::ProductFeatures(const DocumentRelease& release, const Guid& container)
    : release_(release), container_(container) {
  features_.Add(
      MakeCatalogManager({0x747, 0x49472310, 0x49472310, Guid{0xF04075B5, 0x52C, 0x4163D932, 0xB}},
                         0xC8C, {{1}, {2}, {3}, {4}}));
}

FeatureStamps ProductFeatures::NextStamps(int version) const {
  const auto serial = 0x8F596720 + static_cast<std::uint32_t>(features_.NextId() - kRootId);
  return {version, kCreated, kCreated, ShortId{serial}};
}

std::uint8_t ProductFeatures::NeutralOrPlain() const {
  return release_.HasBlocks() ? kNeutral : kPlain;
}

FeatureId ProductFeatures::AddProduct(std::string_view name, const FileProperties& properties) {
  Feature product{
      .type = inferred::kProduct,
      .name = SanitizeEntityName(properties.partNumber.empty() ? name : properties.partNumber),
      .stamps = NextStamps(0x2A8E)};
  product.stamps.modified = 0x49476AE9;

  const auto add = [&product](Attribute attribute) {
    product.attributes.push_back(std::move(attribute));
  };
  const auto addText = [&](std::string_view attribute, int version, std::uint8_t flags,
                           std::string_view text) {
    if (!text.empty()) add({attribute, version, flags, kString, 0, SanitizeEntityName(text)});
  };
  const std::uint8_t plain = NeutralOrPlain();
  constexpr std::uint8_t kOldPartNumber =
      attribute_options::kWithFacets | attribute_options::kInherited;

  add({"_ViewsList", 0xFD0, kNeutralList, kComponent});
  add({"_Connectors", 0xFD1, kInputList, kComponent});
  addText("_Revision", 0x1321, kNeutral, properties.revision);
  add({"_RepresentedBy", 0xFD2, kInputList, kComponent});
  add({"_Component", 0xFD3, kInputList, kComponent});
  if (properties.source == ProductSource::kMade) addText("_Source", 0x1322, plain, "made");
  if (properties.source == ProductSource::kBought) addText("_Source", 0x1322, plain, "bought");
  add({"_PartNumber", 0x101E, static_cast<std::uint8_t>(plain | 1), kString,
       release_.HasBlocks() ? std::uint8_t{0} : kOldPartNumber, product.name});
  addText("_Definition", 0x1322, plain, properties.definition);
  addText("_Nomenclature", 0x1323, plain, properties.nomenclature);
  addText("_DescriptionRef", 0x1324, plain, properties.description);
  add({"_BagRepsList", 0xFDE, kNeutralList, kComponent});
  add({"_PrdVersion", 0xFDB, plain, kInt, 0, kStructureVersion});
  add({"_PubConnectors", 0xFD5, kNeutralList, kComponent});
  add({"_AttrForLiterals", 0xFD6, kNeutralList, kComponent});
  if (!properties.addedProperties.empty())
    add({"_BOMRefLiterals", 0x119E, kNeutral | 1, kComponent});
  add({"_RefProduct", 0xFD8, kNeutral | 1, kObject, 0, FeatureRef{features_.NextId()}});

  if (features_.NextId() == kRootId) product.properties.push_back({"IsRoot", 1});
  return features_.Add(std::move(product));
}

FeatureId ProductFeatures::AddBag(FeatureId product) {
  const FeatureId bag = features_.Add({
      .type = inferred::kRepBag,
      .name = "3DIC",
      .stamps = NextStamps(0x2A2B),
      .flags = {0x04, 0x04},
      .owner = product,
      .attributes = {{"_Version", 0xFDD, NeutralOrPlain(), kInt, 0, kStructureVersion},
                     {"_Reps", 0xFE1, kNeutralList, kComponent}},
  });
  features_[product].Append("_BagRepsList", {bag});
  return bag;
}

FeatureId ProductFeatures::AddShape(FeatureId bag, Attribute::Value shape) {
  const std::string name = "Shape 1";
  const std::uint8_t plain = NeutralOrPlain();
  const FeatureId rep = features_.Add({
      .type = inferred::kRep,
      .name = name,
      .stamps = NextStamps(0x2A2C),
      .flags = {0x04, 0x04},
      .owner = bag,
      .attributes = {{"_Version", 0xFDF, plain, kInt, 0, kStructureVersion},
                     {"_Name", 0xFE0, plain, kString, 0, name},
                     {"_Shapes", 0xFE2, static_cast<std::uint8_t>(plain | kList), kExternal,
                      release_.HasBlocks() ? std::uint8_t{0} : attribute_options::kInherited,
                      std::move(shape)}},
  });
  features_[bag].Append("_Reps", {rep});
  features_[bag].attributes.push_back(
      {"_DftRep", 0xFE5, kNeutral, kExternal, 0, ExternalRef{0, container_, rep, kCreated}});
  return rep;
}

FeatureId ProductFeatures::AddInstance(FeatureId owner, const Origin& origin, std::string_view name,
                                       int number) {
  const FeatureId instance = features_.Add({
      .type = inferred::kProduct,
      .name = std::string(name),
      .stamps = NextStamps(0x2A8E),
      .flags = {0x01, 0x08},
      .instance = number,
      .owner = owner,
      .origin = origin,
      .attributes = {{"_ViewsList", 0, kNeutralList, kComponent},
                     {"_Connectors", 0, kInputList, kComponent},
                     {"_RepresentedBy", 0, kInputList, kComponent},
                     {"_Component", 0, kInputList, kComponent},
                     {"_PubConnectors", 0, kNeutralList, kComponent},
                     {"_AttrForLiterals", 0, kNeutralList, kComponent}},
  });
  features_[owner].Append("_Component", features_.Versioned(instance));
  return instance;
}

FeatureId ProductFeatures::AddBagInstance(FeatureId instance, const Origin& origin,
                                          const Transform& placement) {
  Feature bag{.type = inferred::kRepBag,
              .name = "3DIC",
              .stamps = NextStamps(0x2A2B),
              .flags = {0x04, 0x04},
              .owner = instance,
              .origin = origin};
  if (placement != Transform{}) {
    std::vector<double> numbers;
    for (const Vec3& v : {placement.x, placement.y, placement.z, placement.origin})
      numbers.insert(numbers.end(), {v.x, v.y, v.z});
    bag.attributes.push_back({"_Position", 0x2B6, kInputList, kDouble, 0, std::move(numbers)});
  }
  bag.attributes.push_back({"_Reps", 0, kNeutralList, kComponent});
  const FeatureId id = features_.Add(std::move(bag));
  features_[instance].attributes.push_back({"_BagRepsList", 0, kNeutralList, kComponent,
                                            attribute_options::kOverridden,
                                            std::vector<FeatureRef>{{id}}});
  return id;
}

FeatureId ProductFeatures::AddShapeInstance(FeatureId bag, const Origin& origin,
                                            std::string_view name) {
  const FeatureId rep = features_.Add({.type = inferred::kRep,
                                       .name = std::string(name),
                                       .stamps = NextStamps(0x2A2C),
                                       .flags = {0x04, 0x04},
                                       .owner = bag,
                                       .origin = origin});
  features_[bag].Append("_Reps", {rep});
  return rep;
}

void ProductFeatures::AddPublication(std::string_view name, FeatureId target) {
  constexpr std::uint32_t kTime = 0x4C08D7FE;
  constexpr int kConnectorVersion = 0x39E7CC61;
  const std::string path =
      "CtorToProd:Product!ProdToRep:Shape 1!RepToShape:Shape!Geometry:AJ" + Lettered(target) + "!";
  const FeatureId connector = features_.Add({
      .type = inferred::kConnector,
      .name = "CONNECTOR",
      .stamps = {kConnectorVersion, kTime, kTime, Guid{0x7274EC3A, 0xE6C, kTime, 0x464A}},
      .flags = {0x21, 0x08},
      .instance = ++publications_,
      .owner = kRootId,
      .attributes = {{"_ShapeConnector", 0xC88D, kNeutral, kExternal},
                     {"_geosynchrots", 0xC895, kOutput, kInt, 0, 0x2A8B},
                     {"_TechnoLinkAttr", 0xC88F, kNeutral, kLinkText, attribute_options::kAsText,
                      path}},
  });
  const FeatureId publishing = features_.Add({
      .type = inferred::kPublishing,
      .name = std::string(name),
      .stamps = {kConnectorVersion + 1, kTime, kTime, ShortId{0x8EEED9CB, 0x49}},
      .flags = {0x10, 0},
      .owner = kRootId,
      .attributes = {{"_PubName", 0xC890, kPlain, kString, 0, std::string(name)},
                     {"_Pointage", kConnectorVersion, 0x14, kObject, 0, FeatureRef{connector}},
                     {"_Etiquette", 0xC894, kNeutral, kString}},
  });
  features_[kRootId].Append("_Connectors", {connector, 0x6929});
  features_[kRootId].Append("_PubConnectors", {publishing});
}

}  // namespace quilmora::writer

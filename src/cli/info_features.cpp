// info_features.cpp: the properties, parameters, relations and features that `info` reports.
#include <fmt/core.h>

#include <nlohmann/json.hpp>

#include "cli/info_sections.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/features/knowledge.h"
#include "model-v5/product/product.h"

namespace quilmora::cli {
namespace {

using Json = InfoJson;

Json Properties(const v5::CC5PartProductInfo& read) {
  Json properties{{"PartNumber", read.GetPartNumber()},
                  {"Revision", read.GetRevision()},
                  {"Nomenclature", read.GetNomenclature()},
                  {"Definition", read.GetDefinition()},
                  {"Source", read.GetSource()},
                  {"Description", read.GetDescriptionRef()}};
  return properties;
}

Json UserProperties(const v5::CC5PartProductInfo& read) {
  Json list = Json::array();
  for (const v5::UserProperty& property : read.GetComponents()) {
    Json entry{{"name", property.name}, {"type", property.type}};
    std::visit(
        [&entry](const auto& value) {
          if constexpr (!std::is_same_v<std::decay_t<decltype(value)>, std::monostate>)
            entry["value"] = value;
        },
        property.value);
    list.push_back(std::move(entry));
  }
  return list;
}

void AddProperties(const std::optional<v5::CC5PartProductInfo>& read, Json& into) {
  if (!read) return;
  into["properties"] = Properties(*read);
  if (Json user = UserProperties(*read); !user.empty()) into["userProperties"] = std::move(user);
}

const char* KindName(v5::ParameterKind kind) {
  switch (kind) {
    case v5::ParameterKind::kInteger:
      return "integer";
    case v5::ParameterKind::kReal:
      return "real";
    case v5::ParameterKind::kText:
      return "text";
    case v5::ParameterKind::kBoolean:
      return "boolean";
  }
  return "real";
}

Json ParameterJson(const v5::KnowledgeParameter& parameter) {
  Json entry{{"name", parameter.name}, {"kind", KindName(parameter.kind)}};
  if (!parameter.values.empty())
    std::visit([&entry](const auto& value) { entry["value"] = value; }, parameter.values.front());
  if (!parameter.typeName.empty()) entry["type"] = parameter.typeName;
  return entry;
}

Json FeatureJson(const v5::TreeFeature& feature) {
  const v5::CC5SpecObject& node = *feature.node;
  const std::string_view type = v5::FeatureTypeName(node);
  std::string name = node.GetDisplayName();
  if (feature.reader) name = feature.reader->GetDisplayName().Or(name);
  Json entry{{"name", name}, {"type", type}, {"depth", feature.depth}};
  // A kind that no reader reads is named, not left out.
  if (!feature.reader) entry["reader"] = nullptr;
  // Damage came before all of it was read.
  if (node.IsPartlyRead()) entry["unknown"] = true;
  return entry;
}

void DescribePart(const os::Path& path, Json& info) {
  const auto opened = v5::C5GetManager().OpenPart(path.native(), {.readSpec = true});
  if (!opened.document) return;
  v5::CC5PartInside& part = *opened.document;
  AddProperties(part.CreatePartProductInfo(), info);
  const v5::CC5SpecBlock* tree = part.GetFeatureTree();
  if (tree == nullptr) return;
  const v5::FeatureContext context{.partData = part.GetPartData()};

  info["parameters"] = Json::array();
  for (const v5::KnowledgeParameter& parameter : v5::CollectPartParameters(*tree, &context))
    info["parameters"].push_back(ParameterJson(parameter));
  info["relations"] = Json::array();
  for (const v5::Relation& relation : v5::CollectRelations(*tree))
    info["relations"].push_back({{"name", relation.name}, {"text", relation.text}});
  info["features"] = Json::array();
  for (const v5::TreeFeature& feature : v5::WalkPartFeatures(*tree, &context))
    info["features"].push_back(FeatureJson(feature));
}

void AddComponentOwnProperties(const v5::CC5ProdAsm& node, Json& listed) {
  if (node.specObject != nullptr)
    return AddProperties(v5::CC5PartProductInfo(*node.specObject), listed);
  if (node.kind != v5::NodeKind::kPart || node.linkState != v5::LinkState::kFound) return;
  // A part keeps its properties in its own document; its geometry is not needed for them. The
  // view of them lasts only as long as the document.
  const auto opened =
      v5::C5GetManager().OpenPart(node.path, {.readGeometry = false, .readSpec = true});
  if (opened.document) AddProperties(opened.document->CreatePartProductInfo(), listed);
}

// The components of `info` were listed in the order of the product's tree.
void AddComponentProperties(const v5::CC5ProdAsm& node, Json& listed) {
  if (!listed.is_object()) return;
  AddComponentOwnProperties(node, listed);
  if (!listed.contains("components")) return;
  Json& children = listed["components"];
  for (std::size_t i = 0; i < node.children.size() && i < children.size(); ++i)
    AddComponentProperties(node.children[i], children[i]);
}

void DescribeProduct(const os::Path& path, Json& info) {
  const v5::CC5Product product(path);
  const v5::CC5ProdAsm* root = product.GetRoot();
  if (root == nullptr) return;
  if (root->specObject != nullptr) AddProperties(v5::CC5PartProductInfo(*root->specObject), info);
  if (!info.contains("components")) return;
  Json& children = info["components"];
  for (std::size_t i = 0; i < root->children.size() && i < children.size(); ++i)
    AddComponentProperties(root->children[i], children[i]);
}

std::string Text(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  return value.is_null() ? std::string() : value.dump();
}

}  // namespace

void DescribeFeatures(const os::Path& path, v5::DocumentType type, InfoJson& info) {
  if (type == v5::DocumentType::kPart || type == v5::DocumentType::kShape) DescribePart(path, info);
  if (type == v5::DocumentType::kProduct) DescribeProduct(path, info);
}

void PrintFeatures(const InfoJson& info) {
  if (info.contains("properties")) {
    fmt::print("properties\n");
    for (const auto& [key, value] : info["properties"].items())
      if (!Text(value).empty()) fmt::print("  {:<14}{}\n", key, Text(value));
    for (const Json& property : info.value("userProperties", Json::array()))
      fmt::print("  {:<14}{}\n", Text(property["name"]), Text(property.value("value", Json())));
  }
  if (!info.value("parameters", Json::array()).empty()) fmt::print("parameters\n");
  for (const Json& parameter : info.value("parameters", Json::array()))
    fmt::print("  {}  {}\n", Text(parameter["name"]), Text(parameter.value("value", Json())));
  if (!info.value("relations", Json::array()).empty()) fmt::print("relations\n");
  for (const Json& relation : info.value("relations", Json::array()))
    fmt::print("  {}: {}\n", Text(relation["name"]), Text(relation["text"]));
  if (!info.value("features", Json::array()).empty()) fmt::print("features\n");
  for (const Json& feature : info.value("features", Json::array()))
    fmt::print("  {:{}}{}  ({}){}{}\n", "", 2 * feature.value("depth", 0), Text(feature["name"]),
               Text(feature["type"]), feature.contains("reader") ? "  no reader" : "",
               feature.contains("unknown") ? "  unknown" : "");
}

}  // namespace quilmora::cli

// info_materials.cpp: `info` on a material catalogue, and the materials of parts and components.
#include <fmt/core.h>

#include <span>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/info_sections.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/documents/probe.h"
#include "model-v5/entities/group.h"
#include "model-v5/material/material_document.h"
#include "model-v5/product/product.h"

namespace quilmora::cli {
namespace {

using namespace v5;

struct PartMaterials {
  std::optional<std::string> part;
  struct Body {
    std::string name;
    std::optional<std::string> material;
  };
  // Every body of the part in the order that `info` lists them, which leaves some out.
  std::vector<Body> bodies;
  std::optional<std::string> firstBody;  // Of the first body that has one.
};

std::optional<PartMaterials> ReadPartMaterials(CC5PartInside& part) {
  const CC5SpecBlock* tree = part.GetFeatureTree();
  if (tree == nullptr || tree->GetMainObject() == nullptr) return std::nullopt;
  PartMaterials found;
  const CC5SpecBlock* materials = part.GetSpecBlock(ContainerKind::kMaterial);
  if (materials == nullptr || !part.GetMaterialContainerId()) return found;
  const std::map<int, std::string> made = C5NameAppliedMaterials(
      C5ReadAppliedMaterials(*materials, *part.GetMaterialContainerId()), *tree);
  const CC5SpecObject* main = tree->GetMainObject();
  if (const auto material = made.find(main->GetId()); material != made.end())
    found.part = material->second;
  if (made.empty()) return found;
  // Each body has the material of the feature that made it.
  for (int i = 0; i < part.GetGroupCount(); ++i) {
    const std::unique_ptr<CC5Group> group = part.GetGroup(i);
    if (!group) continue;
    PartMaterials::Body& body = found.bodies.emplace_back(PartMaterials::Body{group->GetName()});
    const std::optional<int> feature = group->GetOwningFeatureId();
    if (const auto material = feature ? made.find(*feature) : made.end(); material != made.end())
      body.material = material->second;
    if (!found.firstBody && body.material) found.firstBody = body.material;
  }
  return found;
}

std::optional<PartMaterials> ReadPartMaterials(const std::string& path) {
  const auto opened = C5GetManager().OpenPart(path, {.readMaterials = true, .readSpec = true});
  if (!opened.document) return std::nullopt;
  return ReadPartMaterials(*opened.document);
}

InfoJson NameOrNull(const std::optional<std::string>& name) {
  return name ? InfoJson(*name) : InfoJson(nullptr);
}

void AddMaterials(InfoJson& components) {
  for (InfoJson& component : components) {
    const std::string file = component.value("file", "");
    if (C5FileTypeFromExtension(file) == DocumentType::kPart) {
      // A missing part carries no material that can be told.
      const std::optional<PartMaterials> materials =
          component.contains("problem") ? std::nullopt : ReadPartMaterials(file);
      std::optional<std::string> material;
      // A part that has none of its own shows that of its first body that has one.
      if (materials) material = materials->part ? materials->part : materials->firstBody;
      component["material"] = NameOrNull(material);
    }
    if (component.contains("components")) AddMaterials(component["components"]);
  }
}

}  // namespace

ExitCode DescribeMaterialCatalog(const os::Path& path, InfoJson& info) {
  const Opened<CC5MaterialDocumentInside> opened =
      C5GetManager().OpenMaterialDocument(path.string(), DocumentType::kMaterial);
  if (opened.document == nullptr) {
    info["problems"].push_back(opened.error);
    return ExitCode::kFailed;
  }
  const CC5MaterialDocumentInside& catalog = *opened.document;
  for (const std::string& problem : catalog.GetProblems()) info["problems"].push_back(problem);
  info["families"] = InfoJson::array();
  for (int i = 0; i < catalog.GetFamilyCount().value_or(0); ++i) {
    const std::optional<CC5MaterialFamilyInside> family = catalog.GetFamily(i);
    InfoJson materials = InfoJson::array();
    for (int m = 0; m < family->GetMaterialCount().value_or(0); ++m)
      materials.push_back(family->GetMaterial(m)->GetName());
    info["families"].push_back(
        {{"name", family->GetLabel().value_or("")}, {"materials", std::move(materials)}});
  }
  if (catalog.GetProblems().empty()) return ExitCode::kDone;
  return info["families"].empty() ? ExitCode::kFailed : ExitCode::kLoss;
}

void AddPartMaterials(CC5PartInside* part, InfoJson& info) {
  const std::optional<PartMaterials> materials =
      part ? ReadPartMaterials(*part) : std::optional<PartMaterials>();
  info["material"] = NameOrNull(materials ? materials->part : std::nullopt);
  if (!info.contains("bodies")) return;
  // The listed bodies are those of the part in order, less some; names pair them, and repeat.
  std::span<const PartMaterials::Body> rest;
  if (materials) rest = materials->bodies;
  for (InfoJson& listed : info["bodies"]) {
    const std::string name = listed.value("name", "");
    while (!rest.empty() && rest.front().name != name) rest = rest.subspan(1);
    listed["material"] = NameOrNull(rest.empty() ? std::nullopt : rest.front().material);
    if (!rest.empty()) rest = rest.subspan(1);
  }
}

// The materials that the product itself applies to its components, by the instance's id.
AppliedMaterials ProductMaterials(const os::Path& path) {
  C5File file;
  if (file.Open(path) != 0) return {};
  CC5DocProp links;
  if (const C5FileDirectoryRow* row = file.FindStream("CATDocumentProperty"))
    links = CC5DocProp(file.ReadStream(row));
  const C5ContainerEntry* container = file.FindContainer("CATMaterialCont");
  Bytes bytes = file.ReadContainer(container);
  if (bytes.empty()) return {};
  const SpecReadOptions options{false, [&](int key) { return links.FindIdentifier(key); }};
  const CC5SpecBlock block(std::move(bytes), SpecContainer::kMaterial, options);
  return C5ReadAppliedMaterials(block, container->id);
}

void AddComponentMaterials(const os::Path& path, InfoJson& info) {
  if (!info.contains("components")) return;
  AddMaterials(info["components"]);
  // What the product applies to a component outranks what the component's own part holds.
  const AppliedMaterials applied = ProductMaterials(path);
  if (applied.empty()) return;
  const CC5Product product(path);
  if (product.GetRoot() == nullptr) return;
  InfoJson& components = info["components"];
  const auto& children = product.GetRoot()->children;
  for (std::size_t i = 0; i < children.size() && i < components.size(); ++i)
    // One kept in a catalogue cannot be named, but the part's own is no longer the one shown.
    if (const auto found = applied.find(children[i].specId); found != applied.end())
      components[i]["material"] = NameOrNull(found->second);
}

void PrintMaterials(const InfoJson& info) {
  const bool partHasOne = info.contains("material") && info["material"].is_string();
  // The steps of a body's history carry its material too.
  LineTally made;
  for (const InfoJson& body : info.value("bodies", InfoJson::array()))
    if (body.contains("material") && body["material"].is_string())
      made.Add(
          fmt::format("{} is of {}", body.value("name", ""), body["material"].get<std::string>()));
  if (partHasOne || !made.IsEmpty())
    fmt::print("material   {}\n", partHasOne ? info["material"].get<std::string>() : "-");
  made.Print("  ");
  if (info.contains("families")) fmt::print("families\n");
  for (const InfoJson& family : info.value("families", InfoJson::array())) {
    fmt::print("  {}\n", family.value("name", ""));
    for (const InfoJson& material : family.value("materials", InfoJson::array()))
      fmt::print("    {}\n", material.get<std::string>());
  }
}

}  // namespace quilmora::cli

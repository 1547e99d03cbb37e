// probe.cpp: opens one document of the host and prints what it holds as JSON.
#include <iostream>
#include <nlohmann/json.hpp>

#include "host/host.h"

using namespace quilmora::host;
using nlohmann::json;

namespace {

// An absent material becomes null, so the "material" key is present either way.
json Looks(const std::optional<MaterialValues>& material) {
  return material ? json(*material) : json(nullptr);
}

// Recurses depth first: the children's objects are complete before their parent's is built. A leaf
// gives an empty array, not null, because the list starts as json::array().
json Describe(Component& component) {
  json children = json::array();
  for (Component* child : component.GetChildren()) children.push_back(Describe(*child));
  return {{"name", component.GetName()},
          {"path", component.GetPathName()},
          {"transform", component.GetTransform()},
          {"suppressed", component.IsSuppressed()},
          {"hidden", component.IsHidden(false)},
          {"material", Looks(component.GetMaterialPropertyValues())},
          {"children", children}};
}

}  // namespace

// Exits with 2 for a wrong argument count, 1 when the document does not open and 0 once the JSON
// is written. The log goes to stderr, which keeps stdout for JSON alone.
int main(int argc, char** argv) {
  if (argc != 2) return 2;
  Application application;
  int errors = 0, warnings = 0;
  const auto document = application.OpenDoc(argv[1], DocumentType::None, 1, "", errors, warnings);
  if (!document) {
    for (const std::string& line : application.Log()) std::cerr << line << '\n';
    return 1;
  }
  json out = {{"type", static_cast<int>(document->GetType())},
              {"configurations", document->GetConfigurationNames()},
              {"active", document->GetActiveConfiguration().GetName()},
              {"material", Looks(document->GetMaterialPropertyValues())}};
  json properties = json::array();
  for (const CustomProperty& property : document->CustomProperties().GetAll()) {
    // Three plain values make a JSON array, read by position: name, type number, value.
    properties.push_back({property.name, static_cast<int>(property.type), property.value});
  }
  out["properties"] = properties;
  json features = json::array();
  for (Feature* feature : document->GetFeatures()) {
    json curves = json::array();
    for (Curve* curve : feature->GetCurves()) curves.push_back(curve->GetModelName());
    json points = json::array();
    // A feature without a sketch keeps an empty "points" array.
    if (Sketch* sketch = feature->GetSketch()) {
      for (const Point3& p : sketch->GetSketchPoints()) points.push_back({p.x, p.y, p.z});
    }
    // Here each item is itself a pair that starts with a string, so the library builds an object
    // instead of an array.
    features.push_back({{"name", feature->GetName()},
                        {"type", feature->GetTypeName()},
                        {"hidden", !feature->Visible()},
                        {"curves", curves},
                        {"points", points}});
  }
  out["features"] = features;
  // "bodies" appears only for a part and "components" only for an assembly, so a reader must allow
  // for either key being absent.
  if (PartDoc* part = document->AsPart()) {
    json bodies = json::array();
    for (Body* body : part->GetBodies(BodyKind::All)) {
      json faces = json::array();
      for (Face* face : body->GetFaces()) {
        faces.push_back({{"name", face->GetModelName()},
                         {"material", Looks(face->GetMaterialPropertyValues())}});
      }
      bodies.push_back({{"name", body->GetName()},
                        {"kind", static_cast<int>(body->GetType())},
                        {"hidden", !body->Visible()},
                        {"material", Looks(body->GetMaterialPropertyValues())},
                        {"faces", faces}});
    }
    out["bodies"] = bodies;
    AddAnnotationsJson(part->GetAnnotations(), out);
  }
  if (AssemblyDoc* assembly = document->AsAssembly()) {
    json components = json::array();
    // Describe walks down through GetChildren, so a component that was both in this list and a
    // child of another would be printed twice.
    for (Component* component : assembly->GetComponents(true))
      components.push_back(Describe(*component));
    out["components"] = components;
    AddAnnotationsJson(assembly->GetAnnotations(), out);
  }
  // Keys come out sorted by name, not in the order they were added, with one space of indent per
  // level.
  std::cout << out.dump(1) << '\n';
  return 0;
}

// product.h: a .CATProduct being written: placed instances of documents that already exist.
#pragma once
#include <map>
#include <unordered_set>

#include "writer-v5/document/document.h"
#include "writer-v5/document/graphics.h"
#include "writer-v5/document/product_features.h"
#include "writer-v5/material/material_catalog.h"
#include "writer-v5/product/referenced_document.h"

namespace quilmora::writer {

// What a product imposes on a component, or on an instance somewhere inside one.
struct ComponentLook {
  Appearance appearance;
  std::optional<bool> shown;
};

// Components are numbered from 1 in the order of adding. Operations return a status.
class CCatV5Product : public CCatiaV5File {
 public:
  CCatV5Product(const std::string& path, int releaseIndex,
                const std::optional<Guid>& identity = std::nullopt);

  // The new component's id. The placement is in millimetres.
  int AddComponent(const os::Path& path, const Transform& placement);

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  // Of a component; -1 for an unknown id.
  int SubComponentCount(int component) const;
  // Null for an unknown id. Valid until the next component is added.
  ComponentLook* FindLook(int component);
  ComponentLook* FindLook(int component, int subComponent);

  int SetComponentInstanceName(int component, std::string_view name);
  // Only for a file that is no V5 document; one that is has its own.
  int SetComponentProductProp(int component, const FileProperties& properties);
  int GetSubComponents(int component, std::vector<SubComponent>& subComponents);
  // A later material replaces the one set before.
  int SetComponentMaterial(int component, const MaterialRecord& material);

  // Scenes, which would read this, are not written yet.
  void RecordSceneOverrides() { recordsSceneOverrides_ = true; }
  bool RecordsSceneOverrides() const { return recordsSceneOverrides_; }

 private:
  struct Reference {
    ReferencedDocument document;
    FileProperties properties = {};
    std::uint32_t instances = 0;
  };

  struct Component {
    std::size_t reference;
    int number;  // Among the instances of one part number.
    std::string name;
    Transform placement;
    ComponentLook look = {};
    std::map<int, ComponentLook> subLooks = {};
    std::optional<MaterialRecord> material = {};
  };

  // Where the features of a reference lie, for its instances to derive from.
  struct Origins;

  Component* FindComponent(int id);
  void SaveDocument(ByteSink& out) override;
  // The display meshes of the parts beneath it, each where the assembly places it.
  TriangleSource DisplayTriangles() const override;
  Origins AddReference(const Reference& reference, ProductFeatures& features,
                       DocumentLinks& links) const;
  FeatureId AddInstance(const Component& component, const Origins& origins,
                        ProductFeatures& features) const;

  std::vector<Reference> references_;
  std::map<os::Path, std::size_t> referenceOfFile_;
  std::vector<Component> components_;
  std::map<std::string, int> lastNumbers_;  // By part number.
  std::unordered_set<std::string> instanceNames_;
  bool recordsSceneOverrides_ = false;
};

}  // namespace quilmora::writer

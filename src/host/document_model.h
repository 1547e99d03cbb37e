// document_model.h: the host's documents in memory. Parts hold kernel bodies; assemblies hold
// components that open the documents they place, through the application's registry.
#pragma once
#include <quilmora/kernel.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "host/documents.h"

namespace quilmora::host {

// What documents need of the application.
class DocumentRegistry {
 public:
  virtual ~DocumentRegistry() = default;
  // The loaded document of this path, or a newly read one; null with `error` on failure.
  virtual std::shared_ptr<ModelDoc> Load(const std::filesystem::path& path, std::string& error) = 0;
  // A path was saved under, so that later look-ups find the document by it.
  virtual void Saved(ModelDoc& document, const std::filesystem::path& oldPath) = 0;
  virtual void Note(std::string text) = 0;
};

class DocumentCore;

class BodyImpl;
class FeatureImpl;

class FaceImpl final : public Face {
 public:
  FaceImpl(PK_FACE_t tag, const BodyImpl& body) : tag_(tag), body_(body) {}
  std::string GetModelName() const override;
  HResult SetModelName(std::string_view name) override;
  std::optional<MaterialValues> GetMaterialPropertyValues() const override { return material_; }
  HResult SetMaterialPropertyValues(const MaterialValues& values) override;
  HResult RemoveMaterialProperty() override;
  Feature* GetFeature() const override;
  PK_FACE_t Tag() const { return tag_; }

  // The documents' own: they read and write these directly.
  PK_FACE_t tag_;
  const BodyImpl& body_;
  std::optional<MaterialValues> material_;
};

class CurveImpl final : public Curve {
 public:
  explicit CurveImpl(PK_EDGE_t tag) : tag_(tag) {}
  std::string GetModelName() const override;
  HResult SetModelName(std::string_view name) override;

 private:
  PK_EDGE_t tag_;
};

class BodyImpl final : public Body {
 public:
  BodyImpl(PK_BODY_t tag, std::string name);
  std::string GetName() const override { return name_; }
  HResult SetName(std::string_view name) override;
  BodyKind GetType() const override;
  std::vector<Face*> GetFaces() const override;
  std::optional<MaterialValues> GetMaterialPropertyValues() const override { return material_; }
  HResult SetMaterialPropertyValues(const MaterialValues& values) override;
  bool Visible() const override { return !hidden_; }
  HResult HideBody(bool hide) override;
  int KernelBody() const override { return tag_; }

  // The documents' own: they read and write these directly.
  PK_BODY_t tag_;
  std::string name_;
  std::vector<std::unique_ptr<FaceImpl>> faces_;
  std::optional<MaterialValues> material_;
  bool hidden_ = false;
  FeatureImpl* feature_ = nullptr;  // That made it.
};

class SketchImpl final : public Sketch {
 public:
  explicit SketchImpl(const std::array<double, 13>& modelToSketch)
      : modelToSketch_(modelToSketch) {}
  std::array<double, 13> GetModelToSketchTransform() const override { return modelToSketch_; }
  std::vector<Point3> GetSketchPoints() const override { return points_; }
  HResult AddPoint(const Point3& point) override;
  std::optional<std::array<int, 2>> GetPointId(std::size_t index) const override;

 private:
  std::array<double, 13> modelToSketch_;
  std::vector<Point3> points_;
};

class FeatureImpl final : public Feature {
 public:
  FeatureImpl(DocumentCore& document, std::string name, std::string type)
      : document_(document), name_(std::move(name)), type_(std::move(type)) {}
  std::string GetName() const override { return name_; }
  HResult SetName(std::string_view name) override;
  std::string GetTypeName() const override { return type_; }
  Feature* GetNextFeature() const override;
  bool Select(bool append) override;
  bool Visible() const override { return !hidden_; }
  bool IsSuppressed(std::string_view configuration) const override;
  std::optional<MaterialValues> GetMaterialPropertyValues() const override { return material_; }
  HResult SetMaterialPropertyValues(const MaterialValues& values) override;
  std::vector<Curve*> GetCurves() const override;
  Sketch* GetSketch() const override { return sketch_.get(); }
  std::optional<ReferenceGeometry> GetReferenceGeometry() const override { return reference_; }

  DocumentCore& document_;
  std::string name_;
  std::string type_;
  bool hidden_ = false;
  std::set<std::string, std::less<>> suppressedIn_;
  std::optional<MaterialValues> material_;
  BodyImpl* body_ = nullptr;             // The body that a body feature makes.
  PK_BODY_t wireBody_ = PK_ENTITY_null;  // The wire body of an imported curve.
  std::vector<std::unique_ptr<CurveImpl>> curves_;
  std::unique_ptr<SketchImpl> sketch_;
  std::optional<ReferenceGeometry> reference_;
};

class PropertiesImpl final : public CustomPropertyManager {
 public:
  std::vector<CustomProperty> GetAll() const override { return properties_; }
  std::optional<CustomProperty> Get(std::string_view name) const override;
  HResult Add(const CustomProperty& property) override;
  HResult Delete(std::string_view name) override;

 private:
  std::vector<CustomProperty> properties_;
};

class ComponentImpl;

class ConfigurationImpl final : public Configuration {
 public:
  ConfigurationImpl(DocumentCore& document, std::string name)
      : document_(document), name_(std::move(name)) {}
  std::string GetName() const override { return name_; }
  Component* GetRootComponent() const override;
  CustomPropertyManager& CustomProperties() override { return properties_; }

 private:
  DocumentCore& document_;
  std::string name_;
  PropertiesImpl properties_;
};

// What a component's file entry says; the same in every place the component is reached from.
struct ComponentEntry {
  std::string name;
  std::filesystem::path path;
  ComponentTransform transform = IdentityTransform();  // In its own assembly.
  SuppressionState suppression = SuppressionState::Resolved;
  bool visible = true;
  std::string configuration;
  std::optional<MaterialValues> material;
};

class ComponentImpl final : public Component {
 public:
  // `parent` null for a top-level component, or the root.
  ComponentImpl(DocumentRegistry& registry, ComponentEntry entry, const ComponentImpl* parent)
      : registry_(registry),
        entry_(std::move(entry)),
        parent_(parent),
        depth_(parent ? parent->depth_ + 1 : 0) {}

  // Deeper levels are left out: no real assembly comes near, and each level costs stack.
  static constexpr int kDeepestLevel = 200;

  std::string GetName() const override { return entry_.name; }
  HResult SetName(std::string_view name) override;
  std::string GetPathName() const override { return entry_.path.string(); }
  ComponentTransform GetTransform() const override;
  HResult SetTransform(const ComponentTransform& transform) override;
  SuppressionState GetSuppression() const override { return entry_.suppression; }
  HResult SetSuppression(SuppressionState state) override;
  bool IsSuppressed() const override { return entry_.suppression == SuppressionState::Suppressed; }
  bool IsHidden(bool considerParents) const override;
  HResult SetVisibility(bool visible) override;
  std::string GetReferencedConfiguration() const override { return entry_.configuration; }
  ModelDoc* GetModelDoc() const override;
  std::vector<Component*> GetChildren() const override;
  std::optional<MaterialValues> GetMaterialPropertyValues() const override {
    return entry_.material;
  }
  HResult SetMaterialPropertyValues(const MaterialValues& values) override;
  bool Select(bool append) override;
  bool DeSelect() override;

  const ComponentEntry& Entry() const { return entry_; }
  bool IsSelected() const { return selected_; }
  void Deselect() { DeSelect(); }
  // The root's children are the assembly's own components.
  void SetOwnChildren(DocumentCore& owner, std::vector<std::unique_ptr<ComponentImpl>>* children) {
    owner_ = &owner;
    own_ = children;
  }
  void SetPath(std::filesystem::path path) { entry_.path = std::move(path); }
  // Holds the document that the component was made with, so that it is not read again for the
  // next component of the same file; returns it.
  ModelDoc* Hold(std::shared_ptr<ModelDoc> document) const;
  // Whether the component, through the documents that it and the components below it hold,
  // holds `document`.
  bool Holds(const DocumentCore& document, std::unordered_set<const DocumentCore*>& seen) const;

 private:
  bool ReachedThrough(const std::filesystem::path& path) const;
  // Of a top-level component: keeps its assembly's count of selected components.
  void CountSelected(int change);

  DocumentRegistry& registry_;
  ComponentEntry entry_;
  const ComponentImpl* parent_;
  int depth_;
  bool selected_ = false;
  mutable std::shared_ptr<ModelDoc> document_;
  // A document that holds this component's own one is only borrowed: owning it as well would
  // be a cycle of owners that is never freed. It lives as long as whatever else holds it.
  mutable std::weak_ptr<ModelDoc> borrowed_;
  DocumentCore* owner_ = nullptr;  // Of the root: the assembly.
  mutable bool childrenMade_ = false;
  mutable std::vector<std::unique_ptr<ComponentImpl>> children_;
  std::vector<std::unique_ptr<ComponentImpl>>* own_ = nullptr;
};

// A face, edge or sketch point that a document's selection holds.
struct SelectedCell {
  enum class Kind { Face, Edge, SketchPoint };
  Kind kind = Kind::Face;
  int body = 0;   // Of a face or edge, as an annotation's cells count them.
  int index = 0;  // The face, edge or point.
  std::string component;
  FeatureImpl* sketch = nullptr;  // Of a sketch point.
  bool operator==(const SelectedCell&) const = default;
};

// The edges of the shown bodies that pass within a micrometre of `at`, or else the faces, with
// `component` for their component. In the bodies' space.
std::vector<SelectedCell> CellsOfBodiesAt(const std::vector<Body*>& bodies, const Point3& at,
                                          const std::string& component = {});
// Those of the parts that the shown components place, at their places.
std::vector<SelectedCell> CellsOfComponentsAt(const std::vector<Component*>& components,
                                              const Point3& at);

// What parts and assemblies share.
class DocumentCore {
 public:
  DocumentCore(DocumentRegistry& registry, DocumentType type, std::string title);
  virtual ~DocumentCore() = default;

  DocumentRegistry& registry_;
  DocumentType type_;
  std::string title_;
  std::filesystem::path path_;
  std::vector<std::unique_ptr<FeatureImpl>> features_;
  std::vector<FeatureImpl*> selectedFeatures_;
  std::optional<MaterialValues> material_;
  std::vector<std::unique_ptr<ConfigurationImpl>> configurations_;
  ConfigurationImpl* active_ = nullptr;
  PropertiesImpl properties_;
  bool graphicsUpdate_ = true;
  // Of an assembly: its own components, and the root above them.
  std::vector<std::unique_ptr<ComponentImpl>> components_;
  std::unique_ptr<ComponentImpl> root_;
  int selectedComponents_ = 0;  // Of its own components.
  // The names of its own components in lower case, with how many have each, so that a rename
  // among thousands is checked at once.
  std::unordered_map<std::string, int> componentNames_;

  std::vector<SelectedCell> selectedCells_;

  Feature* NextFeature(const FeatureImpl& feature) const;
  // Selects as ModelDoc::SelectByID says.
  bool SelectCells(std::string_view name, std::string_view type, const Point3& at, bool append);
  // The sketch points selected, in the document's space, in the order selected.
  std::vector<Point3> SelectedSketchPoints() const;
  // The annotation's anchors, from the selection.
  void AnchorToSelection(Annotation& annotation) const;
  // The edges, or else the faces, of the document's bodies at `at`.
  virtual std::vector<SelectedCell> CellsAt(const Point3& at) const = 0;
  void CountComponentName(std::string_view name, int change);
  std::string UniqueFeatureName(std::string_view stem) const;
};

// Reads a document of the host's own format. Null with `error` when the file is not one.
std::shared_ptr<ModelDoc> ReadDocument(DocumentRegistry& registry,
                                       const std::filesystem::path& path, std::string& error);
// Rewrites the saved assembly at `path` so that each component stored at a key of `references`
// is stored at its value; the rest of the file stays as it was. Empty, or why it failed.
std::string ReplaceReferences(
    const std::filesystem::path& path,
    const std::map<std::filesystem::path, std::filesystem::path>& references);
// A new document of the template's kind, with its configurations and properties.
std::shared_ptr<ModelDoc> MakeDocument(DocumentRegistry& registry, DocumentType type,
                                       std::string title);
// A part holding what a transmit file holds.
std::shared_ptr<ModelDoc> MakePartFromBodies(DocumentRegistry& registry, std::string title,
                                             const std::vector<PK_BODY_t>& bodies);
// A part that only shows the bodies of a display mesh.
std::shared_ptr<ModelDoc> MakePartFromGraphics(DocumentRegistry& registry, std::string title,
                                               std::vector<GraphicsBody> bodies);

}  // namespace quilmora::host

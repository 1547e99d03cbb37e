// document_model.cpp: the host's parts and assemblies, and their own file format: one JSON
// text that embeds each body as the transmit text of that body alone.
#include "host/document_model.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "common/text.h"
#include "host/kernel_parts.h"
#include "os/files.h"
#include "translation/kernel_calls.h"

namespace quilmora::host {

using nlohmann::json;
using translation::Ask;
using translation::AskList;

namespace {

constexpr const char* kFormatName = "quilmora host document";
constexpr int kFormatVersion = 1;
constexpr const char* kDefaultConfiguration = "Default";
constexpr const char* kBodyFeature = "BaseBody";
constexpr const char* kCurveFeature = "ImportedCurve";
constexpr const char* kSketchFeature = "ProfileFeature";
constexpr const char* kSketch3DFeature = "3DProfileFeature";

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ignored;
  return std::filesystem::weakly_canonical(a, ignored) ==
         std::filesystem::weakly_canonical(b, ignored);
}

enum class FileKind { Part, Assembly, TextTransmit, BinaryTransmit, Other };

FileKind KindOfPath(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  for (const auto& [extension, kind] : {std::pair{".sldprt", FileKind::Part},
                                        {".sldasm", FileKind::Assembly},
                                        {".x_t", FileKind::TextTransmit},
                                        {".xmt_txt", FileKind::TextTransmit},
                                        {".x_b", FileKind::BinaryTransmit},
                                        {".xmt_bin", FileKind::BinaryTransmit}}) {
    if (EndsWithIgnoringCase(name, extension)) return kind;
  }
  return FileKind::Other;
}

json ToJson(const std::optional<MaterialValues>& material) {
  return material ? json(*material) : json(nullptr);
}

std::optional<MaterialValues> MaterialFromJson(const json& value) {
  if (value.is_null()) return std::nullopt;
  const auto values = value.get<std::vector<double>>();
  if (values.size() != MaterialValues{}.size())
    throw std::runtime_error("a colour is not nine values");
  MaterialValues material{};
  std::ranges::copy(values, material.begin());
  return material;
}

json PropertiesToJson(const CustomPropertyManager& properties) {
  json list = json::array();
  for (const CustomProperty& property : properties.GetAll()) {
    list.push_back({{"name", property.name},
                    {"type", static_cast<int>(property.type)},
                    {"value", property.value}});
  }
  return list;
}

void PropertiesFromJson(const json& list, CustomPropertyManager& properties) {
  for (const json& item : list) {
    properties.Add({item.at("name").get<std::string>(),
                    static_cast<PropertyType>(item.at("type").get<int>()),
                    item.at("value").get<std::string>()});
  }
}

// The one body of an embedded transmit text. Its 8-bit names are stored as Latin-1 letters,
// since the document is UTF-8 and a transmit text need not be.
PK_BODY_t BodyFromText(const std::string& stored) {
  std::string error;
  const std::string text = FoldToLatin1(stored);
  const auto file = ReceiveTransmit(AsBytes(text), error);
  if (!file) throw std::runtime_error(error);
  if (file->bodies.size() != 1) {
    DeleteBodies(file->bodies);
    throw std::runtime_error("an embedded body is not one body");
  }
  return file->bodies.front();
}

std::string TextOfBody(PK_BODY_t body) {
  std::string error;
  const auto text = TransmitText(body, error);
  if (!text) throw std::runtime_error(error);
  return Latin1ToUtf8(*text);
}

}  // namespace

// ---- Entities --------------------------------------------------------------------------------

std::string FaceImpl::GetModelName() const { return EntityName(tag_); }

HResult FaceImpl::SetModelName(std::string_view name) {
  SetEntityName(tag_, name);
  return S_OK;
}

HResult FaceImpl::SetMaterialPropertyValues(const MaterialValues& values) {
  material_ = values;
  return S_OK;
}

HResult FaceImpl::RemoveMaterialProperty() {
  material_.reset();
  return S_OK;
}

std::string CurveImpl::GetModelName() const { return EntityName(tag_); }

HResult CurveImpl::SetModelName(std::string_view name) {
  SetEntityName(tag_, name);
  return S_OK;
}

BodyImpl::BodyImpl(PK_BODY_t tag, std::string name) : tag_(tag), name_(std::move(name)) {
  for (const PK_FACE_t face : AskList(PK_BODY_ask_faces, tag)) {
    faces_.push_back(std::make_unique<FaceImpl>(face));
  }
}

HResult BodyImpl::SetName(std::string_view name) {
  if (name.empty()) return E_INVALIDARG;
  name_ = name;
  return S_OK;
}

BodyKind BodyImpl::GetType() const {
  switch (Ask(PK_BODY_ask_type, tag_)) {
    case PK_BODY_type_solid:
      return BodyKind::Solid;
    case PK_BODY_type_sheet:
      return BodyKind::Sheet;
    case PK_BODY_type_wire:
      return BodyKind::Wire;
    case PK_BODY_type_minimum:
    case PK_BODY_type_acorn:
      return BodyKind::Minimum;
    default:
      return BodyKind::General;
  }
}

std::vector<Face*> BodyImpl::GetFaces() const {
  std::vector<Face*> faces;
  for (const auto& face : faces_) faces.push_back(face.get());
  return faces;
}

HResult BodyImpl::SetMaterialPropertyValues(const MaterialValues& values) {
  material_ = values;
  return S_OK;
}

HResult BodyImpl::HideBody(bool hide) {
  hidden_ = hide;
  return S_OK;
}

HResult SketchImpl::AddPoint(const Point3& point) {
  points_.push_back(point);
  return S_OK;
}

HResult FeatureImpl::SetName(std::string_view name) {
  if (name.empty()) return E_INVALIDARG;
  name_ = name;
  return S_OK;
}

Feature* FeatureImpl::GetNextFeature() const { return document_.NextFeature(*this); }

bool FeatureImpl::Select(bool append) {
  if (!append) document_.selectedFeatures_.clear();
  document_.selectedFeatures_.push_back(this);
  return true;
}

bool FeatureImpl::IsSuppressed(std::string_view configuration) const {
  // The active configuration's name is a copy, which must outlive the lookup.
  const std::string name = configuration.empty() && document_.active_ ? document_.active_->GetName()
                                                                      : std::string(configuration);
  return suppressedIn_.contains(name);
}

std::optional<MaterialValues> FeatureImpl::GetMaterialPropertyValues() const {
  return body_ ? body_->GetMaterialPropertyValues() : std::nullopt;
}

std::vector<Curve*> FeatureImpl::GetCurves() const {
  std::vector<Curve*> curves;
  for (const auto& curve : curves_) curves.push_back(curve.get());
  return curves;
}

std::optional<CustomProperty> PropertiesImpl::Get(std::string_view name) const {
  const auto found = std::ranges::find(properties_, name, &CustomProperty::name);
  return found == properties_.end() ? std::nullopt : std::optional(*found);
}

HResult PropertiesImpl::Add(const CustomProperty& property) {
  if (property.name.empty()) return E_INVALIDARG;
  const auto found = std::ranges::find(properties_, property.name, &CustomProperty::name);
  if (found == properties_.end()) {
    properties_.push_back(property);
  } else {
    *found = property;
  }
  return S_OK;
}

HResult PropertiesImpl::Delete(std::string_view name) {
  return std::erase_if(properties_, [&](const CustomProperty& p) { return p.name == name; })
             ? S_OK
             : S_FALSE;
}

Component* ConfigurationImpl::GetRootComponent() const { return document_.root_.get(); }

// ---- Components ------------------------------------------------------------------------------

ComponentTransform ComponentImpl::GetTransform() const {
  return parent_ ? Compose(entry_.transform, parent_->GetTransform()) : entry_.transform;
}

HResult ComponentImpl::SetTransform(const ComponentTransform& transform) {
  // Given relative to the root, kept relative to the component's own assembly.
  entry_.transform = transform;
  if (parent_) {
    const Matrix4 parent = ToMatrix(parent_->GetTransform());
    // The parent is a rigid motion: its inverse is the transposed rotation.
    Matrix4 inverse{};
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 3; ++column)
        inverse[4 * row + column] = parent[4 * column + row];
      for (int k = 0; k < 3; ++k) inverse[4 * row + 3] -= parent[4 * k + row] * parent[4 * k + 3];
    }
    inverse[15] = 1;
    entry_.transform = Compose(transform, ToComponentTransform(inverse));
  }
  return S_OK;
}

HResult ComponentImpl::SetSuppression(SuppressionState state) {
  entry_.suppression = state;
  if (state == SuppressionState::Suppressed) document_.reset();
  return S_OK;
}

bool ComponentImpl::IsHidden(bool considerParents) const {
  if (!entry_.visible) return true;
  return considerParents && parent_ && parent_->IsHidden(true);
}

HResult ComponentImpl::SetVisibility(bool visible) {
  entry_.visible = visible;
  return S_OK;
}

ModelDoc* ComponentImpl::GetModelDoc() const {
  if (IsSuppressed() || entry_.path.empty()) return nullptr;
  if (own_) return nullptr;  // The root is the assembly itself.
  if (!document_) {
    std::string error;
    document_ = registry_.Load(entry_.path, error);
    if (!document_) registry_.Note("component " + entry_.name + ": " + error);
  }
  return document_.get();
}

bool ComponentImpl::ReachedThrough(const std::filesystem::path& path) const {
  for (const ComponentImpl* at = this; at; at = at->parent_) {
    if (!at->entry_.path.empty() && SameFile(at->entry_.path, path)) return true;
  }
  return false;
}

std::vector<Component*> ComponentImpl::GetChildren() const {
  std::vector<Component*> children;
  if (own_) {
    for (const auto& child : *own_) children.push_back(child.get());
    return children;
  }
  if (!childrenMade_) {
    childrenMade_ = true;
    ModelDoc* document = GetModelDoc();
    const auto* core = document && document->GetType() == DocumentType::Assembly
                           ? dynamic_cast<const DocumentCore*>(document)
                           : nullptr;
    static const std::vector<std::unique_ptr<ComponentImpl>> kNone;
    for (const auto& child : core ? core->components_ : kNone) {
      if (ReachedThrough(child->entry_.path)) {
        registry_.Note("component " + child->entry_.name + " places an assembly inside itself; " +
                       "it is left out");
        continue;
      }
      children_.push_back(std::make_unique<ComponentImpl>(registry_, child->entry_, this));
    }
  }
  for (const auto& child : children_) children.push_back(child.get());
  return children;
}

HResult ComponentImpl::SetMaterialPropertyValues(const MaterialValues& values) {
  entry_.material = values;
  return S_OK;
}

bool ComponentImpl::Select(bool /*append*/) {
  selected_ = true;
  return true;
}

bool ComponentImpl::DeSelect() { return std::exchange(selected_, false); }

// ---- Documents -------------------------------------------------------------------------------

DocumentCore::DocumentCore(DocumentRegistry& registry, DocumentType type, std::string title)
    : registry_(registry), type_(type), title_(std::move(title)) {
  configurations_.push_back(std::make_unique<ConfigurationImpl>(*this, kDefaultConfiguration));
  active_ = configurations_.front().get();
}

Feature* DocumentCore::NextFeature(const FeatureImpl& feature) const {
  const auto at = std::ranges::find(features_, &feature, &std::unique_ptr<FeatureImpl>::get);
  return at == features_.end() || std::next(at) == features_.end() ? nullptr : std::next(at)->get();
}

std::string DocumentCore::UniqueFeatureName(std::string_view stem) const {
  for (int number = 1;; ++number) {
    std::string name = std::string(stem) + std::to_string(number);
    if (std::ranges::none_of(features_, [&](const auto& f) { return f->name_ == name; }))
      return name;
  }
}

namespace {

template <class Interface>
class DocumentBase : public Interface, public DocumentCore {
 public:
  DocumentBase(DocumentRegistry& registry, DocumentType type, std::string title)
      : DocumentCore(registry, type, std::move(title)) {}

  DocumentType GetType() const override { return type_; }
  std::string GetPathName() const override { return path_.string(); }
  std::string GetTitle() const override { return title_; }

  SaveResult Save(int options) override {
    if (path_.empty()) return {E_FAIL, 1, 0, false};
    const std::filesystem::path path = path_;  // SaveAs replaces path_.
    return SaveAs(path, options);
  }

  SaveResult SaveAs(const std::filesystem::path& path, int options) override {
    SaveResult result;
    try {
      const FileKind kind = KindOfPath(path);
      std::string error;
      if (kind == FileKind::TextTransmit || kind == FileKind::BinaryTransmit) {
        error = SaveTransmit(path, kind == FileKind::BinaryTransmit);
      } else if (kind == (type_ == DocumentType::Part ? FileKind::Part : FileKind::Assembly)) {
        const std::string text = ToJson(path).dump(1);
        if (const std::error_code written = os::WriteFile(path, AsBytes(text)))
          error = written.message();
        if (error.empty() && !(options & static_cast<int>(SaveOptions::Copy))) {
          const std::filesystem::path old = std::exchange(path_, path);
          title_ = path.stem().string();
          if (root_) root_->SetPath(std::filesystem::absolute(path));
          registry_.Saved(*this, old);
        }
      } else {
        error = "a " + std::string(type_ == DocumentType::Part ? "part" : "assembly") +
                " cannot be saved as " + path.filename().string();
      }
      if (!error.empty()) {
        registry_.Note("saving " + path.string() + ": " + error);
        return {E_FAIL, 1, 0, false};
      }
    } catch (const std::exception& failure) {
      registry_.Note("saving " + path.string() + ": " + failure.what());
      return {E_FAIL, 1, 0, false};
    }
    result.saved = true;
    return result;
  }

  Feature* FirstFeature() const override {
    return features_.empty() ? nullptr : features_.front().get();
  }
  std::vector<Feature*> GetFeatures() const override {
    std::vector<Feature*> features;
    for (const auto& feature : features_) features.push_back(feature.get());
    return features;
  }
  HResult HideSelectedFeature() override {
    if (selectedFeatures_.empty()) return S_FALSE;
    for (FeatureImpl* feature : selectedFeatures_) {
      feature->hidden_ = true;
      if (feature->body_) feature->body_->HideBody(true);
    }
    return S_OK;
  }
  HResult ClearSelection() override {
    selectedFeatures_.clear();
    for (const auto& component : components_) component->Deselect();
    return S_OK;
  }

  std::optional<MaterialValues> GetMaterialPropertyValues() const override { return material_; }
  HResult SetMaterialPropertyValues(const MaterialValues& values) override {
    material_ = values;
    return S_OK;
  }

  Configuration& GetActiveConfiguration() override { return *active_; }
  std::vector<std::string> GetConfigurationNames() const override {
    std::vector<std::string> names;
    for (const auto& configuration : configurations_) names.push_back(configuration->GetName());
    return names;
  }
  Configuration* GetConfigurationByName(std::string_view name) override { return Find(name); }
  Configuration& AddConfiguration(std::string_view name) override {
    if (ConfigurationImpl* existing = Find(name)) return *existing;
    configurations_.push_back(std::make_unique<ConfigurationImpl>(*this, std::string(name)));
    return *configurations_.back();
  }
  bool ShowConfiguration(std::string_view name) override {
    ConfigurationImpl* found = Find(name);
    if (found) active_ = found;
    return found != nullptr;
  }
  CustomPropertyManager& CustomProperties() override { return properties_; }

  void EnableGraphicsUpdate(bool enable) override { graphicsUpdate_ = enable; }
  HResult Rebuild() override { return S_OK; }

  // The parts common to both kinds of file; each kind adds its own.
  json ToJson(const std::filesystem::path& path) const {
    json document = {{"format", kFormatName},
                     {"version", kFormatVersion},
                     {"type", type_ == DocumentType::Part ? "part" : "assembly"},
                     {"active", active_->GetName()},
                     {"properties", PropertiesToJson(properties_)},
                     {"material", host::ToJson(material_)}};
    json configurations = json::array();
    for (const auto& configuration : configurations_) {
      configurations.push_back(
          {{"name", configuration->GetName()},
           {"properties", PropertiesToJson(configuration->CustomProperties())}});
    }
    document["configurations"] = configurations;
    AddOwnJson(document, path);
    return document;
  }

  void FromJson(const json& document) {
    configurations_.clear();
    for (const json& item : document.at("configurations")) {
      auto& configuration = AddConfiguration(item.at("name").get<std::string>());
      PropertiesFromJson(item.at("properties"), configuration.CustomProperties());
    }
    if (configurations_.empty()) throw std::runtime_error("the document has no configuration");
    active_ = configurations_.front().get();
    ShowConfiguration(document.at("active").get<std::string>());
    PropertiesFromJson(document.at("properties"), properties_);
    material_ = MaterialFromJson(document.at("material"));
    ReadOwnJson(document);
  }

 protected:
  virtual void AddOwnJson(json& document, const std::filesystem::path& path) const = 0;
  virtual void ReadOwnJson(const json& document) = 0;
  virtual std::string SaveTransmit(const std::filesystem::path& path, bool binary) = 0;

  ConfigurationImpl* Find(std::string_view name) {
    const auto found = std::ranges::find_if(configurations_, [&](const auto& configuration) {
      return configuration->GetName() == name;
    });
    return found == configurations_.end() ? nullptr : found->get();
  }

  json SketchToJson(const FeatureImpl& feature) const {
    json points = json::array();
    for (const Point3& point : feature.sketch_->GetSketchPoints()) {
      points.push_back({point.x, point.y, point.z});
    }
    return {{"transform", feature.sketch_->GetModelToSketchTransform()}, {"points", points}};
  }

  void SketchFromJson(FeatureImpl& feature, const json& sketch) {
    const auto transform = sketch.at("transform").get<std::vector<double>>();
    std::array<double, 13> modelToSketch{};
    if (transform.size() != modelToSketch.size()) throw std::runtime_error("a sketch is misplaced");
    std::ranges::copy(transform, modelToSketch.begin());
    feature.sketch_ = std::make_unique<SketchImpl>(modelToSketch);
    for (const json& point : sketch.at("points")) {
      const auto xyz = point.get<std::array<double, 3>>();
      feature.sketch_->AddPoint({xyz[0], xyz[1], xyz[2]});
    }
  }

  FeatureImpl& AddSketchFeature(std::string name, const std::array<double, 13>& transform,
                                bool threeD) {
    auto feature = std::make_unique<FeatureImpl>(*this, std::move(name),
                                                 threeD ? kSketch3DFeature : kSketchFeature);
    feature->sketch_ = std::make_unique<SketchImpl>(transform);
    features_.push_back(std::move(feature));
    return *features_.back();
  }

  json FeatureBaseJson(const FeatureImpl& feature) const {
    return {{"name", feature.name_},
            {"type", feature.type_},
            {"hidden", feature.hidden_},
            {"suppressedIn", feature.suppressedIn_}};
  }

  FeatureImpl& FeatureFromJson(const json& item) {
    auto feature = std::make_unique<FeatureImpl>(*this, item.at("name").get<std::string>(),
                                                 item.at("type").get<std::string>());
    feature->hidden_ = item.at("hidden").get<bool>();
    for (const json& name : item.at("suppressedIn"))
      feature->suppressedIn_.insert(name.get<std::string>());
    if (item.contains("sketch")) SketchFromJson(*feature, item.at("sketch"));
    features_.push_back(std::move(feature));
    return *features_.back();
  }
};

class PartDocument final : public DocumentBase<PartDoc> {
 public:
  PartDocument(DocumentRegistry& registry, std::string title)
      : DocumentBase(registry, DocumentType::Part, std::move(title)) {}
  ~PartDocument() override {
    std::vector<PK_BODY_t> doomed;
    for (const auto& body : bodies_) doomed.push_back(body->tag_);
    for (const auto& feature : features_) {
      if (feature->wireBody_) doomed.push_back(feature->wireBody_);
    }
    DeleteBodies(doomed);
  }

  PartDoc* AsPart() override { return this; }
  AssemblyDoc* AsAssembly() override { return nullptr; }

  std::vector<Body*> GetBodies(BodyKind kind, bool visibleOnly) const override {
    std::vector<Body*> bodies;
    for (const auto& body : bodies_) {
      if (visibleOnly && !body->Visible()) continue;
      if (kind == BodyKind::All || body->GetType() == kind) bodies.push_back(body.get());
    }
    return bodies;
  }

  Body* AddKernelBody(int tag) override {
    if (Ask(PK_ENTITY_ask_class, tag) != PK_CLASS_body) return nullptr;
    if (Ask(PK_BODY_ask_type, tag) == PK_BODY_type_wire) {
      auto& feature = AddFeature(UniqueFeatureName(kCurveFeature), kCurveFeature);
      feature.wireBody_ = tag;
      for (const PK_EDGE_t edge : AskList(PK_BODY_ask_edges, tag)) {
        feature.curves_.push_back(std::make_unique<CurveImpl>(edge));
      }
      return nullptr;
    }
    std::string name = EntityName(tag);
    if (name.empty()) name = UniqueFeatureName("Imported");
    auto body = std::make_unique<BodyImpl>(tag, name);
    body->material_ = EntityColour(tag);
    for (auto& face : body->faces_) face->material_ = EntityColour(face->Tag());
    bodies_.push_back(std::move(body));
    AddFeature(name, kBodyFeature).body_ = bodies_.back().get();
    return bodies_.back().get();
  }

  Sketch* InsertSketch(std::string_view name, const std::array<double, 13>& modelToSketch,
                       bool threeD) override {
    return AddSketchFeature(name.empty() ? UniqueFeatureName("Sketch") : std::string(name),
                            modelToSketch, threeD)
        .sketch_.get();
  }

 private:
  FeatureImpl& AddFeature(std::string name, const char* type) {
    features_.push_back(std::make_unique<FeatureImpl>(*this, std::move(name), type));
    return *features_.back();
  }

  // The kernel carries names and colours into the transmit file.
  void WriteLooksToKernel() const {
    for (const auto& body : bodies_) {
      SetEntityColour(body->tag_, body->material_);
      for (const auto& face : body->faces_) SetEntityColour(face->Tag(), face->material_);
    }
  }

  std::string SaveTransmit(const std::filesystem::path& path, bool binary) override {
    WriteLooksToKernel();
    std::vector<PK_BODY_t> bodies;
    for (const auto& body : bodies_) {
      SetEntityName(body->tag_, body->name_);
      bodies.push_back(body->tag_);
    }
    for (const auto& feature : features_) {
      if (feature->wireBody_) bodies.push_back(feature->wireBody_);
    }
    return TransmitBodies(bodies, path, binary);
  }

  void AddOwnJson(json& document, const std::filesystem::path& /*path*/) const override {
    WriteLooksToKernel();
    json bodies = json::array();
    for (const auto& body : bodies_) {
      json faces = json::array();
      for (const auto& face : body->faces_) faces.push_back(host::ToJson(face->material_));
      bodies.push_back({{"name", body->name_},
                        {"hidden", body->hidden_},
                        {"material", host::ToJson(body->material_)},
                        {"faces", faces},
                        {"transmit", TextOfBody(body->tag_)}});
    }
    json features = json::array();
    for (const auto& feature : features_) {
      json item = FeatureBaseJson(*feature);
      if (feature->body_) {
        const auto at = std::ranges::find(bodies_, feature->body_, &std::unique_ptr<BodyImpl>::get);
        item["body"] = at - bodies_.begin();
      }
      if (feature->wireBody_) item["wire"] = TextOfBody(feature->wireBody_);
      if (feature->sketch_) item["sketch"] = SketchToJson(*feature);
      features.push_back(item);
    }
    document["bodies"] = bodies;
    document["features"] = features;
  }

  void ReadOwnJson(const json& document) override {
    for (const json& item : document.at("bodies")) {
      const PK_BODY_t tag = BodyFromText(item.at("transmit").get<std::string>());
      auto body = std::make_unique<BodyImpl>(tag, item.at("name").get<std::string>());
      bodies_.push_back(std::move(body));  // Owned now, so a failure below frees it.
      BodyImpl& added = *bodies_.back();
      added.hidden_ = item.at("hidden").get<bool>();
      added.material_ = MaterialFromJson(item.at("material"));
      const json& faces = item.at("faces");
      if (faces.size() != added.faces_.size()) throw std::runtime_error("a body's faces differ");
      for (std::size_t i = 0; i < faces.size(); ++i)
        added.faces_[i]->material_ = MaterialFromJson(faces[i]);
    }
    for (const json& item : document.at("features")) {
      FeatureImpl& feature = FeatureFromJson(item);
      if (item.contains("body")) {
        const auto index = item.at("body").get<std::size_t>();
        if (index >= bodies_.size()) throw std::runtime_error("a feature names no body");
        feature.body_ = bodies_[index].get();
      }
      if (item.contains("wire")) {
        feature.wireBody_ = BodyFromText(item.at("wire").get<std::string>());
        for (const PK_EDGE_t edge : AskList(PK_BODY_ask_edges, feature.wireBody_)) {
          feature.curves_.push_back(std::make_unique<CurveImpl>(edge));
        }
      }
    }
  }

  std::vector<std::unique_ptr<BodyImpl>> bodies_;
};

class AssemblyDocument final : public DocumentBase<AssemblyDoc> {
 public:
  AssemblyDocument(DocumentRegistry& registry, std::string title)
      : DocumentBase(registry, DocumentType::Assembly, std::move(title)) {
    root_ = std::make_unique<ComponentImpl>(registry, ComponentEntry{}, nullptr);
    root_->SetOwnChildren(&components_);
  }

  PartDoc* AsPart() override { return nullptr; }
  AssemblyDoc* AsAssembly() override { return this; }

  std::vector<Component*> AddComponents(
      const std::vector<std::string>& paths,
      const std::vector<ComponentTransform>& transforms) override {
    if (paths.size() != transforms.size()) return {};
    std::vector<std::unique_ptr<ComponentImpl>> added;
    for (std::size_t i = 0; i < paths.size(); ++i) {
      const std::filesystem::path path = std::filesystem::absolute(paths[i]);
      if (!path_.empty() && SameFile(path, path_)) {
        registry_.Note(path.string() + " cannot be placed in itself");
        return {};
      }
      std::string error;
      const std::shared_ptr<ModelDoc> document = registry_.Load(path, error);
      if (!document) {
        registry_.Note("component " + path.string() + ": " + error);
        return {};
      }
      ComponentEntry entry{.name = NewComponentName(path.stem().string(), added),
                           .path = path,
                           .transform = transforms[i],
                           .configuration = document->GetActiveConfiguration().GetName()};
      added.push_back(std::make_unique<ComponentImpl>(registry_, std::move(entry), root_.get()));
    }
    std::vector<Component*> components;
    for (auto& component : added) {
      components.push_back(component.get());
      components_.push_back(std::move(component));
    }
    return components;
  }

  std::vector<Component*> GetComponents(bool topLevelOnly) const override {
    std::vector<Component*> components;
    const std::function<void(Component&)> walk = [&](Component& component) {
      components.push_back(&component);
      if (!topLevelOnly) {
        for (Component* child : component.GetChildren()) walk(*child);
      }
    };
    for (const auto& component : components_) walk(*component);
    return components;
  }

  HResult EditSelection() override {
    const bool any = std::ranges::any_of(components_, &ComponentImpl::IsSelected);
    return any ? S_OK : S_FALSE;
  }

 private:
  std::string NewComponentName(const std::string& stem,
                               const std::vector<std::unique_ptr<ComponentImpl>>& pending) const {
    for (int number = 1;; ++number) {
      const std::string name = stem + "-" + std::to_string(number);
      const auto taken = [&](const auto& c) { return c->GetName() == name; };
      if (std::ranges::none_of(components_, taken) && std::ranges::none_of(pending, taken))
        return name;
    }
  }

  std::string SaveTransmit(const std::filesystem::path& path, bool binary) override {
    std::vector<std::pair<PK_BODY_t, Matrix4>> placed;
    const std::function<void(Component&)> walk = [&](Component& component) {
      if (component.IsSuppressed()) return;
      ModelDoc* document = component.GetModelDoc();
      if (!document) return;
      if (PartDoc* part = document->AsPart()) {
        const Matrix4 matrix = ToMatrix(component.GetTransform());
        for (Body* body : part->GetBodies(BodyKind::All))
          placed.emplace_back(body->KernelBody(), matrix);
        return;
      }
      for (Component* child : component.GetChildren()) walk(*child);
    };
    for (const auto& component : components_) walk(*component);
    return TransmitPlacedBodies(placed, path, binary);
  }

  void AddOwnJson(json& document, const std::filesystem::path& path) const override {
    json components = json::array();
    const std::filesystem::path folder = std::filesystem::absolute(path).parent_path();
    for (const auto& component : components_) {
      const ComponentEntry& entry = component->Entry();
      components.push_back({{"name", entry.name},
                            {"path", entry.path.string()},
                            {"relative", entry.path.lexically_relative(folder).string()},
                            {"transform", entry.transform},
                            {"suppression", static_cast<int>(entry.suppression)},
                            {"visible", entry.visible},
                            {"configuration", entry.configuration},
                            {"material", host::ToJson(entry.material)}});
    }
    document["components"] = components;
    json features = json::array();
    for (const auto& feature : features_) {
      json item = FeatureBaseJson(*feature);
      if (feature->sketch_) item["sketch"] = SketchToJson(*feature);
      features.push_back(item);
    }
    document["features"] = features;
  }

  void ReadOwnJson(const json& document) override {
    for (const json& item : document.at("components")) {
      ComponentEntry entry;
      entry.name = item.at("name").get<std::string>();
      // A folder that moved with its assembly keeps its components.
      const std::filesystem::path relative = item.at("relative").get<std::string>();
      const std::filesystem::path beside = path_.parent_path() / relative;
      std::error_code ignored;
      entry.path = !relative.empty() && std::filesystem::exists(beside, ignored)
                       ? beside.lexically_normal()
                       : std::filesystem::path(item.at("path").get<std::string>());
      const auto transform = item.at("transform").get<std::vector<double>>();
      if (transform.size() != entry.transform.size())
        throw std::runtime_error("a component is misplaced");
      std::ranges::copy(transform, entry.transform.begin());
      entry.suppression = static_cast<SuppressionState>(item.at("suppression").get<int>());
      entry.visible = item.at("visible").get<bool>();
      entry.configuration = item.at("configuration").get<std::string>();
      entry.material = MaterialFromJson(item.at("material"));
      components_.push_back(
          std::make_unique<ComponentImpl>(registry_, std::move(entry), root_.get()));
    }
    for (const json& item : document.at("features")) FeatureFromJson(item);
  }
};

}  // namespace

std::shared_ptr<ModelDoc> MakeDocument(DocumentRegistry& registry, DocumentType type,
                                       std::string title) {
  if (type == DocumentType::Part) return std::make_shared<PartDocument>(registry, std::move(title));
  if (type == DocumentType::Assembly) {
    return std::make_shared<AssemblyDocument>(registry, std::move(title));
  }
  return nullptr;
}

std::shared_ptr<ModelDoc> MakePartFromBodies(DocumentRegistry& registry, std::string title,
                                             const std::vector<PK_BODY_t>& bodies) {
  auto part = std::make_shared<PartDocument>(registry, std::move(title));
  for (const PK_BODY_t body : bodies) part->AddKernelBody(body);
  return part;
}

std::shared_ptr<ModelDoc> ReadDocument(DocumentRegistry& registry,
                                       const std::filesystem::path& path, std::string& error) {
  Bytes bytes;
  if (const std::error_code read = os::ReadFile(path, bytes)) {
    error = "cannot be read: " + read.message();
    return nullptr;
  }
  try {
    const json document = json::parse(AsText(bytes));
    if (!document.is_object() || document.value("format", "") != kFormatName) {
      error = "is not a document of this host";
      return nullptr;
    }
    if (document.at("version").get<int>() != kFormatVersion) {
      error = "is of a later version of this host";
      return nullptr;
    }
    const std::string type = document.at("type").get<std::string>();
    const std::string title = path.stem().string();
    if (type == "part") {
      auto part = std::make_shared<PartDocument>(registry, title);
      part->path_ = std::filesystem::absolute(path);
      part->FromJson(document);
      return part;
    }
    if (type == "assembly") {
      auto assembly = std::make_shared<AssemblyDocument>(registry, title);
      assembly->path_ = std::filesystem::absolute(path);
      assembly->root_ = std::make_unique<ComponentImpl>(
          registry, ComponentEntry{.path = assembly->path_}, nullptr);
      assembly->root_->SetOwnChildren(&assembly->components_);
      assembly->FromJson(document);
      return assembly;
    }
    error = "holds a document of an unknown kind";
  } catch (const std::exception& failure) {
    error = std::string("is damaged: ") + failure.what();
  }
  return nullptr;
}

}  // namespace quilmora::host

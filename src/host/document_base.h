// document_base.h: what the host's parts and assemblies share: their documents' common
// methods, and the pieces of their JSON file format.
#pragma once
#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "common/bytes.h"
#include "host/document_model.h"
#include "os/files.h"

namespace quilmora::host {

using nlohmann::json;

// Gives parts and assemblies one implementation of saving, loading, features, selection and
// configurations, laid over the interface named as the template argument. Saving goes from Save
// through SaveAs to ToJson, which writes the common keys and then has the derived class add its
// own through AddOwnJson; FromJson reads them back with the same split through ReadOwnJson. The
// state lives in DocumentCore, where features and configurations are held by unique_ptr, so a
// pointer handed out stays good while its list grows but not after its object is removed.
inline constexpr const char* kFormatName = "quilmora host document";
inline constexpr int kFormatVersion = 1;
inline constexpr const char* kDefaultConfiguration = "Default";
inline constexpr const char* kBodyFeature = "BaseBody";
inline constexpr const char* kCurveFeature = "ImportedCurve";
// AddSketchFeature gives a sketch one of these two types, and FeatureBaseJson writes the type into
// the file, so the strings are part of the format.
inline constexpr const char* kSketchFeature = "ProfileFeature";
inline constexpr const char* kSketch3DFeature = "3DProfileFeature";

enum class FileKind { Part, Assembly, TextTransmit, BinaryTransmit, Other };

FileKind KindOfPath(const std::filesystem::path& path);

json MaterialToJson(const std::optional<MaterialValues>& material);
std::optional<MaterialValues> MaterialFromJson(const json& value);
json PropertiesToJson(const CustomPropertyManager& properties);
void PropertiesFromJson(const json& list, CustomPropertyManager& properties);
// The one body of an embedded transmit text; throws when it is not one body.
PK_BODY_t BodyFromText(const std::string& stored);
std::string TextOfBody(PK_BODY_t body);

template <class Interface>
class DocumentBase : public Interface, public DocumentCore {
 public:
  DocumentBase(DocumentRegistry& registry, DocumentType type, std::string title)
      : DocumentCore(registry, type, std::move(title)) {}

  DocumentType GetType() const override { return type_; }
  std::string GetPathName() const override { return path_.string(); }
  std::string GetTitle() const override { return title_; }

  // Fails for a document that has no path yet; the first save has to go through SaveAs.
  SaveResult Save(int options) override {
    if (path_.empty()) return {E_FAIL, 1, 0, false};
    const std::filesystem::path path = path_;  // SaveAs replaces path_.
    return SaveAs(path, options);
  }

  // The ending of the path picks the format: a transmit file, or the document's own kind. An
  // assembly path for a part, or the reverse, is refused. Failures, thrown or returned, end as a
  // note in the registry and a result with saved false, so no std::exception leaves this method.
  SaveResult SaveAs(const std::filesystem::path& path, int options) override {
    SaveResult result;
    try {
      const FileKind kind = KindOfPath(path);
      std::string error;
      if (kind == FileKind::TextTransmit || kind == FileKind::BinaryTransmit) {
        // A transmit file is an export: path_ and title_ stay as they were, and a later Save still
        // goes to the document's own file.
        error = SaveTransmit(path, kind == FileKind::BinaryTransmit);
      } else if (kind == (type_ == DocumentType::Part ? FileKind::Part : FileKind::Assembly)) {
        // The whole text is built before the file is opened for writing, so an exception from
        // ToJson, such as dump meeting text that is not UTF-8, leaves an existing file untouched.
        const std::string text = ToJson(path).dump(1);
        if (const std::error_code written = os::WriteFile(path, AsBytes(text)))
          error = written.message();
        // With the Copy bit set the file is written, but the document keeps its old path and
        // title.
        if (error.empty() && !(options & static_cast<int>(SaveOptions::Copy))) {
          const std::filesystem::path old = std::exchange(path_, path);
          title_ = path.stem().string();
          // The root component gets an absolute path, while path_ keeps the form the caller gave.
          if (root_) root_->SetPath(std::filesystem::absolute(path));
          // Comes after path_ and title_ are changed, so the registry finds the new values in the
          // document and gets the former path beside them. That path is empty on a first save.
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
  // Hides the selected features and also the sketches that own selected cells. A sketch with
  // several selected cells is listed several times, which does no harm since hiding twice changes
  // nothing. S_FALSE means nothing was there to hide; selected components are not looked at.
  HResult HideSelectedFeature() override {
    std::vector<FeatureImpl*> hidden = selectedFeatures_;
    for (const SelectedCell& cell : selectedCells_)
      if (cell.sketch) hidden.push_back(cell.sketch);
    if (hidden.empty()) return S_FALSE;
    for (FeatureImpl* feature : hidden) {
      feature->hidden_ = true;
      if (feature->body_) feature->body_->HideBody(true);
    }
    return S_OK;
  }
  HResult ClearSelection() override {
    selectedFeatures_.clear();
    selectedCells_.clear();
    for (const auto& component : components_) component->Deselect();
    return S_OK;
  }
  bool SelectByID(std::string_view name, std::string_view type, const Point3& at,
                  bool append) override {
    return SelectCells(name, type, at, append);
  }
  int GetSelectedObjectCount() const override {
    return static_cast<int>(selectedFeatures_.size() + selectedCells_.size()) + selectedComponents_;
  }
  Sketch* InsertSketch(std::string_view name, const std::array<double, 13>& modelToSketch,
                       bool threeD) override {
    // Only an empty name is replaced by a numbered one, such as Sketch1 or 3DSketch1; a given name
    // is used as it is, even if another feature has it. The feature owns the sketch returned.
    return AddSketchFeature(
               name.empty() ? UniqueFeatureName(threeD ? "3DSketch" : "Sketch") : std::string(name),
               modelToSketch, threeD)
        .sketch_.get();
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
    // A name already in use gives back that configuration, so names stay unique and the call may
    // be repeated.
    if (ConfigurationImpl* existing = Find(name)) return *existing;
    configurations_.push_back(std::make_unique<ConfigurationImpl>(*this, std::string(name)));
    return *configurations_.back();
  }
  // An unknown name returns false and leaves the active configuration as it was; FromJson relies
  // on this.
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
                     {"material", MaterialToJson(material_)}};
    json configurations = json::array();
    for (const auto& configuration : configurations_) {
      configurations.push_back(
          {{"name", configuration->GetName()},
           {"properties", PropertiesToJson(configuration->CustomProperties())}});
    }
    document["configurations"] = configurations;
    // Comes last, so the derived class can see or replace the common keys.
    AddOwnJson(document, path);
    return document;
  }

  // Fills a document from its JSON. Missing keys and wrong types throw, and what was read up to
  // then stays in the object, so a document whose load threw is not fit for use.
  void FromJson(const json& document) {
    // Drops the configuration made by the constructor, which would otherwise remain beside those
    // of the file. This leaves active_ pointing at a destroyed object until it is set again below.
    configurations_.clear();
    for (const json& item : document.at("configurations")) {
      auto& configuration = AddConfiguration(item.at("name").get<std::string>());
      PropertiesFromJson(item.at("properties"), configuration.CustomProperties());
    }
    if (configurations_.empty()) throw std::runtime_error("the document has no configuration");
    // The first configuration is the fallback: if the stored active name matches none,
    // ShowConfiguration changes nothing and this one stays active.
    active_ = configurations_.front().get();
    ShowConfiguration(document.at("active").get<std::string>());
    PropertiesFromJson(document.at("properties"), properties_);
    material_ = MaterialFromJson(document.at("material"));
    // Runs once the configurations, properties and material are in place, so the derived class may
    // use them.
    ReadOwnJson(document);
  }

 protected:
  virtual void AddOwnJson(json& document, const std::filesystem::path& path) const = 0;
  virtual void ReadOwnJson(const json& document) = 0;
  // Returns an empty text on success, otherwise the reason, which SaveAs puts in its note.
  virtual std::string SaveTransmit(const std::filesystem::path& path, bool binary) = 0;

  // Names are compared exactly, letter case included; null when none matches.
  ConfigurationImpl* Find(std::string_view name) {
    const auto found = std::ranges::find_if(configurations_, [&](const auto& configuration) {
      return configuration->GetName() == name;
    });
    return found == configurations_.end() ? nullptr : found->get();
  }

  // Needs a feature that has a sketch, since sketch_ is used without a test.
  json SketchToJson(const FeatureImpl& feature) const {
    json points = json::array();
    for (const Point3& point : feature.sketch_->GetSketchPoints()) {
      points.push_back({point.x, point.y, point.z});
    }
    return {{"transform", feature.sketch_->GetModelToSketchTransform()}, {"points", points}};
  }

  // Replaces any sketch the feature had. The transform must have exactly 13 numbers, as the copy
  // goes into a fixed array, and a point with fewer than three coordinates throws.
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

  // Appends the feature at the end of the list, which is also the order that FirstFeature and
  // NextFeature walk.
  FeatureImpl& AddSketchFeature(std::string name, const std::array<double, 13>& transform,
                                bool threeD) {
    auto feature = std::make_unique<FeatureImpl>(*this, std::move(name),
                                                 threeD ? kSketch3DFeature : kSketchFeature);
    feature->sketch_ = std::make_unique<SketchImpl>(transform);
    features_.push_back(std::move(feature));
    return *features_.back();
  }

  // Writes what every kind of feature has. A sketch is not included: the caller adds it under the
  // key "sketch", where FeatureFromJson looks for it.
  json FeatureBaseJson(const FeatureImpl& feature) const {
    json item = {{"name", feature.name_},
                 {"type", feature.type_},
                 {"hidden", feature.hidden_},
                 {"suppressedIn", feature.suppressedIn_}};
    // The key is left out when the feature has no colour of its own, and reading treats a missing
    // key the same way.
    if (feature.material_) item["material"] = MaterialToJson(feature.material_);
    return item;
  }

  // Restores the common values and the sketch, if there is one; body_ is not set here. The
  // reference returned lets the caller go on filling the feature in.
  FeatureImpl& FeatureFromJson(const json& item) {
    auto feature = std::make_unique<FeatureImpl>(*this, item.at("name").get<std::string>(),
                                                 item.at("type").get<std::string>());
    feature->hidden_ = item.at("hidden").get<bool>();
    // Documents saved before features had colours of their own have none.
    if (item.contains("material")) feature->material_ = MaterialFromJson(item.at("material"));
    for (const json& name : item.at("suppressedIn"))
      feature->suppressedIn_.insert(name.get<std::string>());
    if (item.contains("sketch")) SketchFromJson(*feature, item.at("sketch"));
    // Added only when fully read, so an item that throws leaves no half-made feature in the list.
    features_.push_back(std::move(feature));
    return *features_.back();
  }
};

}  // namespace quilmora::host

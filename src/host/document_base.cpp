// document_base.cpp: the pieces of the host's document format, and what every document keeps.
#include "host/document_base.h"

#include <algorithm>

#include "common/text.h"
#include "host/kernel_parts.h"
#include "os/paths.h"

namespace quilmora::host {

// Converts a document's values to and from the JSON and transmit text kept in its file, and looks
// after the feature, configuration and component-name lists of a document. The writers and readers
// come in pairs whose keys and order must stay matched, and the readers throw on malformed data
// rather than return a default. For file kinds, document types are tried first, then the transmit
// endings in any letter case.
FileKind KindOfPath(const std::filesystem::path& path) {
  if (const std::optional<FileKind> document = os::DocumentTypeOf<FileKind>(path)) return *document;
  const std::string name = path.filename().string();
  for (const auto& [extension, kind] : {std::pair{".x_t", FileKind::TextTransmit},
                                        {".xmt_txt", FileKind::TextTransmit},
                                        {".x_b", FileKind::BinaryTransmit},
                                        {".xmt_bin", FileKind::BinaryTransmit}}) {
    if (EndsWithIgnoringCase(name, extension)) return kind;
  }
  return FileKind::Other;
}

json MaterialToJson(const std::optional<MaterialValues>& material) {
  return material ? json(*material) : json(nullptr);
}

// Null means no colour, which is how MaterialToJson writes an empty one. The length is checked
// because copying a longer list would run past the fixed array.
std::optional<MaterialValues> MaterialFromJson(const json& value) {
  if (value.is_null()) return std::nullopt;
  const auto values = value.get<std::vector<double>>();
  if (values.size() != MaterialValues{}.size())
    throw std::runtime_error("a colour is not nine values");
  MaterialValues material{};
  std::ranges::copy(values, material.begin());
  return material;
}

// The type is stored as its number, so renumbering PropertyType would change what saved documents
// mean.
json PropertiesToJson(const CustomPropertyManager& properties) {
  json list = json::array();
  for (const CustomProperty& property : properties.GetAll()) {
    list.push_back({{"name", property.name},
                    {"type", static_cast<int>(property.type)},
                    {"value", property.value}});
  }
  return list;
}

// Adds to what the manager already holds; nothing is cleared first.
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
    // Received bodies live on in the kernel, so they are deleted before the throw loses their
    // tags.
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

// A document starts with one configuration, already active. active_ is a plain pointer into
// configurations_, whose unique_ptr elements keep it good when the vector grows.
DocumentCore::DocumentCore(DocumentRegistry& registry, DocumentType type, std::string title)
    : registry_(registry), type_(type), title_(std::move(title)) {
  configurations_.push_back(std::make_unique<ConfigurationImpl>(*this, kDefaultConfiguration));
  active_ = configurations_.front().get();
}

// Null for the last feature, and also for one that is not in the list.
Feature* DocumentCore::NextFeature(const FeatureImpl& feature) const {
  const auto at = std::ranges::find(features_, &feature, &std::unique_ptr<FeatureImpl>::get);
  return at == features_.end() || std::next(at) == features_.end() ? nullptr : std::next(at)->get();
}

// Names count without regard to case. A new name starts at 0 and an entry goes when its count
// falls to 0: two calls with 1 give 2, and two with -1 then remove it.
void DocumentCore::CountComponentName(std::string_view name, int change) {
  const auto found = componentNames_.try_emplace(ToLower(name), 0).first;
  if ((found->second += change) <= 0) componentNames_.erase(found);
}

std::string DocumentCore::UniqueFeatureName(std::string_view stem) const {
  // Takes the lowest free number: with Sketch1 and Sketch3 present, the stem Sketch gives Sketch2.
  for (int number = 1;; ++number) {
    std::string name = std::string(stem) + std::to_string(number);
    if (std::ranges::none_of(features_, [&](const auto& f) { return f->name_ == name; }))
      return name;
  }
}
}  // namespace quilmora::host

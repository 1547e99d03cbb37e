// document_properties.h: a document's custom properties as the V5 writer takes them.
#pragma once
#include <quilmora/interop.h>

#include <memory>
#include <string>
#include <vector>

namespace quilmora::addin_v5::exporting {

// The kinds of value that a host's custom property has.
enum class CustomPropertyType { kText, kNumber, kYesNo, kDate, kOther };

struct CustomProperty {
  std::string name;
  CustomPropertyType type = CustomPropertyType::kText;
  std::string value;
};

// Owns the record and every text that it points at.
class DocumentProperties {
 public:
  explicit DocumentProperties(const std::vector<CustomProperty>& properties);
  DocumentProperties(const DocumentProperties&) = delete;
  DocumentProperties& operator=(const DocumentProperties&) = delete;

  FilePropertiesRecord* Record() { return &record_; }
  const FilePropertiesRecord& GetRecord() const { return record_; }

 private:
  std::vector<std::string> names_, texts_;
  std::vector<FilePropertyParameter> parameters_;
  FilePropertiesRecord record_{};
};

}  // namespace quilmora::addin_v5::exporting

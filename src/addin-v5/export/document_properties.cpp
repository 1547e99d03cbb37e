// document_properties.cpp: converts custom properties.
#include "addin-v5/export/document_properties.h"

#include <charconv>

namespace quilmora::addin_v5::exporting {

DocumentProperties::DocumentProperties(const std::vector<CustomProperty>& properties) {
  // Reserved first, so the pointers into them stay valid.
  names_.reserve(properties.size());
  texts_.reserve(properties.size());
  for (const CustomProperty& property : properties) {
    FilePropertyParameter parameter{};
    parameter.name = names_.emplace_back(property.name).c_str();
    parameter.kind = FILE_PROPERTY_REAL;
    switch (property.type) {
      case CustomPropertyType::kNumber: {
        double number = 0;
        std::from_chars(property.value.data(), property.value.data() + property.value.size(),
                        number);
        parameter.value.real = number;
        break;
      }
      case CustomPropertyType::kYesNo:
        parameter.kind = FILE_PROPERTY_BOOLEAN;
        parameter.value.boolean = property.value == "Yes" ? 1 : 0;
        break;
      default:
        // An empty text stays the number 0, which is what the writer expects of it.
        if (property.value.empty()) {
          parameter.value.real = 0;
        } else {
          parameter.kind = FILE_PROPERTY_STRING;
          parameter.value.text = texts_.emplace_back(property.value).c_str();
        }
        break;
    }
    parameters_.push_back(parameter);
  }
  record_.parameterCount = static_cast<int>(parameters_.size());
  record_.parameters = parameters_.empty() ? nullptr : parameters_.data();
}

}  // namespace quilmora::addin_v5::exporting

// parameter_records.cpp: properties and parameters in the layout that hosts read.
#include "reader-v5/report/parameter_records.h"

#include <fmt/format.h>

#include "common/text.h"

namespace quilmora::reader {

// The copy gives the view a terminating null and a lifetime as long as this object's. A deque
// never moves its elements when it grows at the end, so pointers handed out earlier stay good; in
// a growing vector, short strings would move with their characters inside them.
const char* ParameterRecords::Keep(std::string_view text) {
  return texts_.emplace_back(text).c_str();
}

// The record holds bare pointers, so both the name and the values are stored here first. An empty
// `values` still makes a record, with a count of 0.
void ParameterRecords::Add(std::string_view name, int type,
                           std::vector<ZQM_ParameterValue> values) {
  // The reference is to the stored vector, not to the parameter, which has been moved from. Its
  // data pointer goes into the record, so stored values must not be resized afterwards.
  const std::vector<ZQM_ParameterValue>& kept = values_.emplace_back(std::move(values));
  records_.push_back({Keep(name), type, static_cast<int>(kept.size()), kept.data()});
}

void ParameterRecords::AddText(std::string_view name, std::string_view text) {
  ZQM_ParameterValue value{};
  value.text = Keep(text);
  Add(name, ZQM_PARAMETER_TEXT, {value});
}

// The records point into this object, so it must outlive any use that the callback makes of them.
// Nothing is cleared, so a second call would send the same records again.
void ParameterRecords::Send(void (*callback)(const char*, int, const ZQM_Parameter*),
                            const std::string& path) {
  if (callback == nullptr || records_.empty()) return;
  callback(path.c_str(), static_cast<int>(records_.size()), records_.data());
}

// Copies each text, so the result does not depend on `properties` staying alive. A source of
// "UnKnown" in any case is carried as empty, whereas AddPropertyRecords passes it on as it stands.
translation::DocumentProperties CarriedProperties(const v5::CC5PartProductInfo& properties) {
  const std::string_view source = properties.GetSource();
  translation::DocumentProperties carried{
      .partNumber = std::string(properties.GetPartNumber()),
      .revision = std::string(properties.GetRevision()),
      .definition = std::string(properties.GetDefinition()),
      .nomenclature = std::string(properties.GetNomenclature()),
      .description = std::string(properties.GetDescriptionRef()),
      .source = EqualsIgnoringCase(source, "UnKnown") ? std::string() : std::string(source)};
  // As the host is given them.
  using Kind = translation::DocumentProperties::Added::Kind;
  for (const v5::UserProperty& property : properties.GetComponents()) {
    if (property.name.empty() || property.type.empty()) continue;
    translation::DocumentProperties::Added added{.name = std::string(property.name)};
    if (const int* number = std::get_if<int>(&property.value)) {
      // Booleans and integers are both stored as int, and only the type's name tells them apart: a
      // 2 becomes "true" under BOOLEAN and "2" under another type.
      const bool isBoolean = EqualsIgnoringCase(property.type, "BOOLEAN");
      added.kind = isBoolean ? Kind::kBoolean : Kind::kInteger;
      // A V5 boolean is 1 for false and 2 for true.
      added.value = isBoolean ? (*number == 1 ? "false" : "true") : std::to_string(*number);
    } else if (const double* real = std::get_if<double>(&property.value)) {
      added.kind = Kind::kReal;
      // Seventeen significant digits are enough to read back the same double, at the price of
      // texts such as 0.10000000000000001 for 0.1.
      added.value = fmt::format("{:.17g}", *real);
    } else if (const auto* text = std::get_if<std::string_view>(&property.value)) {
      // The kind is left at its default for a text, and also for a value of no handled type, which
      // is carried with an empty text.
      added.value = std::string(*text);
    }
    carried.added.push_back(std::move(added));
  }
  return carried;
}

void AddPropertyRecords(const v5::CC5PartProductInfo& properties, ParameterRecords& records) {
  const std::pair<std::string_view, std::string_view> standard[] = {
      {"PartNumber", properties.GetPartNumber()}, {"Revision", properties.GetRevision()},
      {"Definition", properties.GetDefinition()}, {"Nomenclature", properties.GetNomenclature()},
      {"Source", properties.GetSource()},         {"Description", properties.GetDescriptionRef()}};
  // An empty standard property gets no record at all, unlike an empty user property below, which
  // is sent as a blank.
  for (const auto& [name, text] : standard)
    if (!text.empty()) records.AddText(name, text);

  for (const v5::UserProperty& property : properties.GetComponents()) {
    if (property.name.empty() || property.type.empty()) continue;
    ZQM_ParameterValue value{};
    if (const int* number = std::get_if<int>(&property.value)) {
      if (EqualsIgnoringCase(property.type, "BOOLEAN")) {
        // A V5 boolean is 1 for false and 2 for true.
        value.boolean = *number == 1 ? 0 : 1;
        records.Add(property.name, ZQM_PARAMETER_BOOLEAN, {value});
      } else {
        value.integer = *number;
        records.Add(property.name, ZQM_PARAMETER_INTEGER, {value});
      }
    } else if (const double* real = std::get_if<double>(&property.value)) {
      value.real = *real;
      records.Add(property.name, ZQM_PARAMETER_REAL, {value});
    } else {
      // This branch also takes values that are neither number nor text; the pointer is then null,
      // and the property still appears under its name.
      const auto* text = std::get_if<std::string_view>(&property.value);
      // A host reads an empty text as none, so an unset one is a blank.
      records.AddText(property.name, text != nullptr && !text->empty() ? *text : " ");
    }
  }
}

// One parameter gives one record, however many values it has. Texts are copied into `records`, so
// the parameters may be gone by the time of Send.
void AddParameterRecords(const std::vector<v5::KnowledgeParameter>& parameters,
                         ParameterRecords& records) {
  for (const v5::KnowledgeParameter& parameter : parameters) {
    std::vector<ZQM_ParameterValue> values;
    for (const v5::ParameterValue& stored : parameter.values) {
      // The reference is good only until the next emplace_back, which may move the vector; it is
      // therefore filled completely within this pass.
      ZQM_ParameterValue& value = values.emplace_back();
      if (const int* number = std::get_if<int>(&stored)) {
        // The coding differs from that of the user properties: here 1 is true and 0 is false,
        // while there 1 is false and 2 is true. The two conversions cannot be shared.
        if (parameter.kind == v5::ParameterKind::kBoolean)
          value.boolean = *number > 0 ? 1 : 0;
        else
          value.integer = *number;
      } else if (const double* real = std::get_if<double>(&stored)) {
        value.real = *real;
      } else {
        value.text = records.Keep(std::get<std::string>(stored));
      }
    }
    // The kind goes out as the record's type unchanged, so the numbers of ParameterKind must agree
    // with the host's parameter types.
    records.Add(parameter.name, static_cast<int>(parameter.kind), std::move(values));
  }
}

}  // namespace quilmora::reader

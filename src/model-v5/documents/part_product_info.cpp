// part_product_info.cpp: reads the source and the user-defined properties of a product object.
#include "model-v5/documents/part_product_info.h"

namespace quilmora::v5 {
namespace {

// A user-defined type, or one that our table lacks, is named by the literal itself.
std::string_view TypeOf(const CC5SpecObject& literal) {
  const CC5SpecProperty* declared = literal.FindExtension("CkeType");
  for (const std::string_view name :
       {declared != nullptr ? declared->text : "", literal.GetLiteralText(), literal.GetTypeName()})
    if (!name.empty()) return name;
  return literal.GetClassName();
}

}  // namespace

std::string_view CC5PartProductInfo::GetSource() const {
  const std::string_view source = product_->GetStringAttribute("_Source");
  return source.empty() ? "UnKnown" : source;
}

std::vector<UserProperty> CC5PartProductInfo::GetComponents() const {
  std::vector<UserProperty> properties;
  const CC5SpecObject* bag = product_->GetObjectAttribute("_BOMRefLiterals");
  for (const CC5SpecObject* literal : bag ? bag->GetObjects("Components") : SpecObjects()) {
    UserProperty& property =
        properties.emplace_back(UserProperty{literal->GetName(), TypeOf(*literal)});
    const CC5SpecVal& value = literal->GetLiteralValue();
    if (!value.Ints().empty()) property.value = value.Ints().front();
    if (!value.Doubles().empty()) property.value = value.Doubles().front();
    if (!value.Strings().empty()) property.value = value.Strings().front();
  }
  return properties;
}

}  // namespace quilmora::v5

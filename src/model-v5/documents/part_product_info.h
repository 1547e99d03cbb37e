// part_product_info.h: the properties of a part or product: its number, revision and the like.
#pragma once
#include "model-v5/spec/spec_block.h"

namespace quilmora::v5 {

struct UserProperty {
  std::string_view name;
  std::string_view type;  // Such as "LENGTH" or "String".
  std::variant<std::monostate, int, double, std::string_view> value;
};

// A view of a product object. A property that is not set is empty.
class CC5PartProductInfo {
 public:
  explicit CC5PartProductInfo(const CC5SpecObject& product) : product_(&product) {}

  std::string_view GetPartNumber() const { return product_->GetStringAttribute("_PartNumber"); }
  std::string_view GetRevision() const { return product_->GetStringAttribute("_Revision"); }
  std::string_view GetDefinition() const { return product_->GetStringAttribute("_Definition"); }
  std::string_view GetNomenclature() const { return product_->GetStringAttribute("_Nomenclature"); }
  std::string_view GetDescriptionRef() const {
    return product_->GetStringAttribute("_DescriptionRef");
  }
  // "UnKnown" when it is not set.
  std::string_view GetSource() const;
  // The properties that users have added.
  std::vector<UserProperty> GetComponents() const;

 private:
  const CC5SpecObject* product_;
};

}  // namespace quilmora::v5

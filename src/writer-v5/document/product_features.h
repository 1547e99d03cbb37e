// product_features.h: the features of a product container, which parts have as well as products.
#pragma once
#include "common/transform.h"
#include "writer-v5/document/feature.h"
#include "writer-v5/document/release.h"
#include "writer-v5/support/api_records.h"

namespace quilmora::writer {

// Each product or instance has one bag, for its placement and its representations.
class ProductFeatures {
 public:
  // The time of creation that all these features claim.
  static constexpr std::uint32_t kCreated = 0x49472315;

  // Starts the list with the catalogue manager. `container` identifies the container itself.
  ProductFeatures(const DocumentRelease& release, const Guid& container);

  FeatureList& List() { return features_; }

  // The first product becomes the root. It is named by its part number, or else `name`.
  FeatureId AddProduct(std::string_view name, const FileProperties& properties);
  FeatureId AddBag(FeatureId product);
  // Makes `shape`, an object or a file, the bag's one representation.
  FeatureId AddShape(FeatureId bag, Attribute::Value shape);

  // A feature of `owner` that derives from the product, bag or representation `origin`.
  FeatureId AddInstance(FeatureId owner, const Origin& origin, std::string_view name, int number);
  FeatureId AddBagInstance(FeatureId instance, const Origin& origin, const Transform& placement);
  FeatureId AddShapeInstance(FeatureId bag, const Origin& origin, std::string_view name);

  // Publishes the part's feature `target` under `name`.
  void AddPublication(std::string_view name, FeatureId target);

 private:
  // Stamps of the given version, with an identifier that no other feature here has.
  FeatureStamps NextStamps(int version) const;
  // Older releases leave the flags of some attributes empty.
  std::uint8_t NeutralOrPlain() const;

  const DocumentRelease& release_;
  Guid container_;
  FeatureList features_;
  int publications_ = 0;
};

}  // namespace quilmora::writer

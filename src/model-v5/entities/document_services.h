// document_services.h: what entities ask of the document that holds their geometry.
#pragma once
#include <optional>
#include <string>

#include "common/rgb.h"

namespace quilmora::v5 {

class CC5Entity;

enum class LineCode { kEdgeType, kEdgeThickness, kCurveType, kCurveThickness };

struct FeatureNameOptions {
  bool isSolidGroup = false;
  bool useSketchName = false;
  bool useSolidFeature = false;  // Name the solid's own feature, not the body that holds it.
};

// The answers given here are those of a geometry stream without a feature tree or display mesh.
// A `bodyId` is the id of a body record, which the naming stream ties to a feature.
class DocumentServices {
 public:
  virtual ~DocumentServices() = default;

  // The rules differ by the entity's type code. Empty when no value is set.
  virtual std::optional<Rgb> GetColor(CC5Entity&) { return {}; }
  virtual std::optional<Rgb> GetColorAlias(CC5Entity& entity) { return GetColor(entity); }
  virtual std::optional<int> GetTransparency(CC5Entity&) { return {}; }
  virtual std::optional<int> GetLineCode(CC5Entity&, LineCode) { return {}; }
  virtual int GetLayer(CC5Entity&) { return -1; }

  virtual std::optional<std::string> GetFeatureName(int /*bodyId*/, FeatureNameOptions) {
    return {};
  }
  // The body or geometrical set that holds the feature.
  virtual std::optional<std::string> GetOwnerDisplayName(int /*bodyId*/) { return {}; }
  // The name of the sketch element that a point stands for.
  virtual std::optional<std::string> GetSketchElementName(CC5Entity& /*point*/) { return {}; }
  // 0 without a feature tree; empty when the tree has no such feature.
  virtual std::optional<int> GetOwningFeatureId(CC5Entity&) { return 0; }

  // `isSeeBody`: the group is listed as shown and is no axis system.
  virtual bool IsGroupShown(const CC5Entity& /*group*/, bool isSeeBody) { return isSeeBody; }
  // 1 active, 0 inactive, -1 without a feature tree.
  virtual int GetActivity(int /*bodyId*/) { return -1; }
  virtual int GetGroupVisibility(int /*bodyId*/) { return 0; }
  virtual bool IsSketch(int /*bodyId*/) { return false; }
  // 1 or 0; -1 for what is no sketch.
  virtual int IsSketchReferenced(int /*bodyId*/) { return -1; }

  enum class FeatureKind { kOther, kAxisSystem, kAxisLine, kExplicitAxis };
  virtual FeatureKind GetFeatureKind(int /*bodyId*/) { return FeatureKind::kOther; }
};

}  // namespace quilmora::v5

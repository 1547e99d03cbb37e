// part_services.h: answers the entities' questions from the feature tree and the display mesh.
#pragma once
#include "model-v5/documents/history_colour.h"
#include "model-v5/entities/document_services.h"

namespace quilmora::v5 {

struct CgrColour;

// Keeps a reference to the part and a plain pointer to its data and owns neither, so it must not
// outlive the part. Questions about a body start from the feature that FindFeature gives for its
// id.
class PartServices final : public DocumentServices {
 public:
  explicit PartServices(CC5PartInside& part);

  // entity_appearance.cpp
  std::optional<Rgb> GetColor(CC5Entity& entity) override;
  std::optional<Rgb> GetColorAlias(CC5Entity& entity) override;
  std::optional<int> GetTransparency(CC5Entity& entity) override;
  std::optional<int> GetLineCode(CC5Entity& entity, LineCode code) override;
  int GetLayer(CC5Entity& entity) override;

  std::optional<std::string> GetFeatureName(int bodyId, FeatureNameOptions options) override;
  std::optional<std::string> GetOwnerDisplayName(int bodyId) override;
  std::optional<std::string> GetSketchElementName(CC5Entity& point) override;
  // 0 without a feature tree, nothing when no feature has the entity's id. For a solid group it is
  // the owning body or feature, not the result itself.
  std::optional<int> GetOwningFeatureId(CC5Entity& entity) override;

  bool IsGroupShown(const CC5Entity& group, bool isSeeBody) override;
  // -1 without a feature tree, else 1 for active or 0; an unknown id counts as active.
  int GetActivity(int bodyId) override;
  int GetGroupVisibility(int bodyId) override;
  bool IsSketch(int bodyId) override;
  // -1 when the id is not that of a sketch.
  int IsSketchReferenced(int bodyId) override;
  FeatureKind GetFeatureKind(int bodyId) override;

 private:
  // Null for an unknown id and also without a feature tree.
  const CC5SpecObject* FindFeature(int bodyId) const;
  // The feature that made the entity's group.
  const CC5SpecObject* FindProducer(CC5Entity& entity) const;
  int GetCloudLayer(CC5Entity& member);
  const CC5SpecObject* FindSketchElement(CC5Entity& point) const;

  std::optional<CgrColour> FindDisplayed(CC5Entity& entity) const;
  std::optional<Rgb> GetFaceColor(CC5Entity& face);
  std::optional<Rgb> GetFaceColorAlias(CC5Entity& face);
  std::optional<int> GetFaceTransparency(CC5Entity& face);

  CC5PartInside& part_;
  CC5PartData* data_;  // Null without a feature tree.
  CC5EntSpecColor history_;
};

}  // namespace quilmora::v5

// feature_geometry.h: which body records of the geometry stream are the results of a feature.
#pragma once
#include "model-v5/naming/brep_block.h"

namespace quilmora::v5 {

class C5GeomContext;

// Joins the feature tree and the geometry through the scopes of the B-rep naming.
class FeatureGeometry {
 public:
  // Without `naming` no feature has geometry.
  FeatureGeometry(const C5GeomContext& geometry, const CC5MfBrpBlock* naming)
      : geometry_(geometry), naming_(naming) {}

  const C5GeomContext& GetContext() const { return geometry_; }
  // The feature that made the body record with this id, or null.
  const CC5SpecObject* FindFeature(int bodyId) const;
  // The id of the feature's body record; failing that, the last id that its scopes name; else 0.
  int FindScopeIdInGeometry(const CC5SpecObject& feature) const;
  // The type code of the group of that record; kNoValue when there is none.
  int GetGroupKind(const CC5SpecObject& feature) const;

  CC5MfBrpBlock::Scopes GetScopes(const CC5SpecObject& feature) const;
  bool HasScope(const CC5SpecObject& feature) const { return !GetScopes(feature).empty(); }
  bool HasGeometry(const CC5SpecObject& feature) const {
    return FindScopeIdInGeometry(feature) != 0;
  }
  bool HasSolidResult(const CC5SpecObject& feature) const;
  // A solid result whose boxes are stored, as they are for one that has been displayed.
  bool HasFlaggedSolidScope(const CC5SpecObject& feature) const;
  bool HaveSameSolids(const CC5SpecObject& a, const CC5SpecObject& b) const;

 private:
  int FindBodyRecord(int bodyId) const;
  int FindSolidRecord(const CC5MfBrpScope& scope) const;

  const C5GeomContext& geometry_;
  const CC5MfBrpBlock* naming_;
};

}  // namespace quilmora::v5

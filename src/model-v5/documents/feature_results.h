// feature_results.h: which object of the tree carries the solid that a body shows.
#pragma once
#include <climits>
#include <unordered_set>

#include "model-v5/documents/feature_geometry.h"

namespace quilmora::v5 {

// The position of an object in a body's feature list, or -1.
int IndexInFeatureList(const CC5SpecObject& body, const CC5SpecObject& object);

class FeatureResults {
 public:
  using Object = const CC5SpecObject*;

  struct BodyResult {
    Object body;
    Object result;  // Null when the body is still empty at that point.
  };

  FeatureResults(const CC5SpecBlock& tree, const FeatureGeometry& geometry)
      : tree_(tree), geometry_(geometry) {}

  const CC5SpecBlock& GetTree() const { return tree_; }
  const FeatureGeometry& GetGeometry() const { return geometry_; }

  // The feature that is in work; what comes after it is not shown.
  Object GetCurrentFeature() const;
  // What stands for `body` in the feature list of the body that encloses it.
  const CC5SpecObject& GetProxy(const CC5SpecObject& body) const;
  bool IsInsideMechanicalTool(const CC5SpecObject& body) const;
  bool IsTransformedSolid(const CC5SpecObject& feature) const;
  // The type code of the group of a feature's output, of itself or of its input; else kNoValue.
  int GetResultKind(const CC5SpecObject& feature) const;

  // The object that carries the geometry of a body or feature, or null.
  Object FindResult(const CC5SpecObject& object);
  // The same for a body as it stands at a position of its feature list, by default at its end.
  Object FindLastResult(const CC5SpecObject& body, int position = INT_MAX);
  // The bodies whose history stops at the current feature. With `releasesOperands`, the bodies
  // that later operations would consume stand on their own.
  std::vector<BodyResult> CollectCurrentFeatureResults(bool releasesOperands);
  bool IsVisibleResult(const CC5SpecObject& object);

 private:
  bool HasSolid(Object object) const { return object && geometry_.HasSolidResult(*object); }
  bool IsOwnResult(const CC5SpecObject& feature) const;
  bool KeepsResultWhenInactive(const CC5SpecObject& feature) const;
  Object FindCompoundResult(const CC5SpecObject& feature);
  Object ChooseResult(const CC5SpecObject& feature, const CC5SpecObject& result);
  Object ComputeResult(const CC5SpecObject& object);
  Object FindPlainResult(const CC5SpecObject& feature) const;
  Object FindBodyResult(const CC5SpecObject& body);
  void AddFinalVolumes(std::unordered_set<Object>& visible) const;

  const CC5SpecBlock& tree_;
  const FeatureGeometry& geometry_;
  std::unordered_map<Object, Object> results_;
  int depth_ = 0;
  std::optional<std::unordered_set<Object>> visibleResults_;
};

}  // namespace quilmora::v5

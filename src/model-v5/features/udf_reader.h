// udf_reader.h: a user-defined feature, an instance of a feature template in the part.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "common/vec.h"
#include "model-v5/features/feature_paths.h"
#include "model-v5/features/knowledge.h"

namespace quilmora::v5 {

// Where the template was placed: the insertion sketch's directions and the direction of insertion.
struct InsertionAxis {
  std::array<double, 6> axis{};  // The sketch's horizontal, then vertical direction.
  std::array<double, 3> direction{};
};

class CC5UdfFeature : public CC5FeatureView {
 public:
  using CC5FeatureView::CC5FeatureView;

  // The features it was built from.
  Answer<int> GetComponentCount() const;
  Answer<CC5Shape> GetComponent(std::size_t index) const;
  Answer<int> GetOutputCount() const;
  Answer<CC5Shape> GetOutput(std::size_t index) const;
  // By alias, copy alias, or name with instance ("Pad.2"); absent when none is called so.
  Answer<CC5Shape> FindOutputByName(std::string_view name) const;
  // The inputs are stored as pairs of texts, the second being the role.
  Answer<int> GetInputCount() const;
  Answer<std::string> GetInputRole(std::size_t index) const;
  // A feature of a body or set of the part with that alias.
  Answer<CC5Shape> FindBodyFeatureByAlias(std::string_view alias) const;
  Answer<std::string> GetUdfType() const;

  // The parameters of the instance, each named by its role.
  Answer<int> GetParameterCount() const;
  Answer<KnowledgeParameter> GetParameter(std::size_t index) const;
  // The parameters that its components publish besides its own, named by themselves.
  Answer<std::vector<const CC5SpecObject*>> GetPublishedParameterNodes() const;
  Answer<KnowledgeParameter> GetPublishedParameter(std::size_t index) const;

  // Along a standard plane, a sketch's direction or its support, or from the part's geometry: the
  // normal of a face, the tangent of an edge, a line or an axis. A direction that the geometry
  // does not resolve answers that no reader resolves it.
  Answer<InsertionAxis> GetInsertionAxis() const;
  // Where the insertion sketch's point lies in the part's geometry.
  Answer<Vec3> GetInsertionPoint() const;

  Answer<int> GetActivity() const;
  Answer<int> IsShown() const;  // Needs the part's data.

 private:
  Answer<const CC5SpecObject*> InsertionSketch() const;
};

}  // namespace quilmora::v5

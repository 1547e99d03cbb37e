// geometry.cpp: an annotation's geometry ids, through the part's naming, to its faces and edges.
#include "model-v5/annotation/geometry.h"

#include <algorithm>

#include "model-v5/entities/curve.h"
#include "model-v5/entities/face.h"
#include "model-v5/entities/segment.h"
#include "model-v5/entities/surface.h"
#include "model-v5/features/brep_references.h"

namespace quilmora::v5::annotation {

// Finds the faces and edges that an annotation's geometry ids name, and samples points on such
// cells. The overload for ids looks each one up in the tree and hands the object to this one,
// which picks a face or an edge reference by the object's type and resolves it in the feature
// context. The sampling functions take a cell on its own and need neither the tree nor the
// context.
std::vector<CC5Entity*> FindAnnotatedCells(const CC5SpecObject& geometry,
                                           const FeatureContext& context) {
  using namespace feature_type;
  if (geometry.IsOfType(spec_type::kFeatureRsur) || geometry.IsOfType(kFeatureFsur)) {
    const Answer<CC5Face*> face = CC5FaceReference(&geometry, &context).GetFace();
    // A finished answer may still hold null, so both are tested and no null cell reaches the
    // caller.
    if (face.IsDone() && *face.value != nullptr) return {*face.value};
  } else if (geometry.IsOfType(kFeatureRedge) || geometry.IsOfType(kFeatureFedge) ||
             geometry.IsOfType(kFeatureBorderRedge) || geometry.IsOfType(kFeatureWireRedge)) {
    const Answer<CC5CurveSegment*> edge = CC5EdgeReference(&geometry, &context).GetEdge();
    if (edge.IsDone() && *edge.value != nullptr) return {*edge.value};
  }
  return {};
}

std::vector<CC5Entity*> FindAnnotatedCells(const std::vector<int>& geometryIds,
                                           const CC5SpecBlock& tree,
                                           const FeatureContext& context) {
  std::vector<CC5Entity*> cells;
  // Ids without an entry in the tree are passed over, so the result may be shorter than the list
  // and its positions need not match the ids.
  for (const int id : geometryIds)
    if (const CC5SpecObject* geometry = tree.FindEntryById(id))
      for (CC5Entity* cell : FindAnnotatedCells(*geometry, context))
        if (std::ranges::find(cells, cell) == cells.end()) cells.push_back(cell);
  return cells;
}

std::vector<Vec3> SampleFace(CC5Face& face) {
  constexpr int kSteps = 7;
  static_assert(kSteps * kSteps == kFaceSamples);
  std::vector<Vec3> points;
  const CC5Surface* surface = face.GetSurface();
  const std::optional<UvBox> box = face.GetParameterBox();
  if (surface == nullptr || !box) return points;
  for (int i = 0; i < kSteps; ++i)
    for (int j = 0; j < kSteps; ++j) {
      // Takes the middle of each of 7 by 7 equal fields, so no sample lies on the box's border:
      // over a range from 0 to 14 the values are 1, 3, 5 up to 13.
      const Vec2 uv{box->u.low + (i + 0.5) / kSteps * box->u.Length(),
                    box->v.low + (j + 0.5) / kSteps * box->v.Length()};
      const auto at = surface->Evaluate(uv);
      // One failed point drops them all, so a caller gets the full count or nothing.
      if (!at) return {};
      points.push_back(at->point);
    }
  return points;
}

std::vector<Vec3> SampleEdge(CC5CurveSegment& edge) {
  std::vector<Vec3> points;
  const CC5Curve* curve = edge.GetBasisCurve();
  const std::optional<Interval> range = edge.GetRange();
  if (curve == nullptr || !range) return points;
  for (int i = 0; i < kEdgeSamples; ++i) {
    // Works like the face's fields: a range from 0 to 18 gives 1, 3, 5 up to 17.
    const auto at = curve->GetPoint(range->low + (i + 0.5) / kEdgeSamples * range->Length());
    if (!at) return {};
    points.push_back(*at);
  }
  return points;
}

}  // namespace quilmora::v5::annotation

// geometry.h: the faces and edges of a part that its annotations tolerance.
#pragma once
#include <vector>

#include "common/vec.h"
#include "model-v5/features/feature_reader.h"

namespace quilmora::v5 {
class CC5Entity;
class CC5CurveSegment;
class CC5Face;
}  // namespace quilmora::v5

namespace quilmora::v5::annotation {

// The cells that an object of the part's tree names through the part's naming: a face reference
// gives its face, an edge reference its edge, and anything else nothing. The face may be one of
// an earlier result, which later features left as it was.
std::vector<CC5Entity*> FindAnnotatedCells(const CC5SpecObject& geometry,
                                           const FeatureContext& context);

// Those of each of an annotation's geometry ids, each once, in order.
std::vector<CC5Entity*> FindAnnotatedCells(const std::vector<int>& geometryIds,
                                           const CC5SpecBlock& tree, const FeatureContext& context);

// Points taken evenly over a face's parameters, in millimetres: kFaceSamples of them, those that
// fall in its holes off it. None when its surface cannot be read.
inline constexpr int kFaceSamples = 49;
std::vector<Vec3> SampleFace(CC5Face& face);

// Points taken evenly along an edge between its ends, in millimetres: kEdgeSamples of them, none
// of them at a vertex, which its neighbours share. None when its curve cannot be read.
inline constexpr int kEdgeSamples = 9;
std::vector<Vec3> SampleEdge(CC5CurveSegment& edge);

}  // namespace quilmora::v5::annotation

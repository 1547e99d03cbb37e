// geometry.h: the faces and edges of a part that its annotations tolerance.
#pragma once
#include <vector>

#include "model-v5/features/feature_reader.h"

namespace quilmora::v5 {
class CC5Entity;
}

namespace quilmora::v5::annotation {

// The cells that an object of the part's tree names through the part's naming: a face reference
// gives its face, an edge reference its edge, and anything else nothing. The face may be one of
// an earlier result, which later features left as it was.
std::vector<CC5Entity*> FindAnnotatedCells(const CC5SpecObject& geometry,
                                           const FeatureContext& context);

// Those of each of an annotation's geometry ids, each once, in order.
std::vector<CC5Entity*> FindAnnotatedCells(const std::vector<int>& geometryIds,
                                           const CC5SpecBlock& tree, const FeatureContext& context);

}  // namespace quilmora::v5::annotation

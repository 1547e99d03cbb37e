// approximate.h: non-rational shapes of a chosen degree within a tolerance of any NURBS shape.
#pragma once
#include <optional>

#include "nurbs/interpolate.h"

namespace quilmora::nurbs {

// The result has the domain of the source. With a spacing its parameter is redistributed and only
// the geometry is within the tolerance; without, so is the point at each parameter. The sample
// counts are tuned for millimetres. Throws kNoConvergence when the tolerance cannot be met.

Curve Approximate(const Curve& curve, double tolerance, int degree,
                  std::optional<Spacing> spacing = {}, bool keepEndTangents = true);

Surface Approximate(const Surface& surface, double tolerance, int degreeU, int degreeV,
                    std::optional<Spacing> spacing = {});

}  // namespace quilmora::nurbs

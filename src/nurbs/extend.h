// extend.h: making a curve or surface longer at one end; what is there keeps its shape and its
// parameters. The extended direction of the result is clamped.
#pragma once
#include "nurbs/curve.h"
#include "nurbs/surface.h"

namespace quilmora::nurbs {

enum class Extension {
  kStraight,      // Along the end tangent.
  kContinued,     // The end span's own polynomial. Throws if a weight becomes unusable.
  kMirrored,      // The end part, mirrored in the plane normal to the end tangent.
  kMirroredBend,  // Mirrored, and corrected to keep the curvature across the joint.
};

// By an arc length (approximately so for kMirroredBend).
Curve Extend(const Curve& curve, End end, double length, Extension kind = Extension::kContinued);

// Up to the parameter `target`, which lies beyond that end.
Surface Extend(const Surface& surface, Direction direction, End end, double target,
               Extension kind = Extension::kContinued);

}  // namespace quilmora::nurbs

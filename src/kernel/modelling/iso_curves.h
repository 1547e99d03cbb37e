// iso_curves.h: the curves of a surface along which one parameter is constant.
#pragma once
#include "kernel/geometry/surface.h"

namespace quilmora::kernel {

// The stretch of such a curve on which the other parameter rises through `range`.
struct IsoLine {
  int axis;  // The constant parameter.
  double value;
  Interval range;

  Vec2 At(double along) const { return axis == kU ? Vec2{value, along} : Vec2{along, value}; }
};

// Empty where the curve has no exact form, as on an offset or a blend.
Path ExactIsoPath(const Surface& surface, const IsoLine& line);
// As an SP-curve.
Path DrawnIsoPath(const SurfacePtr& surface, const IsoLine& line);

}  // namespace quilmora::kernel

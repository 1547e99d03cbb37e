// degenerate.h: stretches of parameter over which a curve or surface hardly moves.
#pragma once
#include "nurbs/curve.h"
#include "nurbs/surface.h"

namespace quilmora::nurbs {

// Runs of whole spans, each no longer than `tolerance`, in increasing order.
std::vector<Interval> DegenerateIntervals(const Curve& curve, double tolerance);

// The intervals that are degenerate on every sampled parameter line in direction `along`.
std::vector<Interval> DegenerateStrips(const Surface& surface, Direction along, double tolerance);

struct StripRemoval {
  Surface surface;
  int count = 0;  // Of the strips removed.
};

// Cuts the strips out. The domain stays: the parts on both sides grow to meet in the middle.
// Nothing is removed from a surface that is one single strip.
StripRemoval RemoveDegenerateStrips(const Surface& surface, Direction along, double tolerance);

}  // namespace quilmora::nurbs

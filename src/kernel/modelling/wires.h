// wires.h: wire bodies, and the work on curves that leads up to them.
#pragma once
#include "kernel/geometry/bspline.h"
#include "kernel/topology/build.h"

namespace quilmora::kernel {

// One chain of exact edges, with a vertex at every corner of a spline. The paths may come in any
// order and direction.
const Body* MakeWire(Store& store, std::span<const Path> paths, double tolerance);

// The B-curves, each starting where the last one ends, as one.
nurbs::Curve Combined(std::span<const std::shared_ptr<const BCurve>> curves, double tolerance);

// The rising parameters of `first` at which it comes within `tolerance` of `second`.
std::vector<double> Meetings(const Path& first, const Path& second, double tolerance);

}  // namespace quilmora::kernel

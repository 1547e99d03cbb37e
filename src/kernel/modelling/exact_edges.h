// exact_edges.h: edges that are lines and circles become so. Users select and mate on exact edges.
#pragma once
#include "kernel/topology/build.h"

namespace quilmora::kernel {

// The line or circle that the path follows to well within the resolution, running forward from the
// same start; empty if there is none.
Path AsLineOrCircle(const Path& path);

// Leaves the edge as it is unless it is a line or circle on all its faces.
void MakeExact(Store& store, const Edge* edge);

}  // namespace quilmora::kernel

// surfaces.h: giving faces simpler surfaces, and fewer of them, without changing their shape.
#pragma once
#include "kernel/topology/build.h"

namespace quilmora::kernel {

// Each face that lies on a plane, cylinder, cone, sphere or torus gets that as its surface.
void SimplifySurfaces(Store& store, const Body* body);

// Neighbouring faces on equal analytic surfaces come to share one of them.
void ShareSurfaces(Store& store, const Body* body);

}  // namespace quilmora::kernel

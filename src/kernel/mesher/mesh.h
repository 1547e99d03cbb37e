// mesh.h: Open CASCADE's mesh of a body, as the kernel's FacetBody gives it.
#pragma once
#include "kernel/geometry/facets.h"

namespace quilmora::kernel {

BodyFacets MeshBody(const Body& body, double chord, double angle, BesideMeshing beside = {});

}  // namespace quilmora::kernel

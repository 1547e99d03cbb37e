// exports.cpp: the entry point through which the kernel reaches the mesher.
#include <quilmora/export.h>

#include "kernel/mesher/mesh.h"

using namespace quilmora::kernel;

// Errors leave as exceptions, which the kernel's guard turns into codes as for any other call.
QUILMORA_EXPORT void QuilmoraFacetBody(const Body& body, double chord, double angle,
                                       BodyFacets& facets) {
  facets = MeshBody(body, chord, angle);
}

static_assert(std::is_same_v<decltype(QuilmoraFacetBody), FacetBodyFunction>);

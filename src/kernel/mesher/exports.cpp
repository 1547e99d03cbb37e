// exports.cpp: the entry points through which the kernel reaches the mesher and the modeller.
#include <quilmora/export.h>

#include "kernel/mesher/child/serve.h"
#include "kernel/mesher/mesh.h"
#include "kernel/mesher/mesh_apart.h"
#include "kernel/mesher/shapes_ahead.h"
#include "kernel/modelling/modeller.h"

using namespace quilmora::kernel;

namespace quilmora::kernel {
extern const ModellerCalls kModellerCalls;
}

// Errors leave as exceptions, which the kernel's guard turns into codes as for any other call.
QUILMORA_EXPORT void QuilmoraFacetBody(const Body& body, double chord, double angle,
                                       BesideMeshing beside, BodyFacets& facets) {
  facets = MeshBody(body, chord, angle, beside);
}

QUILMORA_EXPORT void QuilmoraMakeShapeAhead(const Body& body) { MakeShapeAhead(body); }

QUILMORA_EXPORT void QuilmoraSettleShapesAhead() noexcept { SettleShapesAhead(); }

QUILMORA_EXPORT void QuilmoraEndMeshingChildren() noexcept { EndMeshingChildren(); }

QUILMORA_EXPORT int QuilmoraServeMeshes(int socket) noexcept { return ServeMeshes(socket); }

QUILMORA_EXPORT const ModellerCalls* QuilmoraModellerCalls() { return &kModellerCalls; }

static_assert(std::is_same_v<decltype(QuilmoraFacetBody), FacetBodyFunction>);
static_assert(std::is_same_v<decltype(QuilmoraMakeShapeAhead), MakeShapeAheadFunction>);
static_assert(std::is_same_v<decltype(QuilmoraSettleShapesAhead), SettleShapesAheadFunction>);
static_assert(std::is_same_v<decltype(QuilmoraEndMeshingChildren), EndMeshingChildrenFunction>);
static_assert(std::is_same_v<decltype(QuilmoraModellerCalls), ModellerEntry>);

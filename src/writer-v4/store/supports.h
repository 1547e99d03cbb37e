// supports.h: polynomial surfaces, and the boundary curves that lie on them and on planes.
#pragma once
#include "writer-v4/geometry/boundaries.h"
#include "writer-v4/geometry/placement.h"
#include "writer-v4/store/model.h"

namespace quilmora::v4 {

Element V4_CreateSurface(Model& model, std::string_view name, V4PolySurface surface);
Element V4_CreateSurfaceWithDefinition(Model& model, std::string_view name, V4PolySurface surface,
                                       const SurfaceDefinition& definition);

Element V4_CreateBoundaryCurve(Model& model, V4PatchCurve curve, Element support);
void V4_ReverseBoundaryCurve(Model& model, Element boundary);
// Throws unless the curve could be stored on a plane.
void V4_CheckPlaneCurveSegments(const Model& model, const V4PatchCurve& curve);

// The link from a boundary curve to its plane or surface.
Link SupportOf(const Model& model, Element boundary);
// Valid until the curve is reversed.
Boundary BoundaryOf(const Model& model, Element boundary);

}  // namespace quilmora::v4

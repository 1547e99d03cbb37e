// kernel_splines.h: hands NURBS values to the kernel.
#pragma once
#include <quilmora/kernel.h>

#include "nurbs/curve.h"
#include "nurbs/surface.h"

namespace quilmora::reader {

// Each returns the null tag if the kernel refuses. Knots are never scaled.

// From millimetres.
PK_CURVE_t NurbsCurveToBCurve(const nurbs::Curve& curve, bool periodic = false);
// A curve in a surface's parameters, as it is.
PK_CURVE_t UvCurveToBCurve(const nurbs::Curve& curve);
// The same curve put on the surface, as an SP-curve.
PK_CURVE_t UvCurveToSpCurve(const nurbs::Curve& curve, PK_SURF_t surface);
// From millimetres.
PK_SURF_t NurbsSurfaceToBSurf(const nurbs::Surface& surface, bool periodicU = false,
                              bool periodicV = false);

}  // namespace quilmora::reader

// kernel_curves.h: V5 curves in space as kernel curves.
#pragma once
#include <quilmora/kernel.h>

#include <span>

#include "model-v5/entities/segment.h"

namespace quilmora::reader {

// The kernel's parameter runs linearly over `interval` while the V5 curve's runs over its range.
struct KernelCurve {
  PK_CURVE_t tag = PK_ENTITY_null;
  Interval interval;
};

// A line, circle or ellipse where the curve is one, else a B-curve. Empty on failure.
std::optional<KernelCurve> MakeKernelCurve(const v5::CC5Curve& curve, Interval range);
std::optional<KernelCurve> MakeKernelCurve(v5::CC5CurveSegment& segment);
// Always a B-curve, which ends where the range does.
std::optional<KernelCurve> MakeKernelBSplineCurve(const v5::CC5Curve& curve, Interval range);

// The null tag on failure.
PK_BODY_t MakeWireBody(const KernelCurve& curve);

// The curves as B-curves joined end to start into one, turning round those that run against the
// chain, which may then part by up to 1e-6 m. Null if they do not join.
PK_CURVE_t CombineIntoOneBCurve(std::span<const KernelCurve> curves);

// A right-handed frame in metres, from one in millimetres that is square only within rounding.
PK_AXIS2_sf_t KernelFrame(const Vec3& origin, const Vec3& axis, const Vec3& reference);

}  // namespace quilmora::reader

// analytic_surfaces.h: planes, cylinders, cones, spheres and tori in the kernel's conventions.
#pragma once
#include "model-v5/records/surface_records.h"
#include "reader-v5/geometry/kernel_surfaces.h"

namespace quilmora::reader {

// The tag is null if the kernel refuses. V5 lets one record describe both halves of a cone, or
// both parts of a torus that cuts itself; `v`, a value inside the face, says which is meant.
KernelSurface MakeKernelPlane(const v5::PlaneRecord& plane);
KernelSurface MakeKernelCylinder(const v5::CylinderRecord& cylinder);
KernelSurface MakeKernelCone(const v5::ConeRecord& cone, double v);
KernelSurface MakeKernelTorusOrSphere(const v5::TorusRecord& torus, double v);

}  // namespace quilmora::reader

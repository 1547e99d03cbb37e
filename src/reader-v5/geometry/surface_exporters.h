// surface_exporters.h: the kinds of V5 surface that have an exact form in the kernel.
#pragma once
#include "model-v5/entities/analytic_surfaces.h"
#include "model-v5/entities/linked_surfaces.h"
#include "model-v5/entities/spline_surfaces.h"
#include "model-v5/entities/swept_surfaces.h"
#include "reader-v5/geometry/kernel_surfaces.h"

namespace quilmora::reader {

// The tag is null if the kernel refuses. The box is the face's: it bounds a spline, and says which
// half of a cone is meant, or which part of a torus that cuts itself.
template <class Entity>
struct ExpPsSurface {
  static KernelSurface MakeSurface(const Entity& surface, const UvBox& box);

  static KernelSurface Export(const v5::CC5Surface& surface, const UvBox& box) {
    return MakeSurface(static_cast<const Entity&>(surface), box);
  }
};

using ExpPsPlane = ExpPsSurface<v5::CC5Plane>;
using ExpPsCylinder = ExpPsSurface<v5::CC5Cylinder>;
using ExpPsCone = ExpPsSurface<v5::CC5Cone>;
using ExpPsTorus = ExpPsSurface<v5::CC5ToricSurface>;  // Also for spheres.
using ExpPsExtrude = ExpPsSurface<v5::CC5Extrude>;
using ExpPsRevolve = ExpPsSurface<v5::CC5Revolve>;
using ExpPsBSplineSurface = ExpPsSurface<v5::CC5BSplineSurface>;
using ExpPsRuleSurface = ExpPsSurface<v5::CC5RuleSurface>;
using ExpPsProcOffsetSurface = ExpPsSurface<v5::CC5ProcOffsetSurface>;
using ExpPsLinTransfSurface = ExpPsSurface<v5::CC5LinTrfSurface>;

// These four are in analytic_maps.cpp.
template <>
KernelSurface ExpPsPlane::MakeSurface(const v5::CC5Plane&, const UvBox&);
template <>
KernelSurface ExpPsCylinder::MakeSurface(const v5::CC5Cylinder&, const UvBox&);
template <>
KernelSurface ExpPsCone::MakeSurface(const v5::CC5Cone&, const UvBox&);
template <>
KernelSurface ExpPsTorus::MakeSurface(const v5::CC5ToricSurface&, const UvBox&);

// By the kind of the surface that is really evaluated. The tag is null for any other kind.
KernelSurface MakeExactSurface(const v5::CC5Surface& surface, const UvBox& box);

// Whether the kernel's surface is V5's, point for point. It stands between every shortcut taken
// here and a wrong model: a frame out of square, say, or a transform that does not keep shapes.
bool Matches(const KernelSurface& made, const v5::CC5Surface& surface, const UvBox& box);

}  // namespace quilmora::reader

// surface_exporters.h: the exact form in the kernel of a V5 surface, where it has one.
#pragma once
#include "model-v5/entities/surface.h"
#include "reader-v5/geometry/kernel_surfaces.h"

namespace quilmora::reader {

// By the kind of the surface that is really evaluated. The tag is null for any other kind.
KernelSurface MakeExactSurface(const v5::CC5Surface& surface, const UvBox& box);

// Whether the kernel's surface is V5's, point for point. It stands between every shortcut taken
// here and a wrong model: a frame out of square, say, or a transform that does not keep shapes.
bool Matches(const KernelSurface& made, const v5::CC5Surface& surface, const UvBox& box);

}  // namespace quilmora::reader

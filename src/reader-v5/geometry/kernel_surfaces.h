// kernel_surfaces.h: V5 surfaces as kernel surfaces that keep V5's parameters.
//
// V5 gives every boundary in (u, v). As long as the kernel's parameters are a linear function of
// those, a face is trimmed without projecting or intersecting anything.
#pragma once
#include <quilmora/kernel.h>

#include "model-v5/entities/surface.h"

namespace quilmora::v5 {
class CC5Face;
}
namespace quilmora::translation {
struct Messenger;
}

namespace quilmora::reader {

struct KernelSurface {
  PK_SURF_t tag = PK_ENTITY_null;
  // kernel = scale * natural + offset
  Vec2 scale{1, 1};
  Vec2 offset;
  bool isFitted = false;

  Vec2 Map(Vec2 uv) const { return Vec2{scale.x * uv.x, scale.y * uv.y} + offset; }
  // Whether the kernel's normal is opposite to V5's.
  bool IsReversed() const { return scale.x * scale.y < 0; }
};

// Each is good at least over `box`, of natural parameters, and is empty on failure.

// The surface of the same kind where the kernel has one, else a fitted one.
std::optional<KernelSurface> MakeSurface(const v5::CC5Surface& surface, const UvBox& box);
// Always fitted.
std::optional<KernelSurface> MakeSurfaceByConversion(const v5::CC5Surface& surface,
                                                     const UvBox& box);
// The face's own block with its collapsed sides merged, for a face neither of those trims. Empty
// unless it proves to be the face's surface. The messenger, if any, is the host's.
std::optional<KernelSurface> MakeMergedBlockSurface(v5::CC5Face& face,
                                                    const translation::Messenger* messenger);

}  // namespace quilmora::reader

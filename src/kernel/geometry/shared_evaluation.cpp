// shared_evaluation.cpp: the kinds of geometry whose evaluation fills no cache.
#include "kernel/geometry/shared_evaluation.h"

#include <algorithm>

#include "common/parallel.h"
#include "kernel/geometry/bspline.h"
#include "kernel/geometry/generated.h"

namespace quilmora::kernel {

// Decides whether work on geometry may be spread over threads, and runs it either way. Composite
// kinds are followed down to the geometry they are built from, so one unsuitable part rules out
// the whole.
bool EvaluatesWithoutWriting(const Geometry& geometry) {
  switch (geometry.Class()) {
    case PK_CLASS_line:
    case PK_CLASS_circle:
    case PK_CLASS_ellipse:
    case PK_CLASS_bcurve:
    case PK_CLASS_plane:
    case PK_CLASS_cyl:
    case PK_CLASS_cone:
    case PK_CLASS_sphere:
    case PK_CLASS_torus:
    case PK_CLASS_bsurf:
      return true;
    // Both parts count: a curve in (u, v) that qualifies still fails on a surface that doesn't.
    case PK_CLASS_spcurve: {
      const auto& curve = *geometry.As<SpCurve>();
      return EvaluatesWithoutWriting(*curve.surface) && EvaluatesWithoutWriting(*curve.uv);
    }
    case PK_CLASS_swept:
      return EvaluatesWithoutWriting(*geometry.As<SweptSurface>()->section);
    case PK_CLASS_spun:
      return EvaluatesWithoutWriting(*geometry.As<SpunSurface>()->profile);
    case PK_CLASS_offset:
      return EvaluatesWithoutWriting(*geometry.As<OffsetSurface>()->base);
    default:
      return false;
  }
}

// Offsets of offsets are followed to the innermost base, so surfaces that share it give the same
// reference.
const Surface& InvertedOn(const Surface& surface) {
  const auto* offset = surface.As<OffsetSurface>();
  return offset ? InvertedOn(*offset->base) : surface;
}

void ForEachShared(std::size_t count, bool shareable, std::size_t fewest,
                   const std::function<void(std::size_t)>& work) {
  // A single call stays in this thread even if `fewest` is 0 or 1.
  if (shareable && count >= std::max<std::size_t>(fewest, 2)) {
    ParallelFor(count, work);
  } else {
    for (std::size_t i = 0; i < count; ++i) work(i);
  }
}

}  // namespace quilmora::kernel

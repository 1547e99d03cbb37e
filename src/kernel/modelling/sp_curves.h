// sp_curves.h: putting curves on surfaces.
#pragma once
#include "kernel/geometry/bspline.h"

namespace quilmora::kernel {

// Splines hold (u, v) as (x, y, 0).
inline Vec2 Flat(const Vec3& uv) { return {uv.x, uv.y}; }
inline Vec3 Lifted(Vec2 uv) { return {uv.x, uv.y, 0}; }

// Reads the curve's x and y as u and v. Throws if it strays far outside a bounded surface.
CurvePtr Embedded(const BCurve& uv, const SurfacePtr& surface);

// SP-curves that follow the path's projection to a tenth of `tolerance`, in its order and
// direction. There is one, unless the path passes through a pole or over a seam that is not
// periodic. Throws if the path is further than `tolerance` from the surface.
std::vector<Path> Projected(const Path& path, const SurfacePtr& surface, double tolerance);

// The path must be on an SP-curve.
inline const SpCurve& SpCurveOf(const Path& path) { return *path.curve->As<SpCurve>(); }
inline Vec2 UvAt(const Path& path, double fraction) {
  return SpCurveOf(path).UvAt(path.ParamAt(fraction));
}

}  // namespace quilmora::kernel

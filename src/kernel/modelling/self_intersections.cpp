// self_intersections.cpp: folds of surfaces found on a grid of samples, and offsets held back
// from them.
#include "kernel/modelling/self_intersections.h"

#include "kernel/geometry/bspline.h"
#include "kernel/store/error.h"
#include "nurbs/interpolate.h"

namespace quilmora::kernel {
namespace {

// Samples along each parameter: enough for a fold narrower than a span to show.
constexpr int kSamples = 48;

UvBox BoundedRange(const Surface& surface) {
  const UvBox box = surface.Range();
  Require(std::isfinite(box.u.low) && std::isfinite(box.u.high) && std::isfinite(box.v.low) &&
              std::isfinite(box.v.high),
          PK_ERROR_bad_value, "the surface is unbounded");
  return box;
}

std::vector<double> Samples(Interval range) {
  std::vector<double> values;
  for (int i = 0; i <= kSamples; ++i) values.push_back(range.At(i / double(kSamples)));
  return values;
}

// Whether the offset's own normal is against its base's there.
bool Folds(const OffsetSurface& offset, Vec2 uv) {
  const SurfacePoint point = offset.Evaluate(uv);
  return Dot(Cross(point.du, point.dv), offset.base->Normal(uv)) <= 0;
}

// Flooded regions of marked grid nodes, counted.
int CountRegions(std::vector<bool> marked, int rows, int columns) {
  int regions = 0;
  for (int start = 0; start < rows * columns; ++start) {
    if (!marked[start]) continue;
    ++regions;
    std::vector<int> stack{start};
    marked[start] = false;
    while (!stack.empty()) {
      const int node = stack.back();
      stack.pop_back();
      const int i = node / columns, j = node % columns;
      for (const auto& [di, dj] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
        const int ni = i + di, nj = j + dj;
        if (ni < 0 || nj < 0 || ni >= rows || nj >= columns || !marked[ni * columns + nj]) continue;
        marked[ni * columns + nj] = false;
        stack.push_back(ni * columns + nj);
      }
    }
  }
  return regions;
}

}  // namespace

int CountFolds(const Surface& surface) {
  const auto* offset = surface.As<OffsetSurface>();
  if (!offset && !surface.As<BSurface>()) return 0;
  const UvBox box = BoundedRange(surface);
  const std::vector<double> us = Samples(box.u), vs = Samples(box.v);
  const int n = static_cast<int>(us.size());
  std::vector<bool> marked(n * n, false);
  if (offset) {
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) marked[i * n + j] = Folds(*offset, {us[i], vs[j]});
  } else {
    std::vector<Vec3> normals;
    for (const double u : us)
      for (const double v : vs) normals.push_back(surface.Normal({u, v}));
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        for (const auto& [ni, nj] : {std::pair{i + 1, j}, {i, j + 1}})
          if (ni < n && nj < n && Dot(normals[i * n + j], normals[ni * n + nj]) < 0)
            marked[i * n + j] = marked[ni * n + nj] = true;
  }
  return CountRegions(std::move(marked), n, n);
}

SurfacePtr UnfoldedOffset(const OffsetSurface& offset, double tolerance) {
  const UvBox box = BoundedRange(offset);
  // Nowhere does it come more than nine tenths of the way to the base's centre of curvature, which
  // no longer folds whatever the distance does nearby, and leaves a crease but no step.
  constexpr double kShare = 0.9;
  const OffsetSurface further(offset.base, offset.distance / kShare);
  const auto isHeldBack = [&](Vec2 uv) { return Folds(further, uv); };
  const auto pointAt = [&](Vec2 uv) {
    if (!isHeldBack(uv)) return offset.Point(uv);
    double within = 0, beyond = further.distance;
    for (int step = 0; step < 40; ++step) {
      const double middle = (within + beyond) / 2;
      (Folds(OffsetSurface(offset.base, middle), uv) ? beyond : within) = middle;
    }
    const double distance = offset.distance < 0 ? std::max(offset.distance, kShare * within)
                                                : std::min(offset.distance, kShare * within);
    return offset.base->Point(uv) + offset.base->Normal(uv) * distance;
  };
  const auto params = [&](int axis) {
    std::vector<double> values = Subdivided(offset.Breaks(axis, box[axis]), 8);
    if (values.size() < 65) values = Samples(box[axis]);
    return values;
  };
  const std::vector<double> us = params(kU), vs = params(kV);
  std::vector<Vec3> grid;
  for (const double u : us)
    for (const double v : vs) grid.push_back(pointAt({u, v}));
  auto unfolded = std::make_shared<BSurface>(nurbs::Interpolate(grid, us, vs));
  // The spline rings for a sample or two beside the crease; further off it must follow the offset.
  constexpr int kBand = 2;
  const int nu = static_cast<int>(us.size()), nv = static_cast<int>(vs.size());
  std::vector<bool> near(nu * nv, false);
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      if (!isHeldBack({us[i], vs[j]})) continue;
      for (int a = std::max(0, i - kBand); a <= std::min(nu - 1, i + kBand); ++a)
        for (int b = std::max(0, j - kBand); b <= std::min(nv - 1, j + kBand); ++b)
          near[a * nv + b] = true;
    }
  for (int i = 0; i + 1 < nu; ++i)
    for (int j = 0; j + 1 < nv; ++j) {
      if (near[i * nv + j] || near[(i + 1) * nv + j] || near[i * nv + j + 1] ||
          near[(i + 1) * nv + j + 1])
        continue;
      const Vec2 middle{(us[i] + us[i + 1]) / 2, (vs[j] + vs[j + 1]) / 2};
      Require(Distance(unfolded->Point(middle), offset.Point(middle)) <= tolerance, PK_ERROR_failed,
              "the offset cannot be followed so closely");
    }
  Require(CountFolds(*unfolded) == 0, PK_ERROR_failed, "the offset cannot be unfolded");
  return unfolded;
}

}  // namespace quilmora::kernel

// inversion.cpp: projects points, settles those on seams, and fits the result.
#include "writer-v4/geometry/inversion.h"

#include "nurbs/project.h"
#include "writer-v4/error.h"
#include "writer-v4/geometry/patch_curves.h"
#include "writer-v4/geometry/point_fit.h"

namespace quilmora::v4 {
namespace {

std::vector<double> GridLines(int patches) {
  constexpr int kPerPatch = 10;
  std::vector<double> lines(kPerPatch * patches);
  // Dividing by one less than the count puts lines on both outer sides: two patches give 20 lines
  // from 0 to 2, spaced 2/19.
  for (std::size_t i = 0; i < lines.size(); ++i) lines[i] = 1.0 * patches * i / (lines.size() - 1);
  return lines;
}

std::optional<Vec2> TwinOf(const V4PolySurface& surface, Vec2 uv) {
  constexpr double kOnSeam = 1e-3;  // Both in patch units and in length.
  const Vec2 far{1.0 * surface.countU, 1.0 * surface.countV};
  for (const int axis : {0, 1}) {
    if (uv[axis] >= kOnSeam && uv[axis] <= far[axis] - kOnSeam) continue;
    Vec2 twin = uv;
    // With four patches in u, (0.0004, 1.5) gets the twin (4, 1.5), and a point near u = 4 gets
    // one at 0. It counts only if both places give nearly the same point in space.
    twin[axis] = uv[axis] < kOnSeam ? far[axis] : 0;
    if (Distance(C5PolyBlockPatchEvalUV(surface, uv), C5PolyBlockPatchEvalUV(surface, twin)) <
        kOnSeam)
      return twin;
  }
  return std::nullopt;
}

void PreferNearer(InvertedPoint& point, Vec2 neighbour) {
  // Needs a twin. The two places trade roles, so the rejected one is kept, and a tie changes
  // nothing.
  if (Distance(*point.twin, neighbour) < Distance(point.uv, neighbour))
    std::swap(point.uv, *point.twin);
}

// On a seam only the two sides are right. On a collapsed side every place between them is, and the
// one in line with the neighbours is taken.
void Settle(const V4PolySurface& surface, InvertedPoint& point, Vec2 near, Vec2 beyond) {
  constexpr double kSamePoint = 1e-3;
  PreferNearer(point, near);
  // Finds where the line through `beyond` and `near` cuts the segment from uv to its twin. For uv
  // (0, 0), twin (4, 0), near (1.5, 0.5) and beyond (1.5, 1) the share is 0.375, which gives (1.5,
  // 0).
  const double share =
      Cross(near - point.uv, near - beyond) / Cross(*point.twin - point.uv, near - beyond);
  const Vec2 inLine = Lerp(point.uv, *point.twin, share);
  // This tells a collapsed side from a seam: between the two sides of a seam the surface lies
  // elsewhere, so the place in line is refused.
  if (poly::kUnit.Contains(share) &&
      Distance(C5PolyBlockPatchEvalUV(surface, inLine), C5PolyBlockPatchEvalUV(surface, point.uv)) <
          kSamePoint)
    point.uv = inLine;
}

// False if every point is ambiguous; then each of the two rows is merely made continuous.
bool V4_ResolveSeamPoints(const V4PolySurface& surface, std::vector<InvertedPoint>& points) {
  const int count = static_cast<int>(points.size());
  const int sure = static_cast<int>(
      std::ranges::find_if(points, [](const InvertedPoint& point) { return !point.twin; }) -
      points.begin());
  if (sure == count) {
    // Each point follows the one before, which is already settled. The twins then form the second
    // row.
    for (int i = 1; i < count; ++i) PreferNearer(points[i], points[i - 1].uv);
    return false;
  }
  // Clamped, because next to the first or last point there is no second neighbour. `near` and
  // `beyond` are then the same place.
  const auto at = [&](int i) { return points[std::clamp(i, 0, count - 1)].uv; };
  // Works outwards from the first sure point, backwards and then forwards, so the neighbour nearer
  // to it is settled before it is used.
  for (const int step : {-1, 1}) {
    for (int i = sure + step; i >= 0 && i < count; i += step)
      if (points[i].twin) Settle(surface, points[i], at(i - step), at(i - 2 * step));
  }
  return true;
}

}  // namespace

std::vector<InvertedPoint> V4_InvertPoints(const V4PolySurface& surface,
                                           std::span<const Vec3> points) {
  const std::size_t corners = C5PolyBlockCorners(surface).size();
  Require(corners >= 2, Code::kSurfaceCollapsed);
  const nurbs::Surface spline = C5SurfaceBlockToBezier(surface);
  const std::vector<double> us = GridLines(surface.countU), vs = GridLines(surface.countV);
  const std::vector<Vec3> grid = spline.EvaluateGrid(us, vs);

  std::vector<InvertedPoint> inverted;
  for (const Vec3& point : points) {
    const auto distance = [&](const Vec3& sample) { return SquaredLength(sample - point); };
    const std::size_t nearest = std::ranges::min_element(grid, {}, distance) - grid.begin();
    // The grid holds all v values for one u after another: with 20 lines in v, sample 45 is us[2],
    // vs[5]. Starting from the nearest sample keeps the projection from ending at a distant local
    // minimum.
    nurbs::Projection<Vec2> found =
        ProjectFrom(spline, point, {us[nearest / vs.size()], vs[nearest % vs.size()]});
    // The nearest sample may lie on a collapsed side, from which no step leads anywhere.
    if (found.distance > kNegligible && !inverted.empty()) {
      // Tries again from where the previous point was found, and keeps the result only if it is
      // strictly nearer.
      const nurbs::Projection<Vec2> continued = ProjectFrom(spline, point, inverted.back().uv);
      if (continued.distance < found.distance) found = continued;
    }
    // Twins are sought only on a surface with fewer than four corners.
    inverted.push_back(
        {found.parameter, corners < 4 ? TwinOf(surface, found.parameter) : std::nullopt});
  }
  return inverted;
}

std::vector<V4PatchCurve> V4_EdgePCurves(const V4PolySurface& surface,
                                         std::span<const Vec3> points) {
  std::vector<InvertedPoint> inverted = V4_InvertPoints(surface, points);
  // Two sides are used only if every point has a twin, so the twin can be read below without a
  // test.
  const int sides = V4_ResolveSeamPoints(surface, inverted) ? 1 : 2;
  std::vector<V4PatchCurve> curves;
  for (int side = 0; side < sides; ++side) {
    std::vector<Vec2> places;
    for (const InvertedPoint& point : inverted) places.push_back(side ? *point.twin : point.uv);
    // A side whose places yield no curve is skipped, so the result can be empty.
    if (const std::optional<V4PolyCurve> curve = V4_FitCurve2D(places))
      curves.push_back(V4_SplitAtPatchBoundaries(*curve, surface));
  }
  return curves;
}

}  // namespace quilmora::v4

// degeneracies.cpp: a side is judged by its first control point, and drawn to their centre.
#include "kernel/modelling/degeneracies.h"

#include <algorithm>
#include <numeric>

namespace quilmora::kernel {
namespace {

// Closer than this, the evaluated side is a pole already.
constexpr double kPoleSpread = 1e-7;

// The control points of one side, by their place in the net.
std::vector<std::size_t> SideOf(const nurbs::Surface& spline, int side) {
  const int countU = spline.CountU(), countV = spline.CountV();
  std::vector<std::size_t> places;
  const bool alongV = side < 2;
  const int fixed = side % 2 == 0 ? 0 : (alongV ? countU : countV) - 1;
  for (int k = 0; k < (alongV ? countV : countU); ++k) {
    const int i = alongV ? fixed : k, j = alongV ? k : fixed;
    places.push_back(static_cast<std::size_t>(i) * countV + j);
  }
  return places;
}

double Spread(const nurbs::Surface& spline, std::span<const std::size_t> places) {
  const Vec3 first = spline.Points()[places.front()].Euclidean();
  double widest = 0;
  for (const std::size_t place : places)
    widest = std::max(widest, Distance(spline.Points()[place].Euclidean(), first));
  return widest;
}

}  // namespace

std::vector<int> NearPoles(const BSurface& surface, double reach) {
  std::vector<int> sides;
  // A surface that has shrunk to a point as a whole has no side to keep, and no normal to mend.
  std::vector<std::size_t> whole(surface.spline.Points().size());
  std::iota(whole.begin(), whole.end(), std::size_t{0});
  if (Spread(surface.spline, whole) <= reach) return sides;
  for (int side = 0; side < 4; ++side) {
    const double spread = Spread(surface.spline, SideOf(surface.spline, side));
    if (spread > kPoleSpread && spread <= reach) sides.push_back(side);
  }
  return sides;
}

SurfacePtr WithPolesClosed(const std::shared_ptr<const BSurface>& surface, double reach) {
  const std::vector<int> sides = NearPoles(*surface, reach);
  if (sides.empty()) return surface;
  const nurbs::Surface& spline = surface->spline;
  std::vector<nurbs::HPoint> points = spline.Points();
  for (const int side : sides) {
    const std::vector<std::size_t> places = SideOf(spline, side);
    Vec3 centre;
    for (const std::size_t place : places) centre += points[place].Euclidean();
    centre = centre / static_cast<double>(places.size());
    for (const std::size_t place : places)
      points[place] = nurbs::HPoint::From(centre, points[place].w);
  }
  return std::make_shared<BSurface>(
      nurbs::Surface(spline.KnotsU(), spline.KnotsV(), std::move(points), spline.IsRational()),
      surface->Param(kU).periodic, surface->Param(kV).periodic);
}

}  // namespace quilmora::kernel

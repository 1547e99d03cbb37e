// containment.cpp: rays are cast, and vote, since one may graze a face or slip through an edge.
#include "kernel/modelling/containment.h"

#include "kernel/geometry/analytic.h"
#include "kernel/modelling/paths.h"

namespace quilmora::kernel {
namespace {

// Along nothing that a designer would choose.
constexpr std::array<Vec3, 3> kRays{
    {{0.5331, 0.7109, 0.4587}, {-0.7723, 0.2957, 0.5622}, {0.2113, -0.6431, -0.7360}}};
constexpr int kNewtonSteps = 12;
// The surface bulges between the corners of a cell.
constexpr double kBulge = 1.3;

// Cuts the box's range between the surface's own breaks, so that no cell spans one and Newton
// starts on a smooth piece.
std::vector<double> GridOf(const FaceDomain& domain, int axis) {
  return Subdivided(domain.GetSurface().Breaks(axis, domain.Box()[axis]), 2);
}

// Where, near `uv`, the surface meets the z axis of the frame.
std::optional<Vec2> Pierce(const Surface& surface, const Transform& ray, Vec2 uv) {
  // Dropping the part along the ray leaves two equations in u and v, whose root is where the ray's
  // whole line, behind its origin too, meets the surface.
  const auto across = [&ray](const Vec3& v) { return Vec2{Dot(v, ray.x), Dot(v, ray.y)}; };
  for (int step = 0; step < kNewtonSteps && IsFinite(uv); ++step) {
    const SurfacePoint at = surface.Evaluate(uv);
    const Vec2 miss = across(ray.origin - at.point), du = across(at.du), dv = across(at.dv);
    if (Length(miss) < kResolution) return uv;
    // Solves a * du + b * dv = miss by Cramer's rule. With du (2, 0), dv (0, 4) and miss (1, 2)
    // the step is {4, 4} / 8, so u and v each grow by 0.5. Where du and dv are parallel the
    // division gives no finite step, and the loop's condition ends the search.
    uv += Vec2{Cross(miss, dv), Cross(du, miss)} / Cross(du, dv);
  }
  return std::nullopt;
}

bool IsOnFace(const FaceDomain& domain, Vec2 uv) {
  // On a closed parameter the root may lie a period away from the box, so only open ones are held
  // to it.
  for (const int axis : {kU, kV})
    if (!domain.GetSurface().Param(axis).closed && !domain.Box()[axis].Contains(uv[axis]))
      return false;
  return domain.Contains(uv);
}

}  // namespace

// Cells point into domains_, which must therefore be filled before them and not grow afterwards.
Enclosure::Enclosure(FaceSpan faces) : domains_(faces.begin(), faces.end()) {
  for (const FaceDomain& domain : domains_) {
    const Surface& surface = domain.GetSurface();
    const std::vector<double> us = GridOf(domain, kU), vs = GridOf(domain, kV);
    for (std::size_t i = 1; i < us.size(); ++i) {
      for (std::size_t j = 1; j < vs.size(); ++j) {
        const Vec2 uv = Lerp(Vec2{us[i - 1], vs[j - 1]}, {us[i], vs[j]}, 0.5);
        Cell& cell = cells_.emplace_back(Cell{&domain, uv, surface.Point(uv), 0});
        // The radius ends as 1.3 times the distance to the furthest corner: 2.6 for one 2 away.
        for (const double u : {us[i - 1], us[i]})
          for (const double v : {vs[j - 1], vs[j]})
            cell.radius =
                std::max(cell.radius, kBulge * Distance(surface.Point({u, v}), cell.centre));
      }
    }
  }
}

bool Enclosure::LeavesThroughBack(const Vec3& point, const Vec3& direction) const {
  const Transform ray = MakeFrame(point, direction, AnyPerpendicular(direction));
  double nearest = kInfinity;
  bool fromBehind = false;
  for (const Cell& cell : cells_) {
    const Vec3 centre = InFrame(ray, cell.centre);
    // In the ray's frame x and y measure the distance from its axis, so this drops cells whose
    // sphere the axis misses or that lie wholly behind the start.
    if (Length(Vec2{centre.x, centre.y}) > cell.radius || centre.z < -cell.radius) continue;
    const Surface& surface = cell.domain->GetSurface();
    const std::optional<Vec2> uv = Pierce(surface, ray, cell.uv);
    if (!uv) continue;
    const double distance = InFrame(ray, surface.Point(*uv)).z;
    // Newton may wander out of its cell, so the hit is tested against the whole face. Neighbouring
    // cells may find the same hit, and the first keeps it.
    if (distance < 0 || distance >= nearest || !IsOnFace(*cell.domain, *uv)) continue;
    nearest = distance;
    fromBehind = cell.domain->Sign() * Dot(surface.Normal(*uv), ray.z) > 0;
  }
  // A ray that meets nothing votes for outside.
  return fromBehind;
}

bool Enclosure::Holds(const Vec3& point) const {
  // Two of the three rays must agree, so one misled ray is outvoted.
  return std::ranges::count_if(kRays,
                               [&](const Vec3& ray) { return LeavesThroughBack(point, ray); }) >= 2;
}

std::vector<Vec3> Outposts(FaceSpan faces) {
  std::vector<Vec3> points;
  for (const Edge* edge : EdgesOf(faces)) {
    const Path path = PathOf(edge);
    for (const double fraction : SampleFractions(path, 1))
      points.push_back(PointAt(path, fraction));
  }
  for (const Face* face : faces) {
    if (face->surface->IsStraight(kV)) continue;  // Its extremes are on its edges.
    const FaceDomain domain(face);
    for (const double u : Subdivided({domain.Box().u.low, domain.Box().u.high}, 8))
      for (const double v : Subdivided({domain.Box().v.low, domain.Box().v.high}, 8))
        if (domain.Contains({u, v})) points.push_back(face->surface->Point({u, v}));
  }
  std::vector<Vec3> outposts;
  // The extremes of no points are undefined, hence the test. Otherwise six points result, and a
  // corner that is extreme along two axes appears twice.
  for (int axis = 0; axis < 3 && !points.empty(); ++axis) {
    const auto [least, most] =
        std::ranges::minmax(points, {}, [axis](const Vec3& point) { return point[axis]; });
    outposts.insert(outposts.end(), {least, most});
  }
  return outposts;
}

}  // namespace quilmora::kernel

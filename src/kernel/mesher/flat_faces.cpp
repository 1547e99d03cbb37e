// flat_faces.cpp: a flat face's loops become rings in its plane, which the fill triangulates.
#include "kernel/mesher/flat_faces.h"

#include <algorithm>
#include <cmath>

#include "kernel/geometry/analytic.h"
#include "kernel/geometry/polygon_fill.h"
#include "kernel/topology/walk.h"

namespace quilmora::kernel {
namespace {

// Below this many loops Open CASCADE's mesher costs no more than its classification is worth.
constexpr std::size_t kManyLoops = 8;

bool IsConic(const Curve& curve) {
  return curve.As<Line>() || curve.As<Circle>() || curve.As<Ellipse>();
}

bool IsClosed(const Edge* edge) { return edge->start == edge->end; }

}  // namespace

bool IsFlatWithManyLoops(const Face* face) {
  if (!face->surface->As<Plane>() || face->loops.size() < kManyLoops) return false;
  for (const Loop* loop : face->loops)
    for (const Fin* fin : loop->fins) {
      if (fin->path || (IsClosed(fin->edge) && loop->fins.size() > 1)) return false;
      const Path path = PathOf(fin->edge);
      if (!path || !IsConic(*path.curve)) return false;
    }
  return true;
}

std::vector<Vec3> ConicPolygon(const Edge* edge, double chord, double angle) {
  const Path path = PathOf(edge);
  int steps = 1;
  // A step of t along the conic's angle lies at most r (1 - cos t/2) off its chord, and turns its
  // tangent by at most t r / s, for its longer and shorter radii r and s.
  double radius = 0, turn = 1;
  if (const auto* circle = path.curve->As<Circle>()) radius = circle->radius;
  if (const auto* ellipse = path.curve->As<Ellipse>()) {
    radius = std::max(ellipse->major, ellipse->minor);
    turn = radius / std::min(ellipse->major, ellipse->minor);
  }
  if (radius > 0) {
    const double sag = chord < 2 * radius ? 2 * std::acos(1 - chord / radius) : kPi;
    const double step = std::min({sag, angle / turn, kPi / 2});
    // Bounded, for an ellipse so flat that its steps would be countless.
    constexpr double kMostSteps = 1e5;
    const double wanted = std::ceil(path.range.Length() / step);
    steps = std::max(IsClosed(edge) ? 3 : 1,
                     static_cast<int>(wanted < kMostSteps ? wanted : kMostSteps));
  }
  std::vector<Vec3> points;
  for (int i = 0; i <= steps; ++i)
    points.push_back(path.curve->Point(path.ParamAt(1.0 * i / steps)));
  // Its ends where the vertices are, which the edges that meet there share.
  if (edge->start) points.front() = edge->start->position;
  if (edge->end) points.back() = edge->end->position;
  return points;
}

std::optional<FaceFacets> FlatFaceMesh(const Face* face, const EdgePoints& pointsOf) {
  const Transform& frame = face->surface->As<Plane>()->frame;
  FaceFacets facets{face, {}, {}, {}};
  std::vector<std::vector<Vec2>> rings;
  for (const Loop* loop : face->loops) {
    if (loop->fins.empty()) continue;
    std::vector<Vec2>& ring = rings.emplace_back();
    for (const Fin* fin : loop->fins) {
      const std::vector<Vec3>* points = pointsOf(fin->edge);
      if (points == nullptr || points->size() < 2) return std::nullopt;
      // Each fin's points but its last, where the next fin starts.
      const auto add = [&](const Vec3& point) {
        const Vec3 local = point - frame.origin;
        facets.positions.push_back(point);
        ring.push_back({Dot(local, frame.x), Dot(local, frame.y)});
      };
      if (fin->positive) {
        std::for_each(points->begin(), points->end() - 1, add);
      } else {
        std::for_each(points->rbegin(), points->rend() - 1, add);
      }
    }
  }
  auto triangles = FillRings(rings);
  if (!triangles) return std::nullopt;
  const Vec3 normal = face->sense ? frame.z : -frame.z;
  if (Dot(Cross(frame.x, frame.y), normal) < 0)
    for (auto& triangle : *triangles) std::swap(triangle[1], triangle[2]);
  facets.triangles = std::move(*triangles);
  facets.normals.assign(facets.positions.size(), normal / Length(normal));
  return facets;
}

}  // namespace quilmora::kernel

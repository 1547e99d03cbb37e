// extent.cpp: the farthest point in a direction, on edges and inside curved faces.
#include "kernel/topology/extent.h"

#include <unordered_map>

#include "kernel/geometry/roots.h"

namespace quilmora::kernel {
namespace {

// A compass search, which needs no curvature and is not troubled by ridges, poles or bounds.
Vec2 Climb(const Surface& surface, const UvBox& box, const Vec3& direction, Vec2 uv, Vec2 step) {
  // Near a summit the height is off by the square of the step, so this leaves about 1e-8 of a cell.
  constexpr int kHalvings = 14, kMaxMoves = 200;
  // A move must gain more than this, so that rounding noise on a level top cannot keep the search
  // wandering.
  constexpr double kGain = 1e-13;
  double height = Dot(surface.Point(uv), direction);
  // Each pass counts as a move, also one that only halves the step, so there are at most 200
  // passes.
  for (int halvings = 0, moves = 0; halvings < kHalvings && moves < kMaxMoves; ++moves) {
    const Vec2 from = uv;
    for (const Vec2 move : {Vec2{step.x, 0}, {-step.x, 0}, {0, step.y}, {0, -step.y}}) {
      // Clamping keeps the search in the box. At a bound the outward move gives the same point
      // again, which gains nothing. A move that gains is taken at once, so one pass can go along
      // both axes.
      const Vec2 next{box.u.Clamp(uv.x + move.x), box.v.Clamp(uv.y + move.y)};
      const double nextHeight = Dot(surface.Point(next), direction);
      if (nextHeight <= height + kGain) continue;
      uv = next;
      height = nextHeight;
    }
    if (uv != from) continue;
    // Only a pass without any gain refines the step. After 14 halvings a step of 0.2 is down to
    // about 0.000012.
    step *= 0.5;
    ++halvings;
  }
  return uv;
}

}  // namespace

void Extent::Add(const Edge* edge) {
  // A tolerant edge's nominal curve is not part of the model.
  const Path path = edge->fins.empty() ? edge->path : PathOf(edge->fins.front());
  SampledEdge& sampled = edges_.emplace_back(path.curve, path.curve->Breaks(path.range));
  // The derivatives are kept with the points, since their signs later tell which spans hold a
  // summit.
  for (const double t : sampled.params) sampled.samples.push_back(path.curve->Evaluate(t));
}

// Edges alone are not enough, because a curved face can bulge beyond its boundary.
void Extent::Add(FaceSpan faces) {
  for (const Edge* edge : EdgesOf(faces)) Add(edge);
  for (const Face* face : faces) AddInterior(face);
}

void Extent::Add(const Body* body) {
  Add(FacesOf(body));
  // Wire edges and acorns belong to no face, so they have to be taken from the shells.
  for (const Shell* shell : ShellsOf(body)) {
    for (const Edge* edge : shell->wireEdges) Add(edge);
    if (shell->acorn) Add(shell->acorn->position);
  }
}

void Extent::AddInterior(const Face* face) {
  const Surface& surface = *face->surface;
  const bool ruled = surface.IsStraight(kU) || surface.IsStraight(kV);
  // Through each point of a ruled surface runs a straight line, along which the height is greatest
  // at an end, so the inside cannot rise above the boundary. A pole such as a cone's apex is the
  // exception: it can be the highest point with no edge there.
  if (ruled && PolesOf(surface).empty()) return;
  FaceDomain domain(face);
  for (const Pole& pole : domain.Poles())
    if (domain.Covers(pole)) Add(pole.point);
  if (ruled) return;

  // The grid's size is the product of both counts, hence the limit: beyond 64 breaks, even ones at
  // a 64th of the range replace them. Fewer than 5 are divided more finely, so that a summit is
  // less likely to slip between the lines.
  const auto lines = [&](int axis) {
    constexpr std::size_t kFew = 5, kMost = 64;
    const Interval range = domain.Box()[axis];
    const std::vector<double> breaks = surface.Breaks(axis, range);
    if (breaks.size() > kMost) return EvenBreaks(range, range.Length() / kMost);
    return Subdivided(breaks, breaks.size() < kFew ? 4 : 2);
  };
  std::vector<double> us = lines(kU), vs = lines(kV);
  std::vector<Vec3> grid;
  // The point at us[i], vs[j] lands at i * columns + j, which is how Extend reads it.
  for (const double u : us)
    for (const double v : vs) grid.push_back(surface.Point({u, v}));
  faces_.push_back({std::move(domain), std::move(us), std::move(vs), std::move(grid)});
}

void Extent::Extend(const SampledEdge& edge, const Vec3& direction, double& reach) {
  for (std::size_t i = 1; i < edge.samples.size(); ++i) {
    const CurvePoint &from = edge.samples[i - 1], &to = edge.samples[i];
    const double rise = Dot(from.derivative, direction), fall = Dot(to.derivative, direction);
    // A summit is sought only where the curve rises at the start of the span and falls at its end.
    // Elsewhere the samples, already counted in `reach`, are taken as enough.
    if (rise <= 0 || fall >= 0) continue;
    // Takes the chord as the most that the span can gain: from height 3 with a chord of 2, a reach
    // of 6 is out of range and no root is sought.
    if (Dot(from.point, direction) + Distance(from.point, to.point) < reach) continue;
    const double t = FindRoot(edge.params[i - 1], rise, edge.params[i], fall, [&](double s) {
      return Dot(edge.curve->Evaluate(s).derivative, direction);
    });
    reach = std::max(reach, Dot(edge.curve->Point(t), direction));
  }
}

// Climbs from each grid point that is as high as its neighbours and could gain on `reach`.
void Extent::Extend(const SampledFace& face, const Vec3& direction, double& reach) {
  const Surface& surface = face.domain.GetSurface();
  const int rows = static_cast<int>(face.us.size()), columns = static_cast<int>(face.vs.size());
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      // At the rim a missing neighbour is replaced by the point itself, which cannot outdo it.
      const int up = std::max(i - 1, 0), down = std::min(i + 1, rows - 1);
      const int left = std::max(j - 1, 0), right = std::min(j + 1, columns - 1);
      const double height = Dot(face.grid[i * columns + j], direction);
      Interval around{height, height};
      for (const int neighbour :
           {up * columns + j, down * columns + j, i * columns + left, i * columns + right})
        around.Add(Dot(face.grid[neighbour], direction));
      const bool onRim = up == i || down == i || left == j || right == j;
      // Inside the grid, the drop to the lowest neighbour limits what a summit nearby could add.
      // For the height -x * x sampled at -1.4, -0.4 and 0.6, the drop is 1.8 and the true gain
      // 0.16. A rim point has no neighbour on one side to judge by, so the cell's diagonal is
      // used.
      const double hope =
          onRim ? Distance(face.grid[up * columns + left], face.grid[down * columns + right])
                : height - around.low;
      if (around.high > height || height + hope <= reach + kResolution) continue;

      // The cell spans the lines on both sides: with lines at 0, 1 and 2 it is 2 wide, and the
      // climb starts with steps of 0.5.
      const Vec2 cell{face.us[down] - face.us[up], face.vs[right] - face.vs[left]};
      const Vec2 summit =
          Climb(surface, face.domain.Box(), direction, {face.us[i], face.vs[j]}, cell / 4);
      const double top = Dot(surface.Point(summit), direction);
      // The box may reach beyond the face's loops, so a summit counts only if the face contains
      // it. That is asked last, for summits that would raise the reach.
      if (top > reach + kResolution / 10 && face.domain.Contains(summit)) reach = top;
    }
  }
}

// The direction must have unit length, because heights along it are compared with distances.
// Points and samples go first: the higher the reach already is, the more spans and grid points
// Extend can skip. With nothing added the result is minus infinity.
double Extent::Reach(const Vec3& direction) const {
  double reach = -kInfinity;
  for (const Vec3& point : points_) reach = std::max(reach, Dot(point, direction));
  for (const SampledEdge& edge : edges_)
    for (const CurvePoint& sample : edge.samples)
      reach = std::max(reach, Dot(sample.point, direction));
  for (const SampledEdge& edge : edges_) Extend(edge, direction, reach);
  for (const SampledFace& face : faces_) Extend(face, direction, reach);
  return reach;
}

Box3 Extent::Box(const Transform& placement) const {
  Box3 box;
  for (int axis = 0; axis < 3; ++axis) {
    // A placed point's coordinate is the origin's plus the dot product with this row, so the row's
    // length scales the reach. With origin 10, scale 2 and a body from 1 to 3, high is 10 + 2 * 3
    // = 16; the reach backwards is -1, so low is 10 + 2 = 12.
    const Vec3 row{placement.x[axis], placement.y[axis], placement.z[axis]};
    box.high[axis] = placement.origin[axis] + Length(row) * Reach(Normalized(row));
    box.low[axis] = placement.origin[axis] - Length(row) * Reach(-Normalized(row));
  }
  return box;
}

Box3 PartBox(const Entity* part, bool facesOnly) {
  struct Known {
    Extent extent;
    Box3 own;
  };
  // A body placed many times is sampled once, and only its box is worked out anew where needed.
  std::unordered_map<const Body*, Known> bodies;
  Box3 box;
  ForEachPlacedBody(part, [&](const Body* body, const Transform& placement) {
    const auto [entry, isNew] = bodies.try_emplace(body);
    Known& known = entry->second;
    if (isNew) {
      facesOnly ? known.extent.Add(FacesOf(body)) : known.extent.Add(body);
      known.own = known.extent.Box();
    }
    // Nothing was added, as for a body of wires when only faces count. Its box has no corners to
    // place.
    if (known.own.IsEmpty()) return;

    // The body's own box, placed, is exact if the axes stay; otherwise it tells whether to look.
    Box3 loose;
    for (const double x : {known.own.low.x, known.own.high.x})
      for (const double y : {known.own.low.y, known.own.high.y})
        for (const double z : {known.own.low.z, known.own.high.z})
          loose.Add(placement.Point({x, y, z}));
    if (Transform{.origin = placement.origin} == placement) {
      box.Add(loose);
    } else if (!box.Contains(loose.low) || !box.Contains(loose.high)) {
      // Turned corners can overstate: the box of a unit sphere, turned by 45 degrees about an
      // axis, reaches 1.41 instead of 1. So the extent is asked again along the turned axes, but
      // only if the loose box sticks out of what is already covered.
      box.Add(known.extent.Box(placement));
    }
  });
  return box;
}

}  // namespace quilmora::kernel

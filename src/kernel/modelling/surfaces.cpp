// surfaces.cpp: a surface is guessed from its two parameter lines through one point, and every
// guess is tested on a grid.
#include "kernel/modelling/surfaces.h"

#include <unordered_set>

#include "kernel/geometry/analytic.h"
#include "kernel/modelling/exact_edges.h"
#include "kernel/modelling/paths.h"
#include "kernel/modelling/sp_curves.h"
#include "kernel/modelling/tolerances.h"

namespace quilmora::kernel {
namespace {

// Small enough for exact edges to stay within the resolution of the new surface.
constexpr double kSameSurface = 0.1 * kResolution;
// The sine of an angle that only rounding accounts for.
constexpr double kParallel = 1e-10;
// Metres. Even under a tiny face, surfaces are compared over this much.
constexpr double kLeastReach = 1e-3;

bool IsAnalytic(const Surface& surface) {
  return surface.Class() >= PK_CLASS_plane && surface.Class() <= PK_CLASS_torus;
}

// Whether the parameter lacks a bound at an end, where its range then stops at the stand-in for
// one. A spline's knots bound both of its parameters, whatever their values.
bool IsUnbounded(const Surface& surface, int axis) {
  const Interval range = surface.Param(axis).range;
  return surface.Class() != PK_CLASS_bsurf &&
         (range.low == -kUnbounded || range.high == kUnbounded);
}

// The part of a face's surface over which others are compared with it.
struct Patch {
  explicit Patch(const Face* face);

  template <class Test>
  bool Everywhere(const Test& test) const {
    if (!test(anchor)) return false;
    const std::vector<double> vs = Subdivided(surface->Breaks(kV, box.v), 2);
    return std::ranges::all_of(Subdivided(surface->Breaks(kU, box.u), 2), [&](double u) {
      return std::ranges::all_of(vs, [&](double v) { return test(Vec2{u, v}); });
    });
  }

  Path ParameterLine(int axis) const {
    Vec3 from = Lifted(anchor), to = from;
    from[axis] = box[axis].low;
    to[axis] = box[axis].high;
    return {std::make_shared<SpCurve>(surface, nurbs::Curve::Line(from, to)), {0, 1}};
  }

  SurfacePtr surface;
  UvBox box;
  Vec2 anchor;  // Inside the box, and so at no pole.
};

Patch::Patch(const Face* face) : surface(face->surface), box(surface->Range()) {
  Box3 extent;
  for (const Fin* fin : FinsOf(face)) {
    const Path path = PathOf(fin);
    extent.Add(path.Start());
    extent.Add(PointAt(path, 0.5));
  }
  for (const int axis : {kU, kV}) {
    // An unbounded parameter is a length, and is cut to the face's reach. A spline's is bounded by
    // its knots, which may run to millions, being in whatever unit the model was drawn: cut the
    // same way, a few millimetres of a large face would speak for all of it.
    if (IsUnbounded(*surface, axis) && !extent.IsEmpty()) {
      const Fin* fin = FinsOf(face).front();
      const double on =
          (fin->path ? UvAt(fin->path, 0.5) : surface->Invert(PathOf(fin).Start()))[axis];
      const double reach = std::max(extent.Diagonal(), kLeastReach);
      box[axis] = {box[axis].Clamp(on - reach), box[axis].Clamp(on + reach)};
    }
    anchor[axis] = box[axis].At(0.45);
  }
}

bool LiesOn(const Patch& patch, const Surface& analytic) {
  return patch.Everywhere([&](Vec2 uv) {
    const Vec3 point = patch.surface->Point(uv);
    return Distance(analytic.Point(analytic.Invert(point)), point) <= kSameSurface;
  });
}

// The affine map from the patch's parameters to those of the same points on `analytic`, if any.
std::optional<Transform> AffineMap(const Patch& patch, const Surface& analytic) {
  const SurfacePoint here = patch.surface->Evaluate(patch.anchor);
  const Vec2 to = analytic.Invert(here.point);
  const SurfacePoint there = analytic.Evaluate(to);
  Transform map{.x = Lifted(there.Solve(here.du)), .y = Lifted(there.Solve(here.dv))};
  map.origin = Lifted(to) - map.Vector(Lifted(patch.anchor));
  const bool holds = patch.Everywhere([&](Vec2 uv) {
    return Distance(analytic.Point(Flat(map.Point(Lifted(uv)))), patch.surface->Point(uv)) <=
           kSameSurface;
  });
  return holds ? std::optional(map) : std::nullopt;
}

// What `profile` sweeps when turned about the axis of `circle`; both pass through `point`.
SurfacePtr Revolution(const Circle& circle, const Curve& profile, const Patch& patch,
                      const Vec3& point) {
  const Vec3 &centre = circle.frame.origin, &axis = circle.frame.z;
  const Vec3 out = Normalized(point - centre);
  if (const auto* line = profile.As<Line>()) {
    const double spread = Dot(line->direction, out), rise = Dot(line->direction, axis);
    // A cone that the face cannot tell from a cylinder is that cylinder: its apex would lie far
    // outside the size box, and sums taken from there lose every digit that the face needs.
    if (auto cylinder = std::make_shared<Cylinder>(circle.frame, circle.radius);
        std::abs(spread) < kParallel || LiesOn(patch, *cylinder)) {
      return cylinder;
    }
    if (std::abs(rise) < kParallel) return nullptr;
    return std::make_shared<Cone>(
        MakeFrame(centre, spread * rise > 0 ? axis : -axis, circle.frame.x), circle.radius,
        std::atan(std::abs(spread / rise)));
  }
  const Circle& section = *profile.As<Circle>();
  const Vec3 offset = section.frame.origin - centre;
  const Transform frame = MakeFrame(centre + axis * Dot(offset, axis), axis, circle.frame.x);
  const double major = Dot(offset, out);
  if (std::abs(major) < kSameSurface) return std::make_shared<Sphere>(frame, section.radius);
  if (major + section.radius < kLeastTolerance) return nullptr;
  return std::make_shared<Torus>(frame, major, section.radius);
}

SurfacePtr AnalyticForm(const Patch& patch) {
  const SurfacePoint at = patch.surface->Evaluate(patch.anchor);
  const Vec3 normal = Cross(at.du, at.dv);
  if (!(Length(normal) > 0)) return nullptr;
  if (const auto plane = std::make_shared<Plane>(MakeFrame(at.point, normal, at.du));
      LiesOn(patch, *plane)) {
    return plane;
  }
  const std::array lines{AsLineOrCircle(patch.ParameterLine(kU)).curve,
                         AsLineOrCircle(patch.ParameterLine(kV)).curve};
  for (const int axis : {kU, kV}) {
    if (!lines[kU] || !lines[kV] || !lines[axis]->As<Circle>()) continue;
    const SurfacePtr guess =
        Revolution(*lines[axis]->As<Circle>(), *lines[1 - axis], patch, at.point);
    if (guess && LiesOn(patch, *guess)) return guess;
  }
  return nullptr;
}

Path Mapped(const Path& path, const SurfacePtr& surface, const Transform& map) {
  nurbs::Curve uv = SpCurveOf(path).uv->spline.Transformed(map);
  return {std::make_shared<SpCurve>(surface, std::move(uv)), path.range, path.forward};
}

// Without a map the fins are projected; the face stays as it is if one would fall into pieces.
void MoveFace(Store& store, const Face* face, const Patch& patch, const SurfacePtr& analytic,
              const std::optional<Transform>& map) {
  std::vector<std::pair<const Fin*, Path>> paths;
  for (const Fin* fin : FinsOf(face)) {
    if (!fin->path) continue;
    const std::vector<Path> moved = map ? std::vector{Mapped(fin->path, analytic, *map)}
                                        : Projected(fin->path, analytic, kResolution);
    if (moved.size() != 1) return;
    paths.emplace_back(fin, moved.front());
  }
  for (auto& [fin, path] : paths) store.Edit(fin).path = std::move(path);

  Face& moved = store.Edit(face);
  const Vec3 normal = analytic->Project(patch.surface->Point(patch.anchor)).normal;
  if (Dot(normal, patch.surface->Normal(patch.anchor)) < 0) moved.sense = !moved.sense;
  moved.surface = analytic;
  if (!analytic->As<Plane>() && !analytic->As<Sphere>()) return;
  // These are smooth where the old surface had a pole.
  std::erase_if(moved.loops, [&store](const Loop* loop) {
    if (loop->vertex == nullptr) return false;
    store.Erase(loop->vertex);
    store.Erase(loop);
    return true;
  });
}

// A cheap test that spares most neighbours the full one.
bool AreTangentAlong(const Fin* fin, const Surface& a, const Surface& b) {
  const Vec3 point = PointAt(PathOf(fin), 0.5);
  return Length(Cross(a.Project(point).normal, b.Project(point).normal)) < 1e3 * kParallel;
}

}  // namespace

void SimplifySurfaces(Store& store, const Body* body) {
  for (const Face* face : FacesOf(body)) {
    if (IsAnalytic(*face->surface) || face->surface->Class() == PK_CLASS_blendsf) continue;
    const Patch patch(face);
    const SurfacePtr analytic = AnalyticForm(patch);
    if (!analytic) continue;
    const std::optional<Transform> map = AffineMap(patch, *analytic);
    // Exact edges need no projection, and would not come through one exact.
    if (!map)
      for (const Fin* fin : FinsOf(face)) MakeExact(store, fin->edge);
    MoveFace(store, face, patch, analytic, map);
  }
}

void ShareSurfaces(Store& store, const Body* body) {
  std::unordered_set<const Face*> settled;
  for (const Face* first : FacesOf(body)) {
    if (!IsAnalytic(*first->surface) || !settled.insert(first).second) continue;
    const SurfacePtr surface = first->surface;
    for (std::vector waiting{first}; !waiting.empty();) {
      const std::vector<const Fin*> fins = FinsOf(waiting.back());
      waiting.pop_back();
      for (const Fin* fin : fins) {
        const Face* face = Partner(fin) ? FaceOf(Partner(fin)) : nullptr;
        if (face == nullptr || face->surface->Class() != surface->Class() || settled.contains(face))
          continue;
        if (face->surface != surface) {
          if (!AreTangentAlong(fin, *surface, *face->surface)) continue;
          const Patch patch(face);
          const std::optional<Transform> map = AffineMap(patch, *surface);
          if (!map) continue;
          MoveFace(store, face, patch, surface, map);
        }
        settled.insert(face);
        waiting.push_back(face);
      }
    }
  }
}

}  // namespace quilmora::kernel

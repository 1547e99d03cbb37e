// standalone_surfaces.cpp: datum planes, and sheets of one face over a surface's whole range.
#include "writer-v5/entities/standalone_surfaces.h"

#include "writer-v5/entities/bodies.h"
#include "writer-v5/entities/edge_curves.h"
#include "writer-v5/entities/shell_assembly.h"
#include "writer-v5/entities/shell_split.h"
#include "writer-v5/geometry/datum_plane.h"
#include "writer-v5/part/part.h"

namespace quilmora::writer {
namespace {

constexpr Vec2 kAlongU{1, 0}, kAlongV{0, 1};
constexpr double kApexRadius = 1e-14;

Interval FromZero(Interval range) { return {0, range.Length()}; }

}  // namespace

int CreateDatumPlane(CCatV5Part& part, const PlaneFrame& plane, std::string_view name) {
  const ShapeFeature shape = part.Tree().AddWire(WireKind::kPlane, name);
  EntityStore& store = part.Entities();
  const int body = AddDatumPlane(store.Geometry(), store.Naming(), plane, shape.feature);
  return RegisterResult<FeatureEntity>(store, body, shape);
}

int CreateStandaloneSheet(CCatV5Part& part, int surface, const SurfaceBorder& border,
                          std::string_view name) {
  EntityStore& store = part.Entities();
  std::vector<OrientedId> pcurves;
  for (const auto& [line, forward] : border.sides)
    pcurves.push_back({CEdgeLine::CreateEntity(store, surface, line), forward});
  for (std::size_t i = 0; i < pcurves.size(); ++i)
    AddBorderCurve(store, {pcurves[i].id, border.sides[i].line.limits});

  const int loop = PendingLoop::CreateEntity(store, pcurves, true);
  const OrientedId face{QNRGEOMFace::CreateEntity(store, {&loop, 1}, border.orientation),
                        border.orientation};
  const int shell = CreateShellOrSheets(part, {&face, 1}, false);
  return shell < 0 ? shell : CSheetBody::CreateEntity(part, {&shell, 1}, {}, name);
}

SurfaceBorder BorderOf(const CylinderData& cylinder) {
  const Interval u = Scaled(cylinder.sweep, cylinder.radius), v = cylinder.length;
  return {{{{{0, v.high}, kAlongU, u}, false},
           {{{u.low, v.low}, kAlongV, FromZero(v)}, false},
           {{{0, v.low}, kAlongU, u}},
           {{{u.high, v.low}, kAlongV, FromZero(v)}}}};
}

SurfaceBorder BorderOf(const ConeData& cone) {
  const Interval u = cone.sweep, v = cone.length;
  if (cone.radius < kApexRadius)
    return {{{{{u.high, 0}, kAlongV, {0, v.high}}},
             {{{u.low, v.high}, kAlongU, FromZero(u)}, false},
             {{{u.low, 0}, kAlongV, {0, v.high}}, false}}};
  return {{{{{u.low, v.low}, kAlongU, FromZero(u)}},
           {{{u.high, v.low}, kAlongV, FromZero(v)}},
           {{{u.low, v.high}, kAlongU, FromZero(u)}, false},
           {{{u.low, v.high}, -kAlongV, FromZero(v)}}}};
}

SurfaceBorder BorderOf(const SphereData& sphere) {
  const Interval u = Scaled(sphere.sweep, sphere.radius),
                 v = Scaled(sphere.generator, sphere.radius);
  return {{{{{0, v.low}, kAlongU, u}},
           {{{u.high, 0}, kAlongV, v}},
           {{{u.high, v.high}, -kAlongU, FromZero(u)}},
           {{{u.low, v.high}, -kAlongV, FromZero(v)}}}};
}

SurfaceBorder BorderOf(const TorusData& torus) {
  const Interval u = Scaled(torus.sweep, torus.radius);
  const Interval v = Scaled(torus.generator, torus.generatorRadius);
  return {{{{{0, v.low}, kAlongU, u}, false},
           {{{u.low, 0}, kAlongV, v}},
           {{{0, v.high}, kAlongU, u}},
           {{{u.high, 0}, kAlongV, v}, false}},
          false};
}

}  // namespace quilmora::writer

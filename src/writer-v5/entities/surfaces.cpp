// surfaces.cpp: the checks on each kind of surface. They are worded so that a NaN fails them.
#include "writer-v5/entities/surfaces.h"

#include "writer-v5/geometry/shape_records.h"
#include "writer-v5/support/status.h"

namespace quilmora::writer {
namespace {

constexpr double Degrees(double radians) { return radians * (180 / kPi); }

bool IsWideEnough(double radius, Interval sweep) {
  const double degrees = Degrees(sweep.Length());
  return radius >= kMinRadius && degrees >= 0.1 && degrees * radius >= 0.01;
}

// A surface takes the id after an unused one; all but a plane leave another unused behind them.
template <class Surface>
int AddSurface(EntityStore& store, GeometryRecord record, int idCount = 3) {
  const int id = store.Geometry().TakeIds(idCount) + 1;
  store.Geometry().Set(id, std::move(record));
  return store.RegisterForShell(id, Surface());
}

}  // namespace

int CheckKnots(const KnotVector& knots) {
  if (knots.degree < 1) return status::kBadDegree;
  if (knots.knots.size() < 2 || knots.multiplicities.size() != knots.knots.size())
    return status::kBadKnotCount;
  return status::kOk;
}

int CPlanarSurface::CreateEntity(EntityStore& store, const PlaneFrame& plane) {
  return AddSurface<CPlanarSurface>(store, EncodePlane(store.Profile(), plane), 2);
}

int CCylindricalSurface::CreateEntity(EntityStore& store, const CylinderData& cylinder) {
  const bool isSound = IsWideEnough(cylinder.radius, cylinder.sweep) && cylinder.sweep.low >= 0 &&
                       cylinder.length.Length() > 0;
  if (!isSound) return status::kBadCylinder;
  return AddSurface<CCylindricalSurface>(store, EncodeCylinder(store.Profile(), cylinder));
}

int CConicalSurface::CreateEntity(EntityStore& store, const ConeData& cone) {
  const bool isSound = 0 < cone.slantAngle && cone.slantAngle < kPi && cone.radius >= 0 &&
                       cone.sweep.low >= 0 && Degrees(cone.sweep.Length()) >= 0.01;
  if (!isSound) return status::kBadCone;
  return AddSurface<CConicalSurface>(store, EncodeCone(store.Profile(), cone));
}

int CSphericalSurface::CreateEntity(EntityStore& store, const SphereData& sphere) {
  if (!IsWideEnough(sphere.radius, sphere.sweep)) return status::kBadSphere;
  return AddSurface<CSphericalSurface>(store, EncodeSphere(store.Profile(), sphere));
}

int CToroidalSurface::CreateEntity(EntityStore& store, const TorusData& torus) {
  const double sweep = torus.sweep.Length(), generator = std::abs(torus.generator.Length());
  const bool isSound = torus.radius >= 1.01e-4 && sweep >= 1e-4 &&
                       sweep * torus.radius >= kMinRadius && torus.generatorRadius >= kMinRadius &&
                       generator >= 1e-5 && generator * torus.generatorRadius >= kMinRadius;
  if (!isSound) return status::kBadTorus;
  return AddSurface<CToroidalSurface>(store, EncodeTorus(store.Profile(), torus));
}

int CBSplineSurface::CreateEntity(EntityStore& store, const BSplineSurfaceData& surface) {
  // A bad degree in either direction is reported before a bad knot count.
  if (surface.v.degree < 1) return status::kBadDegree;
  for (const KnotVector& knots : {surface.u, surface.v})
    if (const int result = CheckKnots(knots); result != status::kOk) return result;
  if (surface.poles.empty()) return status::kNoPoles;

  const long long rows = surface.u.PoleCount(), columns = surface.v.PoleCount();
  const long long poleCount = std::ssize(surface.poles);
  if (std::min(rows, columns) < 1 || std::max(rows, columns) > poleCount ||
      !HasPoles(rows * columns, surface.poles.size(), surface.weights.size()))
    return status::kSurfacePoleMismatch;
  return AddSurface<CBSplineSurface>(store, EncodeBSplineSurface(store.Profile(), surface));
}

}  // namespace quilmora::writer

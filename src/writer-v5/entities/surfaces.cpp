// surfaces.cpp: planes and splines. The checks are worded so that a NaN fails them.
#include "writer-v5/entities/surfaces.h"

#include "writer-v5/geometry/shape_records.h"
#include "writer-v5/support/status.h"

namespace quilmora::writer {
// If TakeIds(3) returns 50, the surface is 51, and 50 and 52 stay without a record. The entity is
// a plain SurfaceEntity whatever the kind of surface, so look it up as that and not as
// CPlanarSurface.
int AddSurface(EntityStore& store, GeometryRecord record, int idCount) {
  const int id = store.Geometry().TakeIds(idCount) + 1;
  store.Geometry().Set(id, std::move(record));
  return store.RegisterForShell(id, SurfaceEntity());
}

int CheckKnots(const KnotVector& knots) {
  if (knots.degree < 1) return status::kBadDegree;
  if (knots.knots.size() < 2 || knots.multiplicities.size() != knots.knots.size())
    return status::kBadKnotCount;
  return status::kOk;
}

int CPlanarSurface::CreateEntity(EntityStore& store, const PlaneFrame& plane) {
  return AddSurface(store, EncodePlane(store.Profile(), plane), 2);
}

int CBSplineSurface::CreateEntity(EntityStore& store, const BSplineSurfaceData& surface) {
  // A bad degree in either direction is reported before a bad knot count.
  if (surface.v.degree < 1) return status::kBadDegree;
  for (const KnotVector& knots : {surface.u, surface.v})
    if (const int result = CheckKnots(knots); result != status::kOk) return result;
  // Tested apart, as no poles at all would otherwise be reported as a mismatch.
  if (surface.poles.empty()) return status::kNoPoles;

  const long long rows = surface.u.PoleCount(), columns = surface.v.PoleCount();
  const long long poleCount = std::ssize(surface.poles);
  // Both counts are bounded before they are multiplied. Without the lower bound, -2 and -3 would
  // pass for 6 poles. 4 rows and 5 columns need exactly 20 poles, and either 20 weights or none.
  if (std::min(rows, columns) < 1 || std::max(rows, columns) > poleCount ||
      !HasPoles(rows * columns, surface.poles.size(), surface.weights.size()))
    return status::kSurfacePoleMismatch;
  return AddSurface(store, EncodeBSplineSurface(store.Profile(), surface));
}

}  // namespace quilmora::writer

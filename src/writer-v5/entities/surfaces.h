// surfaces.h: the surfaces on which faces lie. Each CreateEntity returns an id or a status.
#pragma once
#include "writer-v5/entities/entity_store.h"
#include "writer-v5/geometry/shapes.h"

namespace quilmora::writer {

struct SurfaceEntity : CCatV5Entity {};

// Enters a checked surface's record and returns its id. A surface takes the id after an unused
// one; all but a plane leave another unused behind them.
int AddSurface(EntityStore& store, GeometryRecord record, int idCount = 3);

struct CPlanarSurface : SurfaceEntity {
  static int CreateEntity(EntityStore& store, const PlaneFrame& plane);
};

struct CBSplineSurface : SurfaceEntity {
  static int CreateEntity(EntityStore& store, const BSplineSurfaceData& surface);
};

// The smallest radius that V5 resolves, in millimetres.
inline constexpr double kMinRadius = 0.001;

// A status: a spline needs a degree, and at least two knots with their multiplicities.
int CheckKnots(const KnotVector& knots);

// Whether there are as many poles as the knots need, and as many weights, if any.
constexpr bool HasPoles(long long needed, std::size_t poles, std::size_t weights) {
  return needed > 0 && poles == static_cast<std::size_t>(needed) &&
         (weights == 0 || weights == poles);
}

}  // namespace quilmora::writer

// edge_curves.cpp: the checks on p-curves and edge curves.
#include "writer-v5/entities/edge_curves.h"

#include "writer-v5/entities/surfaces.h"
#include "writer-v5/geometry/shape_records.h"
#include "writer-v5/geometry/topology_records.h"
#include "writer-v5/support/status.h"

namespace quilmora::writer {
namespace {

constexpr double kMinArcLength = 0.058;

// Shared last step of the four p-curve types. The encoders put the surface first among the links,
// and it has to be read before the record is moved into the stream.
template <class PCurve>
int AddPCurve(EntityStore& store, GeometryRecord record, std::span<const double> knots = {}) {
  PCurve pcurve;
  pcurve.surface = record.links.front();
  pcurve.knots.assign(knots.begin(), knots.end());
  return store.RegisterForShell(store.Geometry().Add(std::move(record)), std::move(pcurve));
}

}  // namespace

int CEdgeLine::CreateEntity(EntityStore& store, int surface, const EdgeLineData& line) {
  if (!store.Find<SurfaceEntity>(surface)) return status::kNotASurface;
  return AddPCurve<CEdgeLine>(store, EncodeEdgeLine(store.Profile(), surface, line));
}

int CEdgeArc::CreateEntity(EntityStore& store, int surface, const EdgeArcData& arc) {
  if (!store.Find<SurfaceEntity>(surface)) return status::kNotASurface;
  // The length is taken without its sign, so arcs may run either way round. Writing the test as a
  // negated `>=` also refuses a radius or an angle that is not a number.
  if (!(arc.radius >= kMinRadius && std::abs(arc.angles.Length()) * arc.radius >= kMinArcLength))
    return status::kBadCircle;
  const bool isOnPlane = store.Geometry().Get(surface).type == record_type::kPlane;
  return AddPCurve<CEdgeArc>(store, EncodeEdgeArc(store.Profile(), surface, isOnPlane, arc));
}

int CEdgeSpline::CreateEntity(EntityStore& store, int surface, const EdgeSplineData& spline) {
  if (const int result = CheckKnots(spline.knots); result != status::kOk) return result;
  const std::size_t count = spline.pointU.size();
  // The number of points must fit a signed 16-bit integer, at most 32767, and the four lists must
  // run in parallel, one entry for each point.
  if (count == 0 || count > std::numeric_limits<std::int16_t>::max() ||
      spline.pointV.size() != count || spline.tangentU.size() != count ||
      spline.tangentV.size() != count)
    return status::kBadEdgeSpline;
  if (!store.Find<SurfaceEntity>(surface)) return status::kNotASurface;
  return AddPCurve<CEdgeSpline>(store, EncodeEdgeSpline(store.Profile(), surface, spline),
                                spline.knots.knots);
}

// Knots are checked before the poles, because the number of poles expected is worked out from
// them.
int CEdgeNURBS::CreateEntity(EntityStore& store, int surface, const EdgeNurbsData& curve) {
  if (const int result = CheckKnots(curve.knots); result != status::kOk) return result;
  if (!store.Find<SurfaceEntity>(surface)) return status::kNotASurface;
  if (!HasPoles(curve.knots.PoleCount(), curve.poles.size(), curve.weights.size()))
    return status::kBadEdgeNurbs;
  return AddPCurve<CEdgeNURBS>(store, EncodeEdgeNurbs(store.Profile(), surface, curve),
                               curve.knots.knots);
}

int CEdgeCurve::CreateEntity(EntityStore& store, std::span<const PCurveRange> sides, double gap) {
  if (sides.empty()) return status::kNoPCurves;
  // All sides are checked before the record is added, so a refused call leaves nothing behind and
  // the lookups below cannot come back null.
  for (const PCurveRange& side : sides)
    if (!store.Find<PCurveEntity>(side.pcurve)) return status::kNotAPCurve;

  const int id = store.Geometry().Add(EncodeEdgeCurve(store.Profile(), sides, gap));
  for (const PCurveRange& side : sides) {
    int& edgeCurve = store.Find<PCurveEntity>(side.pcurve)->edgeCurve;
    // A p-curve keeps the first edge curve made of it. If that one has since been discarded, its
    // id no longer finds an entity and the new curve takes its place.
    if (!store.Find<CEdgeCurve>(edgeCurve)) edgeCurve = id;
  }
  CEdgeCurve entity;
  entity.sides.assign(sides.begin(), sides.end());
  return store.RegisterForShell(id, std::move(entity));
}

// Finds the same end on every side: the low limit for a start, the high limit for an end. A
// p-curve with knots gives the knot span and the place in it; one without gives span 1 and the
// parameter itself, so limits 0 to 100000 start at 1, 0.
int CPOEC::CreateEntity(EntityStore& store, int edgeCurve, VertexType type) {
  const auto* curve = store.Find<CEdgeCurve>(edgeCurve);
  if (curve == nullptr) return status::kNotAnEdgeCurve;

  std::vector<PointOnPCurve> sides;
  for (const auto& [id, limits] : curve->sides) {
    const PCurveEntity& pcurve = *store.Find<PCurveEntity>(id);
    const double t = type == VertexType::kStart ? limits.low : limits.high;
    sides.push_back({id, pcurve.LocateParameter(t), !pcurve.knots.empty()});
  }
  CPOEC point;
  point.edgeCurve = edgeCurve;
  return store.RegisterForShell(
      store.Geometry().Add(EncodeEdgePoint(store.Profile(), edgeCurve, sides.front().at, sides)),
      point);
}

int AddBorderCurve(EntityStore& store, const PCurveRange& side) {
  const int edgeCurve = CEdgeCurve::CreateEntity(store, {&side, 1}, 0);
  // Start, then end, directly after the curve: StartPointOf and EndPointOf depend on this order,
  // and anything added in between would shift the ids.
  CPOEC::CreateEntity(store, edgeCurve, VertexType::kStart);
  CPOEC::CreateEntity(store, edgeCurve, VertexType::kEnd);
  return edgeCurve;
}

}  // namespace quilmora::writer

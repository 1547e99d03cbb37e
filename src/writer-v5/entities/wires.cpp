// wires.cpp: the body of a point, and the one wire body that every curve gets. They differ in how
// their records are numbered.
#include "writer-v5/entities/wires.h"

#include "writer-v5/entities/surfaces.h"
#include "writer-v5/geometry/shape_records.h"
#include "writer-v5/geometry/topology_records.h"
#include "writer-v5/part/part.h"
#include "writer-v5/support/status.h"

namespace quilmora::writer {
namespace {

constexpr double kMinDegreesTimesRadius = 0.058;  // An arc of about 0.001 mm.
constexpr double kFullCircleSlack = 1e-10;        // Degrees.
constexpr int kUnusedIds = 12;                    // Before a line and a circle.

struct VertexIds {
  int point, vertexPoint, vertex;
};

struct WireIds {
  int curve, body, wire, edgeCurve, edge;
  VertexIds start, end;
  // A closed curve is two edges. The second runs from `end` to this point, in the vertex `start`.
  int closingEdge = 0, closingPoint = 0;
};

struct Wire {
  GeometryRecord curve;
  Interval range;
  SpanParameter start, end;
  ScopeClass scopeClass;
};

// The numbering of lines and splines.
WireIds TakeCurveFirstIds(GeometryStream& geometry, int unused) {
  const int id = geometry.TakeIds(unused + 12) + unused;
  return {.curve = id,
          .body = id + 1,
          .wire = id + 3,
          .edgeCurve = id + 4,
          .edge = id + 11,
          .start = {id + 5, id + 7, id + 9},
          .end = {id + 6, id + 8, id + 10}};
}

WireIds TakeCircleIds(GeometryStream& geometry, bool isClosed) {
  const int id = geometry.TakeIds(kUnusedIds + (isClosed ? 13 : 11)) + kUnusedIds;
  const int end = id + (isClosed ? 9 : 8);
  return {.curve = id + 4,
          .body = id,
          .wire = id + 1,
          .edgeCurve = id + 3,
          .edge = id + 2,
          .start = {id + 7, id + 6, id + 5},
          .end = {end + 2, end + 1, end},
          .closingEdge = isClosed ? id + 12 : 0,
          .closingPoint = isClosed ? id + 8 : 0};
}

void SetWireBody(EntityStore& store, const WireIds& ids, const Wire& wire, int feature) {
  GeometryStream& geometry = store.Geometry();
  const StreamProfile& profile = store.Profile();
  const auto setPoint = [&](int id, SpanParameter at) {
    geometry.Set(id, EncodeWirePoint(profile, ids.edgeCurve, ids.curve, at));
  };
  const VertexIds &start = ids.start, &end = ids.end;

  std::vector<int> edges{ids.edge}, startPoints{start.point};
  std::vector<BrepNamingNode> nodes{{ids.edge}, {start.vertex, 2}, {end.vertex, 3}};
  if (ids.closingEdge != 0) {
    setPoint(ids.closingPoint, {1, wire.range.high});
    geometry.Set(ids.closingEdge, EncodeEdge(profile, {ids.edgeCurve, end.vertex, start.vertex,
                                                       end.point, ids.closingPoint}));
    edges = {ids.closingEdge, ids.edge};
    startPoints = {ids.closingPoint, start.point};
    nodes = {{ids.edge, 1}, {ids.closingEdge, 2}};
  }

  geometry.Set(ids.curve, wire.curve);
  geometry.Set(ids.edgeCurve, EncodeWireCurve(profile, ids.curve, wire.range, true));
  setPoint(start.point, wire.start);
  setPoint(end.point, wire.end);
  geometry.Set(start.vertexPoint, EncodeVertexPoint(profile, startPoints));
  geometry.Set(end.vertexPoint, EncodeVertexPoint(profile, {end.point}));
  geometry.Set(start.vertex, EncodeVertex(profile, start.vertexPoint));
  geometry.Set(end.vertex, EncodeVertex(profile, end.vertexPoint));
  geometry.Set(ids.edge, EncodeEdge(profile, {ids.edgeCurve, start.vertex, end.vertex, start.point,
                                              end.point}));
  geometry.Set(ids.wire, EncodeWire(profile, edges));
  GeometryRecord body = EncodeBody(profile, {&ids.wire, 1});
  if (wire.curve.type == record_type::kArc || wire.curve.type == record_type::kEllipse)
    body.flags = record_flags::kPlain;
  geometry.Set(ids.body, std::move(body));
  store.Naming().AddScope({wire.scopeClass, feature, ids.body, nodes});
}

template <class Entity>
int AddWire(CCatV5Part& part, WireKind kind, std::string_view name, const WireIds& ids,
            const Wire& wire) {
  const ShapeFeature shape = part.Tree().AddWire(kind, name);
  SetWireBody(part.Entities(), ids, wire, shape.feature);
  return RegisterResult<Entity>(part.Entities(), ids.body, shape);
}

}  // namespace

int CPoint3D::CreateEntity(CCatV5Part& part, const Vec3& point, std::string_view name) {
  const ShapeFeature shape = part.Tree().AddWire(WireKind::kPoint, name);
  EntityStore& store = part.Entities();
  GeometryStream& geometry = store.Geometry();
  const StreamProfile& profile = store.Profile();

  const int position = geometry.Add(EncodePoint(profile, point));
  const int body = geometry.TakeIds(3), domain = body + 2;
  const int vertexPoint = geometry.Add(EncodeVertexPoint(profile, {position}));
  const BrepNamingNode vertex{geometry.Add(EncodeVertex(profile, vertexPoint))};
  geometry.Set(domain, EncodeVertexDomain(profile, vertex.cell));
  geometry.Set(body, EncodePointBody(profile, domain));
  store.Naming().AddScope({scope_class::kPointOrLine, shape.feature, body, {&vertex, 1}});
  return RegisterResult<CPoint3D>(store, body, shape);
}

int CLine3D::CreateEntity(CCatV5Part& part, const Vec3& start, const Vec3& end,
                          std::string_view name) {
  const Interval range{0, Distance(start, end)};
  if (!(range.high > 0)) return status::kRefused;
  EntityStore& store = part.Entities();
  const Wire wire{EncodeLine(store.Profile(), start, Normalized(end - start), range),
                  range,
                  {1, range.low},
                  {1, range.high},
                  scope_class::kPointOrLine};
  return AddWire<CLine3D>(part, WireKind::kLine, name,
                          TakeCurveFirstIds(store.Geometry(), kUnusedIds), wire);
}

int CCircle3D::CreateEntity(CCatV5Part& part, const CircleData& circle, std::string_view name) {
  const double degrees = std::abs(circle.degrees.Length());
  if (!(circle.radius >= kMinRadius && degrees * circle.radius >= kMinDegreesTimesRadius))
    return status::kBadCircle;
  const bool isClosed = std::abs(degrees - 360) < kFullCircleSlack;
  const Interval range = circle.Range();
  EntityStore& store = part.Entities();
  const Wire wire{EncodeCircle(store.Profile(), circle),
                  range,
                  {1, range.low},
                  {1, isClosed ? range.Middle() : range.high},
                  scope_class::kCircle};
  return AddWire<CCircle3D>(part, WireKind::kCircle, name,
                            TakeCircleIds(store.Geometry(), isClosed), wire);
}

int CEllipse3D::CreateEntity(CCatV5Part& part, const EllipseData& ellipse, std::string_view name) {
  const double degrees = std::abs(ellipse.degrees.Length());
  const double smaller = std::min(ellipse.xRadius, ellipse.yRadius);
  if (!(smaller >= kMinRadius && degrees * smaller >= kMinDegreesTimesRadius && degrees <= 360))
    return status::kBadCircle;
  const Interval range = ellipse.Range();
  EntityStore& store = part.Entities();
  const Wire wire{EncodeEllipse(store.Profile(), ellipse),
                  range,
                  {1, range.low},
                  {1, range.high},
                  scope_class::kCircle};
  return AddWire<CEllipse3D>(part, WireKind::kEllipse, name, TakeCircleIds(store.Geometry(), false),
                             wire);
}

int CBSpline::CreateEntity(CCatV5Part& part, const BSplineCurveData& curve, std::string_view name) {
  if (const int result = CheckKnots(curve.knots); result != status::kOk) return result;
  if (curve.poles.empty()) return status::kNoPoles;
  if (!HasPoles(curve.knots.PoleCount(), curve.poles.size(), curve.weights.size()))
    return status::kCurvePoleMismatch;
  EntityStore& store = part.Entities();
  const Wire wire{EncodeBSplineCurve(store.Profile(), curve),
                  curve.knots.Range(),
                  {},
                  curve.knots.End(),
                  scope_class::kSpline};
  return AddWire<CBSpline>(part, WireKind::kSpline, name, TakeCurveFirstIds(store.Geometry(), 1),
                           wire);
}

}  // namespace quilmora::writer

// wires.cpp: the body of a point, and the one wire body that every curve gets. They differ in how
// their records are numbered.
#include "writer-v5/entities/wires.h"

#include <variant>

#include "writer-v5/entities/surfaces.h"
#include "writer-v5/geometry/shape_records.h"
#include "writer-v5/geometry/topology_records.h"
#include "writer-v5/part/part.h"
#include "writer-v5/support/status.h"

namespace quilmora::writer {
namespace {

// Turns a point, a curve or a chain of curves into the records of a body, a feature in the tree
// and a naming scope for its cells. A curve is first checked and encoded as a Wire, which needs
// only the profile, so a refused one leaves neither ids nor a feature behind. Its ids are then
// taken as one block, since the records name one another by id, and SetWireBody fills them in. The
// composite uses the same checks for its members but lays out a block of its own, in which
// neighbours share a vertex.
constexpr double kMinDegreesTimesRadius = 0.058;  // An arc of about 0.001 mm.
constexpr double kFullCircleSlack = 1e-10;        // Degrees.
constexpr int kUnusedIds = 12;                    // Before a line and a circle.

// An edge names both the vertex and the point. The vertex links to its vertex point, which lists
// the points of the edge ends that meet there.
struct VertexIds {
  int point, vertexPoint, vertex;
};

// Zero in `closingEdge` means that the wire has a single edge. Ids begin at 1, so no real edge can
// have it.
struct WireIds {
  int curve, body, wire, edgeCurve, edge;
  VertexIds start, end;
  // A closed curve is two edges. The second runs from `end` to this point, in the vertex `start`.
  int closingEdge = 0, closingPoint = 0;
};

// `start` and `end` bound the first edge, while `from` and `to` bound the whole curve. The two
// differ on a full circle, whose first edge ends halfway. Only the composite reads `from` and
// `to`, to see whether its members meet.
struct Wire {
  GeometryRecord curve;
  Interval range;
  SpanParameter start, end;
  ScopeClass scopeClass;
  Vec3 from, to;  // Where it starts and ends.
};

// The angle is the parameter of the conic, not the direction seen from the centre. With radii 2
// and 1, 45 degrees gives 1.414 along u and 0.707 along v, which lies at about 26.6 degrees from
// u.
Vec3 OnConic(const Vec3& centre, const PlaneFrame& plane, double xRadius, double yRadius,
             double degrees) {
  const double angle = degrees * kPi / 180;
  return centre + plane.uVector * (xRadius * std::cos(angle)) +
         plane.vVector * (yRadius * std::sin(angle));
}

// Each gives the wire of one curve, or a status.
std::variant<Wire, int> LineWire(const StreamProfile& profile, const Vec3& start, const Vec3& end) {
  const Interval range{0, Distance(start, end)};
  // Written this way round so that a NaN length is refused as well as zero, before the direction
  // is normalized.
  if (!(range.high > 0)) return status::kRefused;
  return Wire{EncodeLine(profile, start, Normalized(end - start), range),
              range,
              {1, range.low},
              {1, range.high},
              scope_class::kPointOrLine,
              start,
              end};
}

// CircleWire and CCircle3D::CreateEntity both ask this of the same angle, and their answers must
// agree: one decides where the first edge ends, the other whether there are ids for a second edge.
bool IsWholeTurn(double degrees) { return std::abs(degrees - 360) < kFullCircleSlack; }

std::variant<Wire, int> CircleWire(const StreamProfile& profile, const CircleData& circle) {
  const double degrees = std::abs(circle.degrees.Length());
  // The product is the length of the arc but for the factor pi/180, so at radius 10 the arc must
  // span at least 0.0058 degrees. A NaN fails the comparison and is refused too.
  if (!(circle.radius >= kMinRadius && degrees * circle.radius >= kMinDegreesTimesRadius))
    return status::kBadCircle;
  const Interval range = circle.Range();
  // A full circle is cut at the middle of its range: 0 to 360 degrees becomes a first edge as far
  // as 180 and a closing edge for the rest.
  return Wire{
      EncodeCircle(profile, circle),
      range,
      {1, range.low},
      {1, IsWholeTurn(degrees) ? range.Middle() : range.high},
      scope_class::kCircle,
      OnConic(circle.centre, circle.plane, circle.radius, circle.radius, circle.degrees.low),
      OnConic(circle.centre, circle.plane, circle.radius, circle.radius, circle.degrees.high)};
}

std::variant<Wire, int> EllipseWire(const StreamProfile& profile, const EllipseData& ellipse) {
  const double degrees = std::abs(ellipse.degrees.Length());
  const double smaller = std::min(ellipse.xRadius, ellipse.yRadius);
  // The smaller radius gives a lower bound for the length of the arc. More than one turn is
  // refused, but exactly 360 degrees passes and stays one edge, with two separate vertices at the
  // same place.
  if (!(smaller >= kMinRadius && degrees * smaller >= kMinDegreesTimesRadius && degrees <= 360))
    return status::kBadCircle;
  const Interval range = ellipse.Range();
  const auto at = [&](double angle) {
    return OnConic(ellipse.centre, ellipse.plane, ellipse.xRadius, ellipse.yRadius, angle);
  };
  return Wire{EncodeEllipse(profile, ellipse),
              range,
              {1, range.low},
              {1, range.high},
              scope_class::kCircle,
              at(ellipse.degrees.low),
              at(ellipse.degrees.high)};
}

std::variant<Wire, int> SplineWire(const StreamProfile& profile, const BSplineCurveData& curve) {
  if (const int result = CheckKnots(curve.knots); result != status::kOk) return result;
  if (curve.poles.empty()) return status::kNoPoles;
  if (!HasPoles(curve.knots.PoleCount(), curve.poles.size(), curve.weights.size()))
    return status::kCurvePoleMismatch;
  // The first and last poles are the ends of the curve only when the knots are clamped. A spline
  // on its own makes no use of `from` and `to`, and the composite refuses unclamped knots before
  // it calls this.
  return Wire{EncodeBSplineCurve(profile, curve),
              curve.knots.Range(),
              {},
              curve.knots.End(),
              scope_class::kSpline,
              curve.poles.front(),
              curve.poles.back()};
}

// The numbering of lines and splines.
WireIds TakeCurveFirstIds(GeometryStream& geometry, int unused) {
  // The unused ids come first, then twelve, of which `id + 2` gets no record. If 115 is the next
  // free id, a line with 12 unused has its curve at 127, its body at 128 and its edge at 138.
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
  // An open arc needs eleven ids after the unused ones, with the body first. A full circle needs
  // two more: its closing point goes in at `id + 8`, which moves the three ids of the end vertex
  // up by one, and its closing edge comes last at `id + 12`.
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
    // The closing point is at the same place as the start point but at the other end of the range,
    // 360 degrees against 0. The start vertex therefore has to list both points.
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

// Call it only with a wire that has passed its checks, because the feature goes into the tree at
// once and is not taken back.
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
  // The id after the body gets no record. If the point is 115, the body is 116, the domain 118,
  // the vertex point 119 and the vertex 120.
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
  EntityStore& store = part.Entities();
  std::variant<Wire, int> wire = LineWire(store.Profile(), start, end);
  if (const int* fault = std::get_if<int>(&wire)) return *fault;
  return AddWire<CLine3D>(part, WireKind::kLine, name,
                          TakeCurveFirstIds(store.Geometry(), kUnusedIds), std::get<Wire>(wire));
}

int CCircle3D::CreateEntity(CCatV5Part& part, const CircleData& circle, std::string_view name) {
  EntityStore& store = part.Entities();
  std::variant<Wire, int> wire = CircleWire(store.Profile(), circle);
  if (const int* fault = std::get_if<int>(&wire)) return *fault;
  const bool isClosed = IsWholeTurn(std::abs(circle.degrees.Length()));
  return AddWire<CCircle3D>(part, WireKind::kCircle, name,
                            TakeCircleIds(store.Geometry(), isClosed), std::get<Wire>(wire));
}

int CEllipse3D::CreateEntity(CCatV5Part& part, const EllipseData& ellipse, std::string_view name) {
  EntityStore& store = part.Entities();
  std::variant<Wire, int> wire = EllipseWire(store.Profile(), ellipse);
  if (const int* fault = std::get_if<int>(&wire)) return *fault;
  return AddWire<CEllipse3D>(part, WireKind::kEllipse, name, TakeCircleIds(store.Geometry(), false),
                             std::get<Wire>(wire));
}

int CBSpline::CreateEntity(CCatV5Part& part, const BSplineCurveData& curve, std::string_view name) {
  EntityStore& store = part.Entities();
  std::variant<Wire, int> wire = SplineWire(store.Profile(), curve);
  if (const int* fault = std::get_if<int>(&wire)) return *fault;
  return AddWire<CBSpline>(part, WireKind::kSpline, name, TakeCurveFirstIds(store.Geometry(), 1),
                           std::get<Wire>(wire));
}

// Every member is an edge, and each shares a vertex with the next: with the last one as well when
// the chain closes.
int CCompositeCurve3D::CreateEntity(CCatV5Part& part, std::span<const CurveMember> members,
                                    std::string_view name) {
  constexpr double kJoinGap = 1e-5;  // Millimetres between the end of a member and the next.
  EntityStore& store = part.Entities();
  const StreamProfile profile = MemberProfile(store.Profile());
  if (members.empty()) return status::kRefused;
  std::vector<Wire> wires;
  for (const CurveMember& member : members) {
    std::variant<Wire, int> wire = std::visit(
        [&](const auto& curve) -> std::variant<Wire, int> {
          using Curve = std::decay_t<decltype(curve)>;
          if constexpr (std::is_same_v<Curve, LineMember>) {
            return LineWire(profile, curve.start, curve.end);
          } else if constexpr (std::is_same_v<Curve, CircleData>) {
            return CircleWire(profile, curve);
          } else if constexpr (std::is_same_v<Curve, EllipseData>) {
            return EllipseWire(profile, curve);
          } else {
            const KnotVector& knots = curve.knots;
            // SplineWire gives the outer poles as the ends, which is right only if both end knots
            // have a multiplicity of degree + 1, so 4 for a cubic. Otherwise the joins would be
            // tested at points that the curve need not reach. The test for empty protects front()
            // and back().
            const bool clamped = !knots.multiplicities.empty() &&
                                 knots.multiplicities.front() == knots.degree + 1 &&
                                 knots.multiplicities.back() == knots.degree + 1;
            if (!clamped) return status::kRefused;
            return SplineWire(profile, curve);
          }
        },
        member);
    if (const int* fault = std::get_if<int>(&wire)) return *fault;
    wires.push_back(std::move(std::get<Wire>(wire)));
  }
  for (std::size_t i = 1; i < wires.size(); ++i)
    if (Distance(wires[i - 1].to, wires[i].from) > kJoinGap) return status::kRefused;
  const std::size_t n = wires.size();
  // A last end too far from the first start leaves the chain open and is no reason to refuse it. A
  // single member counts as open even if its own ends meet.
  const bool closed = n > 1 && Distance(wires.back().to, wires.front().from) <= kJoinGap;
  const std::size_t vertices = closed ? n : n + 1;

  const ShapeFeature shape = part.Tree().AddWire(WireKind::kComposite, name);
  GeometryStream& geometry = store.Geometry();
  // One id is skipped, then come four for each member, two for each vertex, the edges, the wire
  // and the body. An open chain of two members has three vertices and takes 1 + 8 + 6 + 2 + 2 =
  // 19.
  const int first = geometry.TakeIds(static_cast<int>(1 + 4 * n + 2 * vertices + n + 2)) + 1;
  const auto curve = [&](std::size_t i) { return first + 4 * static_cast<int>(i); };
  const auto startPoint = [&](std::size_t i) { return curve(i) + 2; };
  const auto endPoint = [&](std::size_t i) { return curve(i) + 3; };
  const int firstVertex = first + 4 * static_cast<int>(n);
  // The remainder leads the last edge of a closed chain back to vertex 0. An open chain has n + 1
  // vertices, so there vertex(n) is distinct.
  const auto vertex = [&](std::size_t j) {
    return firstVertex + 2 * static_cast<int>(j % vertices);
  };
  const int firstEdge = firstVertex + 2 * static_cast<int>(vertices);
  const int wire = firstEdge + static_cast<int>(n), body = wire + 1;

  for (std::size_t i = 0; i < n; ++i) {
    geometry.Set(curve(i), wires[i].curve);
    geometry.Set(curve(i) + 1, EncodeWireCurve(profile, curve(i), wires[i].range, true));
    geometry.Set(startPoint(i), EncodeWirePoint(profile, curve(i) + 1, curve(i), wires[i].start));
    geometry.Set(endPoint(i), EncodeWirePoint(profile, curve(i) + 1, curve(i), wires[i].end));
  }
  for (std::size_t j = 0; j < vertices; ++j) {
    std::vector<int> points;
    // A vertex joins the start of member j to the end of the member before it. In an open chain of
    // two, vertex 0 has start 0, vertex 1 has start 1 and end 0, and vertex 2 has end 1. When
    // closed, vertex 0 has start 0 and end 1.
    if (j < n) points.push_back(startPoint(j));
    if (j > 0 || closed) points.push_back(endPoint((j + n - 1) % n));
    geometry.Set(vertex(j) + 1, EncodeVertexPoint(profile, points));
    geometry.Set(vertex(j), EncodeVertex(profile, vertex(j) + 1));
  }
  std::vector<int> edges;
  std::vector<BrepNamingNode> nodes;
  for (std::size_t i = 0; i < n; ++i) {
    const int edge = firstEdge + static_cast<int>(i);
    geometry.Set(edge, EncodeEdge(profile, {curve(i) + 1, vertex(i), vertex(i + 1), startPoint(i),
                                            endPoint(i)}));
    edges.push_back(edge);
    nodes.push_back({edge, static_cast<int>(i + 1)});
  }
  // The numbers go on from those of the edges: with three members the free ends are 4 and 5.
  // Vertices between members get no name.
  if (!closed) {
    nodes.push_back({vertex(0), static_cast<int>(n + 1)});
    nodes.push_back({vertex(n), static_cast<int>(n + 2)});
  }
  geometry.Set(wire, EncodeWire(profile, edges));
  geometry.Set(body, EncodeBody(profile, {&wire, 1}));
  store.Naming().AddScope({scope_class::kPointOrLine, shape.feature, body, nodes});
  return RegisterResult<CCompositeCurve3D>(store, body, shape);
}

}  // namespace quilmora::writer

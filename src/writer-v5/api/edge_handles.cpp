// edge_handles.cpp: the trace lines, the writer and the journal record of each handle.
#include "writer-v5/api/edge_handles.h"

#include "writer-v5/api/handle_support.h"
#include "writer-v5/entities/edge_curves.h"
#include "writer-v5/entities/topology.h"

namespace quilmora::writer {

// Each CreateEntity here hands its base class up to three callbacks: one that writes the arguments
// into the trace, one that writes the entity into the current part, and one that builds the
// journal record. Create runs them in that order and returns the new id or a negative status. The
// entities build on each other by id: a p-curve needs a surface, an edge curve its p-curves, a
// point its edge curve, a vertex its points, and an edge its edge curve and two vertices. So
// callers have to work from the surface upwards.
int CQNREdgeLine::CreateEntity(int surface, const EdgeLineData& line) {
  const auto trace = [&](const CallTrace& log) {
    log.Argument("SurfID", surface).Argument("Origin", line.origin);
    log.Argument("Direction", line.direction).Argument("Limits", line.limits);
    log.Argument("Scale", line.scale);
  };
  return Create(trace, Writer<CEdgeLine>(surface, line),
                [&] { return WriteXmlEdgeLine(surface, line); });
}

int CQNREdgeArc::CreateEntity(int surface, const EdgeArcData& arc) {
  const auto trace = [&](const CallTrace& log) {
    log.Argument("SurfID", surface).Argument("Center", arc.centre);
    log.Argument("UVPatches", arc.patchU, arc.patchV).Argument("Radius", arc.radius);
    log.Argument("StartAngle", arc.angles.low).Argument("EndAngle", arc.angles.high);
    log.Argument("Scale", arc.scale);
  };
  return Create(trace, Writer<CEdgeArc>(surface, arc),
                [&] { return WriteXmlEdgeArc(surface, arc); });
}

int CQNREdgeSpline::CreateEntity(int surface, const EdgeSplineData& spline) {
  const auto trace = [&](const CallTrace& log) {
    // The names bind by position, so they follow the order in which EdgeSplineData declares its
    // members. Reordering those members would swap the traced columns without a compile error.
    const auto& [knots, u, v, du, dv] = spline;
    TraceKnots(log.Argument("SurfID", surface), "Degree", "NumberOfKnots", knots);
    log.Argument("NumberOfPoints", u.size());
    // The trace runs before the writer sees the data, so the four lists may differ in length. The
    // shortest one ends the rows: four u values with three du values give NumberOfPoints 4 but
    // three rows.
    for (std::size_t i = 0; i < std::min({u.size(), v.size(), du.size(), dv.size()}); ++i)
      log.Row(u[i], v[i], du[i], dv[i]);
  };
  return Create(trace, Writer<CEdgeSpline>(surface, spline),
                [&] { return WriteXmlEdgeSpline(surface, spline); });
}

int CQNREdgeNURBS::CreateEntity(int surface, const EdgeNurbsData& curve) {
  const auto trace = [&](const CallTrace& log) {
    TraceKnots(log.Argument("SurfID", surface), "Degree", "NumberOfKnots", curve.knots);
    TracePoles(log, curve);
    log.Line("Limits: " + CallTrace::Join("\t", curve.limits.low, curve.limits.high));
  };
  return Create(trace, Writer<CEdgeNURBS>(surface, curve),
                [&] { return WriteXmlEdgeNURBS(surface, curve); });
}

int CQNREdgeCurve::CreateEntity(std::span<const PCurveRange> sides, double gap,
                                double localTolerance) {
  const auto trace = [&](const CallTrace& log) {
    log.Argument("NumberOfPCurve", sides.size());
    for (const PCurveRange& side : sides) log.Row(side.pcurve);
    // Both lines are written for a border too; it has no second side, so LimitOFCurve2 is then the
    // zero interval.
    log.Argument("LimitOFCurve1", LimitsOf(sides, 0)).Argument("LimitOFCurve2", LimitsOf(sides, 1));
    log.Argument("Gap", gap).Argument("LocalTolerance", localTolerance);
  };
  return Create(trace, Writer<CEdgeCurve>(sides, gap),
                [&] { return WriteXmlEdgeCurve(sides, gap, localTolerance); });
}

int CQNRPOEC::CreateEntity(int edgeCurve, VertexType type) {
  const auto trace = [&](const CallTrace& log) {
    log.Argument("EdgeCurveID", edgeCurve).Argument("VertexType", static_cast<int>(type));
  };
  // The record takes only the curve id. The vertex type is found in the trace alone, so the start
  // and end points of one curve give records with the same content.
  return Create(trace, Writer<CPOEC>(edgeCurve, type), [&] { return WriteXmlPOEC(edgeCurve); });
}

int CQNRVertex::CreateEntity(std::span<const int> points) {
  const auto create = [&](CCatV5Part& part) {
    // The switch lies in the part's own entity store, which is why this call needs a lambda that
    // receives the part. It is set before the vertex is written, and not touched when no part is
    // current.
    part.Entities().olderTopologyPath = true;
    return CVertex::CreateEntity(part.Entities(), points);
  };
  return Create([&](const CallTrace& log) { TraceIds(log, "NumberOfPOECs", points); }, create,
                nullptr);
}

int CQNREdge::CreateEntity(int edgeCurve, int startVertex, int endVertex) {
  // With neither trace nor journal, Make builds an empty CallTrace and skips the record. The
  // edge's id is still kept in the handle and returned.
  return Create(nullptr, Writer<CEdge>(edgeCurve, startVertex, endVertex), nullptr);
}

}  // namespace quilmora::writer

// topology_records.h: the records that tie curves and surfaces into wires, sheets and solids.
#pragma once
#include "writer-v5/geometry/record_writer.h"
#include "writer-v5/geometry/shapes.h"
#include "writer-v5/support/api_records.h"

namespace quilmora::writer {

// The curve of an edge of a wire or of a datum plane, which is one curve over `range`. An edge of a
// wire starts where its curve does.
GeometryRecord EncodeWireCurve(const StreamProfile& profile, int curve, Interval range,
                               bool isWire);
GeometryRecord EncodeWirePoint(const StreamProfile& profile, int edgeCurve, int curve,
                               SpanParameter at);

// The curve of an edge between faces. It has the parameter of its first p-curve, which it maps onto
// that of the second.
GeometryRecord EncodeEdgeCurve(const StreamProfile& profile, std::span<const PCurveRange> sides,
                               double gap);
// The same for two p-curves along a line in space, whose parameter is theirs shifted.
GeometryRecord EncodeAxisCurve(const StreamProfile& profile, int line, Interval lineRange,
                               const PCurveRange& first, int second);

struct PointOnPCurve {
  int pcurve = 0;
  SpanParameter at;
  bool hasSpans = false;  // It is a spline.
};

GeometryRecord EncodeEdgePoint(const StreamProfile& profile, int edgeCurve, SpanParameter at,
                               std::span<const PointOnPCurve> sides);

// The points that meet in a vertex.
GeometryRecord EncodeVertexPoint(const StreamProfile& profile, std::vector<int> points);
GeometryRecord EncodeVertex(const StreamProfile& profile, int vertexPoint);

struct EdgeLinks {
  int edgeCurve = 0;
  int startVertex = 0, endVertex = 0;
  int startPoint = 0, endPoint = 0;
};

GeometryRecord EncodeEdge(const StreamProfile& profile, const EdgeLinks& edge);

GeometryRecord EncodeLoop(const StreamProfile& profile, int surface,
                          std::span<const LoopElement> elements, bool orientation, bool isOuter);
GeometryRecord EncodeFace(const StreamProfile& profile, int surface, std::span<const int> loops,
                          bool orientation);
GeometryRecord EncodeShell(const StreamProfile& profile, std::span<const OrientedId> faces,
                           bool isClosed);
GeometryRecord EncodeVolume(const StreamProfile& profile, std::span<const int> shells);
GeometryRecord EncodeLump(const StreamProfile& profile, int volume);
GeometryRecord EncodeWire(const StreamProfile& profile, std::span<const int> edges);
GeometryRecord EncodeVertexDomain(const StreamProfile& profile, int vertex);

// A body of wires or shells, of lumps, and of one vertex.
GeometryRecord EncodeBody(const StreamProfile& profile, std::span<const int> members,
                          const QNRBox& box = {});
GeometryRecord EncodeSolidBody(const StreamProfile& profile, std::span<const int> lumps,
                               const QNRBox& box);
GeometryRecord EncodePointBody(const StreamProfile& profile, int vertexDomain);

}  // namespace quilmora::writer

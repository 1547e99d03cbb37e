// edge_handles.h: p-curves, edge curves and their points; vertices and edges made by hand.
#pragma once
#include "writer-v5/api/entity_handle.h"

namespace quilmora::writer {

class CQNREdgeLine : public CQNREntity {
 public:
  CQNREdgeLine() : CQNREntity("CQNREdgeLine") {}
  int CreateEntity(int surface, const EdgeLineData& line);
};

class CQNREdgeArc : public CQNREntity {
 public:
  CQNREdgeArc() : CQNREntity("CQNREdgeArc") {}
  int CreateEntity(int surface, const EdgeArcData& arc);
};

class CQNREdgeSpline : public CQNREntity {
 public:
  CQNREdgeSpline() : CQNREntity("CQNREdgeSpline") {}
  int CreateEntity(int surface, const EdgeSplineData& spline);
};

class CQNREdgeNURBS : public CQNREntity {
 public:
  CQNREdgeNURBS() : CQNREntity("CQNREdgeNURBS") {}
  int CreateEntity(int surface, const EdgeNurbsData& curve);
};

class CQNREdgeCurve : public CQNREntity {
 public:
  CQNREdgeCurve() : CQNREntity("CQNREdgeCurve") {}
  // One side for a border, two for an edge between faces. The tolerance is only journalled.
  int CreateEntity(std::span<const PCurveRange> sides, double gap = 0, double localTolerance = 0);
};

// A point on an edge curve. Make the start and then the end right after their curve.
class CQNRPOEC : public CQNREntity {
 public:
  CQNRPOEC() : CQNREntity("CQNRPOEC") {}
  int CreateEntity(int edgeCurve, VertexType type);
};

// Switches the part to the older path (CreateEntityOldMethod) until the next body.
class CQNRVertex : public CQNREntity {
 public:
  CQNRVertex() : CQNREntity("CQNRVertex") {}
  int CreateEntity(std::span<const int> points);
};

class CQNREdge : public CQNREntity {
 public:
  CQNREdge() : CQNREntity("CQNREdge") {}
  int CreateEntity(int edgeCurve, int startVertex, int endVertex);
};

}  // namespace quilmora::writer

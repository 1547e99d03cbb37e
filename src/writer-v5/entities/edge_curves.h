// edge_curves.h: p-curves on surfaces, the edge curves that join them, and their end points.
// Each CreateEntity returns an id or a status.
#pragma once
#include "writer-v5/entities/entity_store.h"
#include "writer-v5/geometry/shapes.h"

namespace quilmora::writer {

struct PCurveEntity : CCatV5Entity {
  SpanParameter LocateParameter(double t) const {
    return knots.empty() ? SpanParameter{1, t} : FindKnotSpan(knots, t);
  }

  int surface = 0;
  std::vector<double> knots;  // Of a spline.
  int edgeCurve = 0;          // The first that was made of it.
};

struct CEdgeLine : PCurveEntity {
  static int CreateEntity(EntityStore& store, int surface, const EdgeLineData& line);
};

struct CEdgeArc : PCurveEntity {
  static int CreateEntity(EntityStore& store, int surface, const EdgeArcData& arc);
};

struct CEdgeSpline : PCurveEntity {
  static int CreateEntity(EntityStore& store, int surface, const EdgeSplineData& spline);
};

struct CEdgeNURBS : PCurveEntity {
  static int CreateEntity(EntityStore& store, int surface, const EdgeNurbsData& curve);
};

// The two points of an edge curve are made right after it, so that their ids follow from its own.
constexpr int StartPointOf(int edgeCurve) { return edgeCurve + 1; }
constexpr int EndPointOf(int edgeCurve) { return edgeCurve + 2; }

struct CEdgeCurve : CCatV5Entity {
  static int CreateEntity(EntityStore& store, std::span<const PCurveRange> sides, double gap);

  std::vector<PCurveRange> sides;
  int edge = 0;  // The shells of one body share it.
};

// A point on an edge curve.
struct CPOEC : CCatV5Entity {
  static int CreateEntity(EntityStore& store, int edgeCurve, VertexType type);

  int edgeCurve = 0;
};

// The edge curve of a border, with both its points.
int AddBorderCurve(EntityStore& store, const PCurveRange& side);

}  // namespace quilmora::writer

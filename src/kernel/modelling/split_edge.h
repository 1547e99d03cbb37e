// split_edge.h: putting a vertex into an edge.
#pragma once
#include "kernel/store/store.h"
#include "kernel/topology/entities.h"

namespace quilmora::kernel {

// Metres. Splits come no nearer than this to a vertex, since receiving systems take shorter edges
// for points.
inline constexpr double kShortestSplit = 1e-6;

struct EdgeSplit {
  const Vertex* vertex;
  const Edge* newEdge = nullptr;  // After the vertex; none for a ring, or a vertex that was there.
};

// `point` lies on the edge, to within its tolerance.
EdgeSplit SplitEdge(Store& store, const Edge* edge, const Vec3& point);

// Makes the vertex tolerant enough to reach this far.
void Widen(Store& store, const Vertex* vertex, double reach);

}  // namespace quilmora::kernel

// vertex_groups.h: finds which ends of edge curves meet, from the loops alone.
#pragma once
#include <vector>

namespace quilmora::writer {

// One passage of a loop along an edge curve. The ids are those of the curve's two points.
struct EdgeUse {
  int from = 0, to = 0;
  int next = 0;  // The index of the use that follows it in its loop.
};

using VertexGroup = std::vector<int>;

// Walks round each corner from face to face, in the order of `uses`. In a sheet the longest walk
// round a vertex replaces the shorter ones. In a solid the first walk stands, so that a vertex
// round which the faces do not close can leave a point in no group.
std::vector<VertexGroup> GroupEdgeEnds(const std::vector<EdgeUse>& uses, bool isSolid);

}  // namespace quilmora::writer

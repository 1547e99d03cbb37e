// cell_adjacency.h: how the faces, edges and vertices of a part meet, by their persistent ids.
#pragma once
#include <unordered_map>
#include <vector>

namespace quilmora::v5 {

class C5GeomContext;

// Loop by loop, once for each use; empty when the id is no face's.
std::vector<int> CollectFaceEdgeIds(const C5GeomContext& geometry, int faceId);
// The start and the end; empty when the id is no edge's.
std::vector<int> CollectEdgeVertexIds(const C5GeomContext& geometry, int edgeId);

// The faces and edges of one volume.
class CC5MfBrpBody {
 public:
  using Ids = std::vector<int>;

  CC5MfBrpBody(const C5GeomContext& geometry, int volumeRecord);

  const Ids& GetFaceEdges(int faceId) const;
  const Ids& GetEdgeFaces(int edgeId) const;
  // Once for each edge that they share.
  Ids GetAdjacentFaces(int faceId) const;

 private:
  std::unordered_map<int, Ids> faceEdges_, edgeFaces_;
};

}  // namespace quilmora::v5

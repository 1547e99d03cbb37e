// cell_adjacency.cpp: reads adjacency off the links of the geometry records.
#include "model-v5/naming/cell_adjacency.h"

#include "common/lookup.h"
#include "model-v5/records/geom_context.h"

namespace quilmora::v5 {
namespace {

using Ids = CC5MfBrpBody::Ids;

// An id of a record of another type counts as not found, so that an edge's id is not read as a
// face's.
int FindRecordOfType(const C5GeomContext& geometry, int id, int type) {
  const int record = geometry.FindRecord(static_cast<std::uint32_t>(id));
  return geometry.GetType(record) == type ? record : kNoValue;
}

const Ids& IdsUnder(const std::unordered_map<int, Ids>& map, int key) {
  // Lets the getters return a reference for an unknown id as well, without adding an entry to the
  // map.
  static const Ids kNone;
  const Ids* ids = FindValue(map, key);
  return ids != nullptr ? *ids : kNone;
}

}  // namespace

Ids CollectFaceEdgeIds(const C5GeomContext& geometry, int faceId) {
  Ids edges;
  for (const int loop : geometry.GetLinks(FindRecordOfType(geometry, faceId, record_type::kFace))) {
    if (geometry.GetType(loop) != record_type::kLoop) continue;
    // The order of the links is kept, because CollectRing walks around a face by the positions in
    // this list.
    for (const int link : geometry.GetLinks(loop))
      if (geometry.GetType(link) == record_type::kEdge) edges.push_back(geometry.GetId(link));
  }
  return edges;
}

Ids CollectEdgeVertexIds(const C5GeomContext& geometry, int edgeId) {
  const int edge = FindRecordOfType(geometry, edgeId, record_type::kEdge);
  const int start = geometry.GetLink(edge, edge_link::kStartVertex);
  const int end = geometry.GetLink(edge, edge_link::kEndVertex);
  // The result has two ids or none, so callers need not deal with a single end.
  if (start == kNoValue || end == kNoValue) return {};
  return {geometry.GetId(start), geometry.GetId(end)};
}

CC5MfBrpBody::CC5MfBrpBody(const C5GeomContext& geometry, int volumeRecord) {
  for (const int shell : geometry.GetLinks(volumeRecord)) {
    for (const int face : geometry.GetLinks(shell)) {
      const int faceId = geometry.GetId(face);
      // A face that is linked a second time would otherwise be entered again under each of its
      // edges, and its neighbours would count it double.
      if (faceEdges_.contains(faceId)) continue;
      // Assigning inside the loop header stores the list and then walks the stored copy.
      for (const int edge : faceEdges_[faceId] = CollectFaceEdgeIds(geometry, faceId))
        edgeFaces_[edge].push_back(faceId);
    }
  }
}

const Ids& CC5MfBrpBody::GetFaceEdges(int faceId) const { return IdsUnder(faceEdges_, faceId); }

const Ids& CC5MfBrpBody::GetEdgeFaces(int edgeId) const { return IdsUnder(edgeFaces_, edgeId); }

Ids CC5MfBrpBody::GetAdjacentFaces(int faceId) const {
  Ids neighbours;
  for (const int edge : GetFaceEdges(faceId))
    for (const int face : GetEdgeFaces(edge))
      if (face != faceId) neighbours.push_back(face);
  return neighbours;
}

}  // namespace quilmora::v5

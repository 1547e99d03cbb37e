// topology.cpp: the checks on vertices, edges, loops, faces, shells, volumes and lumps.
#include "writer-v5/entities/topology.h"

#include "writer-v5/entities/edge_curves.h"
#include "writer-v5/entities/surfaces.h"
#include "writer-v5/support/status.h"

namespace quilmora::writer {

// Writes two records, the point and then the vertex that links to it. Only the vertex becomes an
// entity, and its id is the one returned.
int CVertex::CreateEntity(EntityStore& store, std::span<const int> points) {
  if (points.size() < 2) return status::kTooFewEdgePoints;
  if (!AreAll<CPOEC>(store, points)) return status::kNotAnEdgePoint;
  GeometryStream& geometry = store.Geometry();
  const int point =
      geometry.Add(EncodeVertexPoint(store.Profile(), {points.begin(), points.end()}));
  return store.RegisterForShell(geometry.Add(EncodeVertex(store.Profile(), point)), CVertex());
}

// The curve is checked before its end points are asked for. Both vertices may be the same one, as
// for an edge that closes on itself.
int CEdge::CreateEntity(EntityStore& store, int edgeCurve, int startVertex, int endVertex) {
  if (!store.Find<CEdgeCurve>(edgeCurve)) return status::kNotAnEdgeCurve;
  // The assembler takes this status as the sign of an open vertex and collects the curves round
  // it, so no other failure here may use it.
  if (!AreAll<CVertex>(store, std::array{startVertex, endVertex})) return status::kNotAVertex;
  const EdgeLinks links{edgeCurve, startVertex, endVertex, StartPointOf(edgeCurve),
                        EndPointOf(edgeCurve)};
  for (const int id : {links.startPoint, links.endPoint}) {
    const auto* point = store.Find<CPOEC>(id);
    // An end point must also name this curve as its own; a point of another curve is refused even
    // if it lies in the same place.
    if (point == nullptr || point->edgeCurve != edgeCurve) return status::kNotAnEdgePoint;
  }
  return store.RegisterForShell(store.Geometry().Add(EncodeEdge(store.Profile(), links)), CEdge());
}

int CLoop::CreateEntity(EntityStore& store, std::span<const LoopElement> elements, int surface,
                        bool orientation, bool isOuter) {
  // CollectLoops lets a pending loop of one element through; it is refused here, with the same
  // status as an empty one.
  if (elements.size() < 2) return status::kLoopTooShort;
  for (const LoopElement& element : elements) {
    if (!store.Find<PCurveEntity>(element.pcurve)) return status::kNotAPCurve;
    if (!store.Find<CEdge>(element.edge)) return status::kNotAnEdge;
  }
  // Find casts dynamically, so this accepts SurfaceEntity and whatever derives from it.
  if (!store.Find<SurfaceEntity>(surface)) return status::kNotASurface;
  return store.RegisterForShell(
      store.Geometry().Add(EncodeLoop(store.Profile(), surface, elements, orientation, isOuter)),
      CLoop());
}

int CFace::CreateEntity(EntityStore& store, int surface, std::span<const int> loops,
                        bool orientation, const FaceStyle& style) {
  if (!store.Find<SurfaceEntity>(surface)) return status::kNotASurface;
  if (loops.empty()) return status::kNoLoops;
  if (!AreAll<CLoop>(store, loops)) return status::kNotALoop;
  CFace face;
  // The style stays with the entity for later calls and is not passed to the encoder; the
  // orientation goes the other way, into the record alone.
  face.style = style;
  return store.RegisterForShell(
      store.Geometry().Add(EncodeFace(store.Profile(), surface, loops, orientation)), face);
}

// `isClosed` is only written down. Whether the faces meet was settled earlier, when the edges were
// given their vertices.
int CShell::CreateEntity(EntityStore& store, std::span<const OrientedId> faces, bool isClosed) {
  if (faces.empty()) return status::kNoFaces;
  for (const OrientedId& face : faces)
    if (!store.Find<CFace>(face.id)) return status::kNotAFace;
  return store.RegisterForShell(store.Geometry().Add(EncodeShell(store.Profile(), faces, isClosed)),
                                CShell());
}

int CVolume::CreateEntity(EntityStore& store, std::span<const int> shells) {
  if (shells.empty()) return status::kNoShells;
  if (!AreAll<CShell>(store, shells)) return status::kNotAShell;
  // Register, not RegisterForShell: a volume is not among the makings of a shell, so the rollback
  // of a later one leaves it alone.
  return store.Register(store.Geometry().Add(EncodeVolume(store.Profile(), shells)), CVolume());
}

// Takes a single volume, and like it stays out of the rollback.
int CLump::CreateEntity(EntityStore& store, int volume) {
  if (!store.Find<CVolume>(volume)) return status::kNotAVolume;
  return store.Register(store.Geometry().Add(EncodeLump(store.Profile(), volume)), CLump());
}

}  // namespace quilmora::writer

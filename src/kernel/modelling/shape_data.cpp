// shape_data.cpp: bodies built from plain values.
#include "kernel/modelling/shape_data.h"

#include "kernel/modelling/shells.h"
#include "kernel/modelling/tolerances.h"
#include "kernel/store/attributes.h"
#include "kernel/store/error.h"

namespace quilmora::kernel {

// Turns plain values whose parts name each other by index into linked topology, and lets a body
// built this way take over the contents of an existing one. Building follows dependence: vertices,
// then edges, then faces with their loops and fins, then the measuring of edges and settling of
// vertices. The shells come last, because closedness is read from the fins on the edges. Replacing
// strips the target to its outside region and merges the made body into that.
BuiltBody BuildBody(Store& store, const ShapeData& data) {
  BuiltBody built;
  built.body = &MakeBody(store, PK_BODY_type_sheet);
  std::vector<const Vertex*> vertices;
  for (const ShapeData::Vertex& vertex : data.vertices)
    vertices.push_back(
        &MakeVertex(store, vertex.position, std::max(vertex.tolerance, kLeastTolerance)));
  const auto vertexAt = [&](int index) -> const Vertex* {
    if (index < 0) return nullptr;
    Require(index < static_cast<int>(vertices.size()), PK_ERROR_bad_topology,
            "an edge names no vertex");
    return vertices[index];
  };
  for (const ShapeData::Edge& edge : data.edges) {
    // A ring has -1 at both ends and passes; start 3 with end -1 compares false with true and
    // throws.
    Require((edge.start < 0) == (edge.end < 0), PK_ERROR_bad_topology, "an edge has one vertex");
    built.edges.push_back(&MakeEdge(store, edge.path, vertexAt(edge.start), vertexAt(edge.end),
                                    std::max(edge.tolerance, kLeastTolerance)));
  }
  for (const ShapeData::Face& face : data.faces) {
    const Face& made = MakeFace(store, face.surface, face.sense);
    if (face.source) CopyAttributes(store, face.source, &made);
    for (const std::vector<ShapeData::Fin>& fins : face.loops) {
      const Loop& loop = AddLoop(store, &made);
      for (const ShapeData::Fin& fin : fins) {
        Require(fin.edge >= 0 && fin.edge < static_cast<int>(built.edges.size()) && fin.uv,
                PK_ERROR_bad_topology, "a fin names no edge or has no curve");
        AddFin(store, &loop, built.edges[fin.edge], fin.positive, fin.uv);
      }
    }
    built.faces.push_back(&made);
  }
  // Edges wait until all faces are made, since the tolerance comes from the distance between an
  // edge's fins.
  for (const Edge* edge : built.edges) {
    Require(!edge->fins.empty(), PK_ERROR_bad_topology, "an edge bounds no face");
    MeasureEdge(store, edge);
  }
  SettleVertices(store, built.faces);
  BuildShells(store, built.body, built.faces,
              data.type == PK_BODY_type_solid ? Filling::kSolidIfClosed : Filling::kEmpty);
  // BuildShells falls back to a sheet when some connected set encloses nothing, so a requested
  // solid shows its failure here as a differing type.
  Require(built.body->type == data.type, PK_ERROR_bad_topology, "the solid's shells do not close");
  return built;
}

void ReplaceContents(Store& store, const Body* target, const Body* made) {
  Require(target != made && target->partition == made->partition, PK_ERROR_bad_value,
          "the bodies must differ and share a partition");
  const Region* outside = target->regions.front();
  for (const Entity* member : MembersOf(target))
    if (member != target && member != outside) store.Erase(member);
  store.Edit(target).regions.resize(1);
  store.Edit(outside).shells.clear();
  // Read now because CombineBodies erases `made`; it may also leave the target general, as when a
  // solid is merged into a sheet, so the type is set again afterwards.
  const PK_BODY_type_t type = made->type;
  CombineBodies(store, outside, made);
  store.Edit(target).type = type;
}

}  // namespace quilmora::kernel

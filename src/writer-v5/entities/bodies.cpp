// bodies.cpp: a body names the faces that it really holds, so an abandoned attempt leaves no trace.
#include "writer-v5/entities/bodies.h"

#include "writer-v5/entities/edge_curves.h"
#include "writer-v5/entities/topology.h"
#include "writer-v5/part/part.h"
#include "writer-v5/support/status.h"

namespace quilmora::writer {
namespace {

// In the order in which they were made.
struct Cells {
  std::vector<int> faces, edges;
};

// `std::unique` drops only neighbouring repeats, so the sort has to come first. It also puts the
// ids in the order that the numbering relies on.
void SortWithoutRepeats(std::vector<int>& ids) {
  std::ranges::sort(ids);
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

// Walks the links with a stack instead of recursion. A face is noted and then searched for its
// edges, while the walk stops at an edge and never visits what lies below it. An edge between two
// faces is reached from both, hence the removal of repeats at the end.
Cells FindCells(const GeometryStream& geometry, std::span<const int> members) {
  Cells cells;
  for (std::vector<int> waiting(members.begin(), members.end()); !waiting.empty();) {
    const int id = waiting.back();
    waiting.pop_back();
    const GeometryRecord& record = geometry.Get(id);
    if (record.type == record_type::kFace) cells.faces.push_back(id);
    if (record.type == record_type::kEdge)
      cells.edges.push_back(id);
    else
      waiting.insert(waiting.end(), record.links.begin(), record.links.end());
  }
  SortWithoutRepeats(cells.faces);
  SortWithoutRepeats(cells.edges);
  return cells;
}

// `addFeature` takes the looks of the faces and returns the body's feature.
template <class Body, class AddFeature>
int AddBody(CCatV5Part& part, GeometryRecord record, std::string_view name, AddFeature addFeature) {
  EntityStore& store = part.Entities();
  // The cells are found from the record's links before the record is added, so a refusal below
  // leaves no body behind.
  const Cells cells = FindCells(store.Geometry(), record.links);

  std::vector<BrepNamingNode> nodes;
  FaceStyles styles;
  for (const int face : cells.faces) {
    // Numbers start at 1 and follow the sorted ids: faces 12, 20 and 31 become 1, 2 and 3. On a
    // sheet the edges carry on from there, the first one being 4.
    nodes.push_back({face, static_cast<int>(nodes.size()) + 1});
    const FaceStyle& style = store.Find<CFace>(face)->style;
    // Only faces with a look of their own enter the map, under the same number that their naming
    // node has.
    if (style.color || style.transparency) styles.emplace(nodes.back().number, style);
  }
  // The edges of a solid are known by their faces.
  if constexpr (std::is_same_v<Body, CSheetBody>)
    for (const int edge : cells.edges) nodes.push_back({edge, static_cast<int>(nodes.size()) + 1});
  // This must stay ahead of `addFeature`, so that a refused body adds no feature, record or naming
  // scope. The edges count towards the limit only for a sheet.
  if (nodes.size() > store.Naming().MaxNodes()) return status::kTooManyFaces;

  const ShapeFeature shape = addFeature(styles);
  // `record` is moved from here; the code below works from `cells`, which was filled earlier.
  const int body = store.Geometry().Add(std::move(record));
  store.Naming().AddScope({scope_class::kFaces, shape.feature, body, nodes});
  if (!name.empty()) part.NameEntity(name, body);

  // Another body on the same edge curves gets edges of its own.
  for (const int edge : cells.edges)
    store.Find<CEdgeCurve>(store.Geometry().Get(edge).links[v5::edge_link::kCurve])->edge = 0;
  return RegisterResult<Body>(store, body, shape);
}

// The result of AddBody arrives here unchecked, so a value of 0 or less, which is no body id, gets
// no box. Neither does a box that was not set.
void AddDisplayBox(CCatV5Part& part, int body, const QNRBox& box) {
  if (body <= 0 || !box.IsSet()) return;
  Box3 shown;
  shown.Add(box.min);
  shown.Add(box.max);
  part.AddDisplayBox(body, shown);
}

}  // namespace

int CountFaces(const GeometryStream& geometry, int body) {
  return static_cast<int>(FindCells(geometry, geometry.Get(body).links).faces.size());
}

int FaceCell(const GeometryStream& geometry, int body, int face) {
  const std::vector<int> faces = FindCells(geometry, geometry.Get(body).links).faces;
  return face >= 1 && face <= static_cast<int>(faces.size())
             ? faces[static_cast<std::size_t>(face - 1)]
             : 0;
}

// These numbers start at 1 for the edges alone. In a sheet's naming the edges follow the faces, so
// edge 1 of a sheet with 3 faces has node number 4.
int EdgeCell(const GeometryStream& geometry, int body, int edge) {
  const std::vector<int> edges = FindCells(geometry, geometry.Get(body).links).edges;
  return edge >= 1 && edge <= static_cast<int>(edges.size())
             ? edges[static_cast<std::size_t>(edge - 1)]
             : 0;
}

// Searches each face separately for the wanted edge. A face is listed once even if its loops use
// the edge twice, and its number is the one that FaceCell accepts.
std::vector<int> FacesOfEdge(const GeometryStream& geometry, int body, int edge) {
  const Cells cells = FindCells(geometry, geometry.Get(body).links);
  if (edge < 1 || edge > static_cast<int>(cells.edges.size())) return {};
  const int wanted = cells.edges[static_cast<std::size_t>(edge - 1)];
  std::vector<int> faces;
  for (std::size_t f = 0; f < cells.faces.size(); ++f) {
    const std::vector<int> edges = FindCells(geometry, geometry.Get(cells.faces[f]).links).edges;
    if (std::ranges::find(edges, wanted) != edges.end()) faces.push_back(static_cast<int>(f) + 1);
  }
  return faces;
}

int CSheetBody::CreateEntity(CCatV5Part& part, std::span<const int> shells, const QNRBox& box,
                             std::string_view name) {
  EntityStore& store = part.Entities();
  // Cleared before the checks, so a refused call clears it too.
  store.olderTopologyPath = false;
  if (shells.empty()) return status::kNoShells;
  if (!AreAll<CShell>(store, shells)) return status::kNotAShell;
  const int body = AddBody<CSheetBody>(
      part, EncodeBody(store.Profile(), shells, box), name,
      [&](const FaceStyles& faces) { return part.Tree().AddSheet(name, faces); });
  AddDisplayBox(part, body, box);
  return body;
}

int CSolidBody::CreateEntity(CCatV5Part& part, std::span<const int> lumps, const QNRBox& box,
                             std::string_view name, bool asVolume) {
  EntityStore& store = part.Entities();
  store.olderTopologyPath = false;
  if (lumps.empty()) return status::kNoLumps;
  if (!AreAll<CLump>(store, lumps)) return status::kNotALump;
  // AddBody collects the looks in either case; for a volume they are dropped here.
  const auto addFeature = [&](const FaceStyles& faces) {
    return asVolume ? part.Tree().AddVolume(name) : part.Tree().AddSolid(name, faces);
  };
  const int body =
      AddBody<CSolidBody>(part, EncodeSolidBody(store.Profile(), lumps, box), name, addFeature);
  AddDisplayBox(part, body, box);
  return body;
}

}  // namespace quilmora::writer

// surfacic_rep.cpp: a body's mesh in the current layout: typed groups of elements in the scene
// graph, and their ids in the stream "SurfacicReps".
#include "model-v5/cgr/scene_reader.h"

namespace quilmora::v5 {
namespace {

using namespace cgr;

// A group's type: whether its elements share one attribute set or each has its own.
constexpr int kSharedAttributes = 1;
constexpr int kOwnAttributes = 2;

// Some of a group's kinds.
constexpr int kBoundaryEdges = 0;
constexpr int kFreePoints = 7;
constexpr int kIsoparametricEdges = 11;

// The three tests do not overlap and together cover kinds 0 to 11. ReadGroup relies on them to
// choose the record layout.
bool IsEdgeKind(int kind) { return (kind >= 0 && kind <= 2) || kind == 8 || kind == 11; }
bool IsPointKind(int kind) { return kind >= 3 && kind <= 7; }
bool IsFaceKind(int kind) { return kind == 9 || kind == 10; }

CC5EdgeTess ReadEdgeRecord(CC5CgrStream& in, CC5CGRBodyData& body, int kind, int indexWidth) {
  constexpr int kByIndex = 2, kByPoints = 3;
  CC5EdgeTess edge{.kind = kind};
  // Any form other than these two has no more data, and the edge stays without vertices. When
  // geometry is dropped, the indices are still stepped over to keep the stream in place.
  const int form = in.U8();
  if (form == kByIndex && body.keepsGeometry)
    edge.vertices = ReadIndices(in, in.ReadCompactInt(), indexWidth);
  else if (form == kByIndex)
    SkipIndices(in, in.ReadCompactInt(), indexWidth);
  if (form == kByPoints) edge.vertices = ReadEdgePoints(in, body);
  return edge;
}

// Reads a count and that many elements onto the end of `elements`, and returns them.
template <class Element, class Read>
std::span<Element> Append(CC5CgrStream& in, std::vector<Element>& elements, Read read) {
  // The span covers only the new elements: with five present and three read, it holds numbers 5 to
  // 7. It points into the vector, so it must be used before the vector grows again.
  const std::size_t first = elements.size();
  for (std::size_t count = in.ReadCount(); count > 0; --count) elements.push_back(read());
  return std::span(elements).subspan(first);
}

}  // namespace

void SceneReader::ReadSurfacicRep(CC5Rep& rep) {
  // The length counts from the block mark to the end of the content; the offset of the body's
  // ids follows the record.
  const std::int64_t end = static_cast<std::int64_t>(in_.Position()) - 1 + in_.I32();
  rep.flags = in_.ReadCompactInt();
  ReadRepHeader(rep);
  if (in_.U8() == 1) ReadVertexData(rep.body);
  // The width of the indices in the groups follows from this count, so the vertex data has to be
  // read first.
  const std::size_t vertexCount = rep.body.VertexCount();
  in_.F32();

  PendingRep pending{.rep = &rep, .levelsOfDetail = SkipLevelsOfDetail(vertexCount)};
  for (int groups = in_.I8(); groups > 0; --groups) {
    const std::optional<ElementKind> kind = ReadGroup(rep, IndexWidth(vertexCount));
    // Each kind is noted once, at its first group: edges, faces, edges gives edges, faces.
    // ReadSurfacicReps then reads the ids of all the body's edges in one pass.
    if (kind && std::ranges::count(pending.order, *kind) == 0) pending.order.push_back(*kind);
  }
  if (static_cast<std::int64_t>(in_.Position()) != end)
    throw CC5CgrException("A body's record does not end where its length says");
  pending.offset = in_.ReadCompactInt();
  pending_.push_back(std::move(pending));
}

void SceneReader::ReadVertexData(CC5CGRBodyData& body) {
  const std::int64_t vertexCount = in_.ReadCompactInt();
  const std::int64_t normalCount = in_.ReadCompactInt();
  const bool hasTexture = in_.U8() == 1;
  const bool hasParameters = in_.U8() == 1;
  const bool hasTangents = in_.U8() == 1;
  // The mode byte is stored only if there are vertices. With texture coordinates, this first mode
  // is theirs and a second one follows for the vertices.
  int mode = vertexCount != 0 ? in_.U8() : 0;
  if (hasTexture) {
    ReadTextureCoordinates(in_, mode, vertexCount, body);
    mode = in_.U8();
  }
  if (body.keepsGeometry) {
    body.vertices = ReadVertices(in_, traits_, mode, vertexCount);
    body.normals = ReadNibbleNormals(in_, normalCount);
  } else {
    // The vertices are stepped over but still counted, as the body no longer holds them.
    body.droppedVertices += SkipVertices(in_, traits_, mode, vertexCount);
    SkipNibbleNormals(in_, normalCount);
  }
  // Tangents take 24 bytes a vertex and parameters 8, so ten vertices with both skip 320 bytes.
  in_.Skip(((hasTangents ? 24 : 0) + (hasParameters ? 8 : 0)) * vertexCount);
  if (!body.keepsGeometry) DropGeometry(body);
}

// Coarser versions of the whole body, each stored as one face. Returns how many.
std::size_t SceneReader::SkipLevelsOfDetail(std::size_t vertexCount) {
  const std::size_t count = in_.ReadCount();
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t used = vertexCount;
    // A flag of 1 means that the detail level uses all the vertices. Otherwise it states its own
    // count, and the index width follows from that count, not from the body's.
    if (in_.U8() != 1)
      used = in_.ReadUIntOfWidth(vertexCount > 255 ? IndexWidth(vertexCount) : kCompactWidth);
    const int width = IndexWidth(used);
    ReadFaceRecord(in_, width, traits_.hasCompactDetailLengths && width > 1, false);
    in_.Raw(4 + kAttributesSize);
  }
  return count;
}

// A group of another type stores no attributes: its elements keep the default ones.
template <class Element>
bool SceneReader::ReadGroupAttributes(std::span<Element> elements, int type) {
  if (type != kSharedAttributes && type != kOwnAttributes) return false;
  // The shared set is read once even if the group is empty; own sets are read one per element.
  // Both follow the whole run of elements, which is why they are filled in afterwards.
  const auto shared = type == kSharedAttributes ? std::optional(ReadAttributes(in_)) : std::nullopt;
  for (Element& element : elements) element.attributes = shared ? *shared : ReadAttributes(in_);
  return true;
}

std::optional<SceneReader::ElementKind> SceneReader::ReadGroup(CC5Rep& rep, int indexWidth) {
  CC5CGRBodyData& body = rep.body;
  const int type = in_.I8();
  const int kind = in_.I8();
  if (IsEdgeKind(kind)) {
    const auto read = [&] {
      CC5EdgeTess edge = ReadEdgeRecord(in_, body, kind, indexWidth);
      if (!body.keepsGeometry) DropGeometry(edge);
      return edge;
    };
    ReadGroupAttributes(Append(in_, body.edges, read), type);
    return ElementKind::kEdges;
  }
  if (IsPointKind(kind)) {
    const auto points = Append(in_, body.points, [&] { return ReadPointRecord(in_, 1); });
    const bool attributed = ReadGroupAttributes(points, type);
    // Free points have no ids recorded, so the attributes of the last one are recorded under the
    // rep's own id. A group without stored attributes records nothing.
    if (kind == kFreePoints && attributed && !points.empty())
      Record(rep.id, rep.id, points.back().attributes);
    return ElementKind::kPoints;
  }
  if (IsFaceKind(kind)) {
    const auto read = [&] {
      in_.U8();
      CC5FaceTess face =
          ReadFaceRecord(in_, indexWidth, traits_.hasCompactLengths, body.keepsGeometry);
      if (!body.keepsGeometry) DropGeometry(face);
      return face;
    };
    // Faces have their own attributes whatever type the group states, so `type` is not passed on.
    ReadGroupAttributes(Append(in_, body.faces, read), kOwnAttributes);
    return ElementKind::kFaces;
  }
  return std::nullopt;
}

// Must run after ReadSceneGraph, which fills `pending_`. Ids are matched to elements purely by
// position, so the edges and faces of a body must not be reordered or removed in between.
void SceneReader::ReadSurfacicReps(CC5CgrStream in) {
  for (const PendingRep& pending : pending_) {
    in.SetPosition(pending.offset);
    in.ReadCompactInt();
    in.Skip(8);
    const std::size_t pickBlocks = in.ReadCount();
    for (const ElementKind kind : pending.order) {
      if (kind == ElementKind::kEdges) ReadEdgeIds(in, *pending.rep);
      if (kind == ElementKind::kFaces) ReadFaceIds(in, pending, pickBlocks);
      // The ids of points are not kept: seven bytes are passed over for each, 28 for four points.
      if (kind == ElementKind::kPoints) in.Raw(7 * pending.rep->body.points.size());
    }
    in.LetGoBehind();
  }
}

void SceneReader::ReadEdgeIds(CC5CgrStream& in, CC5Rep& rep) {
  constexpr int kWithFaces = '`';  // The numbers of the faces on either side follow.
  for (CC5EdgeTess& edge : rep.body.edges) {
    const bool isFaceLine = edge.kind == kIsoparametricEdges;
    // An isoparametric edge has no marker byte, so the order of this test matters: the byte is
    // read only for the other kinds.
    const bool namesFaces = isFaceLine || in.U8() == kWithFaces;
    edge.id = ReadElementId(in);
    if (!isFaceLine) Record(edge.id, rep.id, edge.attributes);
    if (!namesFaces) continue;
    in.ReadCompactInt();
    // One face number has been read by now. A boundary edge has five fixed bytes after it, another
    // edge a second compact number.
    if (edge.kind == kBoundaryEdges) {
      in.Skip(5);
    } else {
      in.ReadCompactInt();
    }
  }
}

// Reads the ids in the order in which ReadGroup stored the faces, and records each face's
// attributes under its id with the rep as owner.
void SceneReader::ReadFaceIds(CC5CgrStream& in, const PendingRep& pending, std::size_t pickBlocks) {
  for (CC5FaceTess& face : pending.rep->body.faces) {
    face.id = ReadElementId(in);
    Record(face.id, pending.rep->id, face.attributes);
    face.bounds = ReadBoundingGeomPrim(in);
    if (traits_.hasByteAfterBounds) in.U8();
  }
  // Each level of detail was stored as one face and has an entry here too. It must be passed over
  // to reach the pick blocks.
  for (std::size_t i = 0; i < pending.levelsOfDetail; ++i) {
    ReadElementId(in);
    in.Skip(kBoundsSize + 1);
  }
  for (; pickBlocks > 0; --pickBlocks) {
    if (traits_.hasEdgeLists) {
      SkipIndexedBlock(in);
    } else {
      // Without edge lists a pick block is a count of six-byte entries and one attribute set: a
      // count of 3 skips 18 bytes plus the set.
      in.Skip(6 * in.I8() + kAttributesSize);
    }
  }
}

}  // namespace quilmora::v5

// legacy_rep.cpp: a body's mesh in the layout before V5R14, where the rep holds everything.
#include "model-v5/cgr/scene_reader.h"

namespace quilmora::v5 {
namespace {

using namespace cgr;

constexpr std::int64_t kPointLead = 6;
constexpr std::int64_t kShortNormalSize = 6;
// The first byte of a face: curved, or flat with one normal.
constexpr int kCurvedFace = 'P', kFlatFace = 'Q';
// The first bytes of the nodes that can follow a rep: a reference, then the reps.
constexpr std::string_view kNodeTags =
    "\x01"
    "bdgpqstx";

bool IsFaceStart(int byte) { return byte == kCurvedFace || byte == kFlatFace; }

[[noreturn]] void InvalidStart() { throw CC5CgrException("Invalid Start"); }

// How far the code in a trailer moves. A 'b' is no code: it begins the next collection.
std::int64_t FacesTrailerSize(int code) {
  // The move starts after the code, so -2 lands on the byte before the 'b'. The caller then reads
  // that byte as its closing flag, and a zero there leaves the stream on the 'b' itself.
  if (code == 'b') return -2;
  if (code >= 'O' && code <= 'a') return 40;
  if (code == 'G') return 32;
  if (code >= 'C' && code <= 'N') return 24;
  return code == 'A' || code == 'B' ? 16 : 0;
}

std::int64_t WireframeTrailerSize(int code, const CgrTraits& traits) {
  if (code == 16 || code == 24) return code - 8;
  if (traits.hasNibbleNormals) return 0;
  return code == 8 ? 8 : code == 'b' ? -2 : 0;
}

}  // namespace

void SceneReader::ReadLegacySurfacicRep(CC5Rep& rep) {
  // Real reps state where they end, complemented, counted from here.
  const auto start = static_cast<std::int64_t>(in_.Position());
  // The complement of a negative number is its distance less one: a stored -101 gives 100, so the
  // end lies 100 bytes after the first byte of this number. A stored value of zero or more gives
  // an end before the start, which the check further down turns away.
  const std::int64_t end = start + ~std::int64_t{in_.I32()};
  in_.Raw(4);
  ReadRepHeader(rep);
  // The stream counts coordinates, so 300 means 100 vertices. The normals below are counted the
  // same way.
  const std::int64_t vertexCount = in_.ReadCompactInt() / 3;
  const std::int32_t faceCount = in_.ReadCompactInt();
  in_.Skip(traits_.hasIds ? 13 : 5);

  if (vertexCount != 0) {
    // Only layouts with ids store a mode byte; without one the vertices are plain.
    rep.body.vertices = ReadVertices(in_, traits_, traits_.hasIds ? in_.U8() : 1, vertexCount);
    ReadTextureCoordinates(in_, in_.U8(), vertexCount, rep.body);
    rep.body.normals = ReadLegacyNormals(in_.ReadCompactInt() / 3);
    if (faceCount != 0) ReadLegacyFacesBlock(rep, faceCount);
  } else {
    in_.U8();
    // Faces that bring their own vertices need no shared ones. This path returns at once, without
    // the search for the next node below.
    if (faceCount != 0) return ReadLegacyFacesBlock(rep, faceCount);
    in_.Raw(traits_.headersShareAByte ? 9 : 10);
    if (!traits_.hasIds) return;
    ReadLegacyWireframe(rep);
    // Without faces it draws only lines and points, as the sketches of V5R11 parts do.
    if (!rep.body.edges.empty() || !rep.body.points.empty()) rep.kind = RepKind::kWire;
  }
  // Where the stated end lies in the stream, the next node is there, or after a byte of the rep's
  // own; and it may be a reference, whose lead byte is too common to look for elsewhere.
  std::string_view tags = kNodeTags.substr(1);
  const auto here = static_cast<std::int64_t>(in_.Position());
  // If the stated end cannot be used, the search goes on from the current position and with the
  // narrower set of tags.
  if (end > start && end - here <= static_cast<std::int64_t>(in_.Remaining())) {
    in_.SetPosition(end);
    tags = kNodeTags;
  }
  while (!in_.AtEnd() && tags.find(static_cast<char>(in_.Peek())) == tags.npos) in_.U8();
}

void SceneReader::ReadLegacyWireframe(CC5Rep& rep) {
  ReadLegacyEdges(rep, in_.U8());
  if (colours_ != nullptr) {
    // Three lists of points in a row; in the third, eight more bytes follow each point.
    for (const std::int64_t after : {0l, 0l, kAttributesSize}) ReadLegacyPoints(rep, after);
    SkipLegacySpare();
    ReadLegacyPoints(rep, kAttributesSize);
  }
  if (traits_.hasLevelsOfDetail) {
    SkipLegacySpare();
    in_.Skip(WireframeTrailerSize(in_.U8(), traits_));
  }
  if (in_.U8() != 0) in_.U8();
}

void SceneReader::ReadLegacyFacesBlock(CC5Rep& rep, std::int32_t faceCount) {
  // Includes vertices that were dropped, since the width of the indices depends on how many the
  // stream held and not on how many were kept. It is taken before the edges below append their
  // points to the body.
  const std::size_t vertexCount = rep.body.VertexCount();
  for (; faceCount > 0; --faceCount) {
    int start = in_.U8();
    // With nibble normals, other bytes may stand before a face and are passed over; in the other
    // layouts they are an error.
    while (!IsFaceStart(start)) {
      if (!traits_.hasNibbleNormals) InvalidStart();
      start = in_.U8();
    }
    // Without ids the width follows the number of coordinates: 100 vertices take one-byte indices
    // with ids, but two-byte ones without, because 300 is above 255.
    const int width = IndexWidth(traits_.hasIds ? vertexCount : 3 * vertexCount);
    rep.body.faces.push_back(ReadLegacyFaceRecord(rep, start == kFlatFace, width));
  }
  in_.Raw(8);
  if (in_.U8() != 0) in_.Skip(8 * static_cast<std::int64_t>(vertexCount));
  if (traits_.hasLevelsOfDetail && traits_.hasIds && vertexCount != 0)
    for (auto n = in_.ReadCount(); n > 0; --n) SkipExtraFaceRecord(rep, IndexWidth(vertexCount));
  for (auto n = in_.ReadCount(); n > 0; --n) SkipIndexedBlock(in_);

  // This one byte gives the kind for the list here and for the next ones in ReadLegacyFacesTail,
  // so it is passed on.
  const int edgeKind = in_.U8();
  ReadLegacyEdges(rep, edgeKind);
  if (!traits_.endsAfterFirstEdges) ReadLegacyFacesTail(rep, edgeKind);
}

void SceneReader::ReadLegacyFacesTail(CC5Rep& rep, int edgeKind) {
  ReadLegacyEdges(rep, edgeKind);
  if (!traits_.hasIds) return in_.Skip(1);
  ReadLegacyEdges(rep, edgeKind);
  if (colours_ != nullptr) {
    // This list has no kind byte in the stream. Kind 0 makes ReadLegacyEdges read attributes for
    // each edge.
    if (traits_.hasLevelsOfDetail) ReadLegacyEdges(rep, 0);
    ReadLegacyPoints(rep, 0);
    for (int spare = traits_.hasLevelsOfDetail ? 2 : 3; spare > 0; --spare) SkipLegacySpare();
    ReadLegacyPoints(rep, 0);
    ReadLegacyPoints(rep, kAttributesSize);
    if (traits_.hasLevelsOfDetail && !traits_.hasNibbleNormals) SkipLegacySpare();
  }
  if (traits_.hasLevelsOfDetail) {
    // The counterpart of the skip above for the other normals, but made even when no colours are
    // collected.
    if (traits_.hasNibbleNormals) SkipLegacySpare();
    in_.Skip(FacesTrailerSize(in_.U8()));
  }
  if (in_.U8() != 0) in_.U8();
}

// Custom reps use this record too, with plain normals and wider indices.
CC5FaceTess SceneReader::ReadLegacyFaceRecord(const CC5Rep& rep, bool flat, int indexWidth) {
  const bool custom = rep.kind == RepKind::kCustom;
  CC5FaceTess face{.id = ReadLegacyId()};
  face.bounds = ReadBoundingGeomPrim(in_);
  // Vertices and normals are counted in coordinates, but triangles, strips and fans in whole
  // items.
  const std::int64_t vertexCount = in_.ReadCompactInt() / 3;
  const std::int64_t normalCount = in_.ReadCompactInt() / 3;
  const std::int64_t triangles = in_.ReadCompactInt();
  const std::int64_t strips = in_.ReadCompactInt();
  const std::int64_t fans = in_.ReadCompactInt();
  in_.Raw(traits_.hasIds ? 2 : 1);

  if (vertexCount != 0) {
    face.ownVertices = ReadTriples(in_, vertexCount);
    if (in_.U8() != 0) in_.Skip(kTripleSize * vertexCount);
    in_.U8();
    face.ownNormals = custom ? ReadShortNormals(in_, normalCount) : ReadLegacyNormals(normalCount);
  }
  if (flat) {
    face.normal = ReadShortNormal(in_);
    // The first normal serves the whole flat face. The others still have to be passed over: a
    // count of 4 leaves 3 of them, or 18 bytes.
    if (normalCount > 1) in_.Skip(kShortNormalSize * (normalCount - 1));
  } else if (vertexCount == 0 && normalCount > 0) {
    in_.Skip(kShortNormalSize * normalCount);
  }

  // For custom reps the given width holds only for the strips and fans; their separate triangles
  // are compact integers.
  face.triangles = ReadIndices(in_, 3 * triangles, custom ? kCompactWidth : indexWidth);
  face.strips = ReadRuns(in_, strips, indexWidth);
  face.fans = ReadRuns(in_, fans, indexWidth);
  in_.U8();
  face.attributes = ReadAttributes(in_);
  Record(face.id, rep.id, face.attributes);
  return face;
}

// A coarser level of detail, of which only the colour is kept.
void SceneReader::SkipExtraFaceRecord(const CC5Rep& rep, int indexWidth) {
  in_.Skip(4);
  // The attributes stand ahead of the face here, whereas ReadLegacyFaceRecord finds them at the
  // end.
  const CC5GraphicAttributeSet set = ReadAttributes(in_);
  const int start = in_.U8();
  if (!IsFaceStart(start)) {
    if (traits_.hasNibbleNormals) InvalidStart();
    // By now 4 + 8 + 1 = 13 bytes have been read. Going back 12 leaves one consumed, so an entry
    // without a face takes up a single byte.
    return in_.Skip(-12);
  }
  Record(ReadElementId(in_), rep.id, set);
  in_.Skip(kBoundsSize);
  in_.ReadCompactInt();
  in_.ReadCompactInt();
  const std::int64_t triangles = in_.ReadCompactInt();
  // Braces evaluate from left to right, which keeps the two counts in stream order, as the run
  // lists below need.
  const std::array runCounts{in_.ReadCompactInt(), in_.ReadCompactInt()};
  in_.Raw(traits_.hasIds ? 2 : 1);
  if (start == kFlatFace) in_.Skip(kShortNormalSize);
  ReadIndices(in_, 3 * triangles, indexWidth);
  for (const std::int32_t count : runCounts) {
    // Three-byte indices go with compact lengths; narrower ones share their width with the
    // lengths. The lengths must really be read, because their sum says how many indices follow.
    IndexRuns runs{.lengths =
                       ReadIndices(in_, count, indexWidth == 3 ? kCompactWidth : indexWidth)};
    ReadRunIndices(in_, runs, indexWidth);
  }
  in_.U8();
}

void SceneReader::ReadLegacyEdges(CC5Rep& rep, int kind) {
  for (auto count = in_.ReadCount(); count > 0; --count) {
    // Each edge must begin with this letter, so a reader that has lost its place stops here
    // instead of taking other data for an edge.
    if (in_.U8() != 'R') InvalidStart();
    CC5EdgeTess edge{.id = ReadLegacyId(), .kind = kind};
    edge.vertices = ReadEdgePoints(in_, rep.body);
    // Edges of other kinds have no attributes in the stream; they keep the defaults and no colour
    // is recorded for them.
    if (kind == 0 || kind == 2) {
      edge.attributes = ReadAttributes(in_);
      Record(edge.id, rep.id, edge.attributes);
    }
    rep.body.edges.push_back(std::move(edge));
  }
}

void SceneReader::ReadLegacyPoints(CC5Rep& rep, std::int64_t bytesAfterEach) {
  for (auto count = in_.ReadCount(); count > 0; --count) {
    rep.body.points.push_back(ReadPointRecord(in_, kPointLead));
    in_.Skip(bytesAfterEach);
  }
}

// Without ids, a single byte stands in the id's place and every element gets id 0.
std::int32_t SceneReader::ReadLegacyId() {
  if (traits_.hasIds) return ReadElementId(in_);
  in_.U8();
  return 0;
}

// The nibble encoding takes precedence; ids only decide between the two older ones.
std::vector<Float3> SceneReader::ReadLegacyNormals(std::int64_t count) {
  if (traits_.hasNibbleNormals) return ReadNibbleNormals(in_, count);
  return traits_.hasIds ? ReadSignBitNormals(in_, count) : ReadShortNormals(in_, count);
}

// One byte with nibble normals, otherwise a compact integer of varying length.
void SceneReader::SkipLegacySpare() { traits_.hasNibbleNormals ? in_.U8() : in_.ReadCompactInt(); }

}  // namespace quilmora::v5

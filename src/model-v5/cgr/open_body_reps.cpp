// open_body_reps.cpp: the reps of wires, points, loose faces, reference planes and pipes.
#include "model-v5/cgr/scene_reader.h"

namespace quilmora::v5 {

using namespace cgr;

void SceneReader::ReadCustomRep(CC5Rep& rep) {
  enum Letter { kFace = 'P', kEdge = 'R', kPoints = 'T', kEnd = 'U', kPlane = 'V', kSpare = 255 };
  auto end = static_cast<std::int64_t>(in_.Position());
  // Complemented as in the legacy rep: a stored -201 puts the end 200 bytes after the number's
  // first byte. The position is taken in a statement of its own because reading the number moves
  // it.
  end += ~in_.I32();
  in_.Raw(traits_.hasCompactNumbers ? 1 : 4);
  ReadRepHeader(rep);

  // The count is a signed byte, so zero or less reads no items. A letter without a case uses up
  // one turn and nothing but its own byte.
  for (int count = in_.I8(); count > 0; --count) {
    switch (in_.U8()) {
      case kFace:
        // The older record has its bounds and own vertices built in. The 3 is the index width of
        // its strips and fans.
        rep.body.faces.push_back(traits_.hasCompactNumbers ? ReadCustomFaceRecord(rep)
                                                           : ReadLegacyFaceRecord(rep, false, 3));
        break;
      case kEdge:
        if (traits_.hasNibbleNormals) ReadOpenBodyEdge(rep);
        break;
      case kPoints:
        ReadOpenBodyPoints(rep);
        break;
      case kPlane:
        ReadFixedPlane(rep);
        break;
      // Ends the rep whatever is left of the count, and jumps to the stated end, so that data not
      // read in between does no harm to the next node.
      case kEnd:
        // The record's last byte says whether one more follows it.
        in_.SetPosition(end - 1);
        if (in_.U8() != 0) in_.U8();
        return;
      case kSpare:
        in_.Skip(kAttributesSize);
        break;
    }
  }
}

CC5FaceTess SceneReader::ReadCustomFaceRecord(const CC5Rep& rep) {
  in_.Raw(6);
  // The bounds precede the record, but ReadFaceRecord returns a whole new face, so they are held
  // here and put in afterwards.
  const CC53DBoundingGeomPrim bounds = ReadBoundingGeomPrim(in_);
  CC5FaceTess face = ReadFaceRecord(in_, kCompactWidth, true);
  face.bounds = bounds;
  if (in_.U8() == 1) {
    // These count whole vertices and normals, not coordinates as in the legacy record, so nothing
    // is divided by 3.
    const std::int64_t vertexCount = in_.ReadCompactInt();
    const std::int64_t normalCount = in_.ReadCompactInt();
    in_.I16();
    const bool hasTangents = in_.U8() == 1;
    const bool hasTexture = in_.Accept(2);
    if (hasTexture) in_.Skip(8 * vertexCount);
    face.ownVertices = ReadVertices(in_, traits_, in_.U8(), vertexCount);
    face.ownNormals = ReadNibbleNormals(in_, normalCount);
    // These bytes are there only if both flags were set. With 100 vertices, 800 bytes are skipped
    // before the vertices and 2400 here.
    if (hasTexture && hasTangents) in_.Skip(24 * vertexCount);
  }
  in_.U8();
  face.attributes = ReadAttributes(in_);
  // Filed under the rep, or under the current element if the rep has no id; the face's own id
  // plays no part.
  RecordSet(rep.id != 0 ? rep.id : currentElementId_, face.attributes);
  return face;
}

void SceneReader::ReadOpenBodyEdge(CC5Rep& rep) {
  CC5EdgeTess edge{.id = ReadElementId(in_), .ownPoints = true};
  edge.vertices = ReadEdgePoints(in_, rep.body);
  edge.attributes = ReadAttributes(in_);
  Record(edge.id, rep.id, edge.attributes);
  rep.body.edges.push_back(std::move(edge));
}

void SceneReader::ReadOpenBodyPoints(CC5Rep& rep) {
  in_.Raw(6);
  const std::uint8_t symbol = in_.U8();
  const std::vector<Float3> positions = ReadTriples(in_, in_.ReadCompactInt());
  const CC5GraphicAttributeSet set = ReadAttributes(in_);
  // One symbol and one set of attributes serve all the positions in the record.
  for (const Float3& position : positions) rep.body.points.push_back({position, symbol, set});
  if (rep.parent != nullptr) {
    Record(rep.id, rep.parent->id, set);
    RecordSet(rep.parent->id, set);
  }
  RecordSet(currentElementId_, set);
}

// The part's geometry has the plane itself; only its colour is kept.
void SceneReader::ReadFixedPlane(const CC5Rep& rep) {
  // 6 + 36 + 4 + 1 = 47 bytes, which brings the stream to the attributes.
  in_.Raw(6 + 3 * kTripleSize + 4 + 1);
  const CC5GraphicAttributeSet set = ReadAttributes(in_);
  Record(rep.id, rep.id, set);
  if (rep.parent != nullptr) Record(rep.id, rep.parent->id, set);
  RecordSet(currentElementId_, set);
}

void SceneReader::ReadWireRep(CC5Rep& rep) {
  in_.Raw(traits_.hasCompactNumbers ? 5 : 8);
  ReadRepHeader(rep);
  in_.Skip(12);
  // The edges follow each other without the letter that announces them in a custom rep.
  for (auto count = in_.ReadCount(); count > 0; --count) ReadOpenBodyEdge(rep);
  ReadLegacyPoints(rep, 0);
  // The shared attributes are stored only if there are points, so reading them for an empty list
  // would take bytes of the next node.
  if (rep.body.points.empty()) return;
  const CC5GraphicAttributeSet set = ReadAttributes(in_);
  for (CC5PointTess& point : rep.body.points) point.attributes = set;
}

void SceneReader::ReadCurvedPipeRep(CC5Rep& rep) {
  in_.Raw(5);
  rep.attributes = ReadAttributes(in_);
  in_.I16();
  rep.sphere = ReadBoundingSphere(in_);
  rep.id = in_.I32();
  rep.layer = in_.I16();
  in_.Skip(2);
  rep.sectionValues.resize(in_.ReadCount(4));
  for (float& value : rep.sectionValues) value = in_.F32();

  // Each segment lies between two neighbouring section values: four values give three segments,
  // and the closing one after the loop makes four. With one value or none, only the closing one is
  // read.
  for (std::size_t section = 1; section < rep.sectionValues.size(); ++section) {
    in_.Skip(6);
    CC53DCurvedPipeGeomPrim segment{.bounds = ReadBoundingGeomPrim(in_)};
    segment.centres = ReadTriples(in_, in_.ReadCompactInt());
    segment.pointsPerRing = in_.ReadCount();
    // The number of points is not stored but follows from the two counts: 10 centres with 8 points
    // per ring make 80.
    segment.ringPoints =
        ReadTriples(in_, std::int64_t(segment.centres.size() * segment.pointsPerRing));
    segment.ends = {ReadTriple(in_), ReadTriple(in_)};
    segment.inverseRadius = in_.F32();
    in_.U8();
    rep.segments.push_back(std::move(segment));
  }
  in_.Skip(6);
  // A byte lies between the count and the centres, so the count has to be read on its own first.
  const std::int32_t centres = in_.ReadCompactInt();
  in_.U8();
  rep.segments.push_back({.centres = ReadTriples(in_, centres)});
}

}  // namespace quilmora::v5

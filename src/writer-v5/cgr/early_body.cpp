// early_body.cpp: the body node of release indices 0 to 3, where everything lies inside the rep.
#include "writer-v5/cgr/body_pieces.h"

namespace quilmora::writer::cgr {
namespace {

// Index 0 and 1 keep x and y and the signs of z, a bit each, lowest first; later ones keep y
// and z and the sign of x, a nibble each.
void Normals(CgrBytes& data, const std::vector<float>& normals, CgrRelease release) {
  const std::size_t count = normals.size() / 3;
  if (count == 0) return data.U8(0);
  data.U8(0xFF);
  data.I32(static_cast<std::int32_t>(normals.size()));
  const auto negative = [&](std::size_t i, int axis) {
    return i < count && normals[3 * i + axis] < 0;
  };
  if (!release.HasNibbleNormals()) {
    for (std::size_t i = 0; i < count; ++i) {
      data.I16(NormalWord(normals[3 * i]));
      data.I16(NormalWord(normals[3 * i + 1]));
    }
    for (std::size_t i = 0; i < count; i += 8) {
      std::uint8_t bits = 0;
      for (std::size_t j = 0; j < 8; ++j)
        bits |= static_cast<std::uint8_t>(negative(i + j, 2) << j);
      data.U8(bits);
    }
    return;
  }
  data.U8(0xFF);
  data.I32(static_cast<std::int32_t>(2 * count));
  for (std::size_t i = 0; i < count; ++i) {
    data.I16(NormalWord(normals[3 * i + 1]));
    data.I16(NormalWord(normals[3 * i + 2]));
  }
  for (std::size_t i = 0; i < count; i += 2)
    data.U8(static_cast<std::uint8_t>(negative(i, 0) | negative(i + 1, 0) << 4));
}

// The short header marks a face whose triangles all sit on one point of equal coordinates, or
// that has none.
bool HasShortHeader(const FaceVisualData& face, const std::vector<float>& vertices) {
  if (face.triangles.empty()) return true;
  const float v = vertices[3 * static_cast<std::size_t>(face.triangles.front())];
  return std::ranges::all_of(face.triangles, [&](int index) {
    const auto i = 3 * static_cast<std::size_t>(index);
    return vertices[i] == v && vertices[i + 1] == v && vertices[i + 2] == v;
  });
}

// The box and the sphere of a face, or zeros for none.
void FaceBounds(CgrBytes& out, const FaceVisualData& face) {
  if (!HasFaceSphere(face)) return out.Fill(40);
  out.Floats(face.boxCentre);
  out.Floats(face.boxDimension);
  out.Floats(std::array{face.sphere.x, face.sphere.y, face.sphere.z, face.sphere.radius});
}

void Face(CgrBytes& data, const FaceVisualData& face, const std::vector<float>& vertices,
          int width) {
  const bool flat = face.planeNormal.has_value();
  data.U8(flat ? 'Q' : 'P');
  data.I32(std::max(face.id, 0));
  if (HasShortHeader(face, vertices)) {
    data.Hex("02003332");
  } else {
    data.Hex("1A003334");
    data.Fill(24);
  }
  FaceBounds(data, face);
  data.Hex(flat ? "0003" : "0000");
  data.Compact(static_cast<std::uint32_t>(face.triangles.size() / 3));
  data.Compact(static_cast<std::uint32_t>(face.strips.lengths.size()));
  data.Compact(static_cast<std::uint32_t>(face.fans.lengths.size()));
  if (flat) {
    data.Hex("FF04");
    for (const float component : *face.planeNormal) data.I16(NormalWord(component));
  } else {
    data.Hex("FF00");
  }
  const auto indices = [&](const std::vector<int>& values) {
    for (const int value : values) data.Index(static_cast<std::uint32_t>(value), width);
  };
  indices(face.triangles);
  for (const IndexRuns* runs : {&face.strips, &face.fans}) {
    indices(runs->lengths);
    indices(runs->indices);
  }
  data.U8(0);
  const std::array<std::uint8_t, 4> colour = ColourBytes(face);
  data.Hex(colour[0] == 0xFF ? "200404FF" : "A00404FF");
  for (const std::uint8_t byte : colour) data.U8(byte);
}

// The empty lists of points and edges that a part's bodies hold after their own edges.
void PartLists(CgrBytes& data, CgrRelease release) {
  data.Fill(release.HasNibbleNormals() ? 6 : 7);
}

// Edges are stored by their points here, so indexed ones take their vertices' coordinates.
// A rep of rep-collection mode ends without the last byte.
void Edges(CgrBytes& data, const BodyVisualData& body, const CgrDocument& document, bool asRep) {
  const CgrRelease release{document.release};
  data.Hex("000404FDFF0000000000000100");
  if (body.edges.empty()) {
    data.Hex("0000");
    if (document.ofPart) PartLists(data, release);
    data.Hex("43102404FFFF000000102404FFFF000000102404FFFF000000");
    if (!asRep) data.U8(0);
    return;
  }
  data.U8(0xFF);
  data.I32(static_cast<std::int32_t>(body.edges.size()));
  for (const EdgeVisualData& edge : body.edges) {
    std::vector<float> points = edge.coordinates;
    for (const int index : edge.indices) {
      const auto at = body.vertices.begin() + 3 * static_cast<std::ptrdiff_t>(index);
      points.insert(points.end(), at, at + 3);
    }
    data.U8('R');
    data.I32(0);
    data.Hex("02003336").U8(0xFF);
    data.I32(static_cast<std::int32_t>(points.size() / 3));
    data.U8(1);
    data.Floats(points);
  }
  data.U8(0);
  if (document.ofPart) PartLists(data, release);
  data.Hex(release.HasNibbleNormals() ? "02102404FFFF000000"
                                      : "43102404FFFF000000102404FFFF000000102404FFFF000000");
  if (!asRep) data.U8(0);
}

}  // namespace

void WriteEarlyBody(CgrBytes& out, const BodyVisualData& body, const CgrDocument& document,
                    bool asRep, AttributeIds ids) {
  const CgrRelease release{document.release};
  const int width = IndexWidth(body.vertices.size() / 3);
  CgrBytes data;
  data.Hex("00000000200404FDFF0000000100");
  data.F32(body.sphere.radius);
  data.I32(0);
  data.Floats(std::array{body.sphere.x, body.sphere.y, body.sphere.z});
  data.Hex("8E000000FFFF02");
  WriteMaterial(data, body.material, ids, release);
  data.Compact(static_cast<std::uint32_t>(body.vertices.size()));
  data.Compact(static_cast<std::uint32_t>(body.faces.size()));
  data.U8(0);
  data.Hex("CDCC4C3EDB0F493FA5D46853");
  data.U8(1);
  data.Floats(body.vertices);
  const int k =
      body.textureDimension >= 1 && body.textureDimension <= 3 ? body.textureDimension : 0;
  data.U8(static_cast<std::uint8_t>(k));
  if (k != 0) data.Floats(body.textureCoordinates);
  Normals(data, body.normals, release);
  for (const FaceVisualData& face : body.faces) Face(data, face, body.vertices, width);
  Edges(data, body, document, asRep);

  out.U8(0x67);
  out.U8(0xFF);
  out.I32(-static_cast<std::int32_t>(data.Size()) - 5);
  out.Raw(data.View());
}

}  // namespace quilmora::writer::cgr

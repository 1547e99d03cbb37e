// visual_data.cpp: the journal record of a body's tessellation.
#include "writer-v5/api/visual_data.h"

#include <numeric>

#include "writer-v5/support/journal_records.h"
#include "writer-v5/support/status.h"

namespace quilmora::writer {
namespace {

// Checks a caller's tessellation of a body and turns it into one nested XML journal record.
// CheckVisualData returns the status of the first rule that is broken, while WriteXmlBodyTess puts
// the record together from the helpers for faces, edges, material and texture. The two do not call
// each other: the writer takes the data as it comes, and elements appear in the order in which
// they are added.
constexpr std::string_view YesNo(bool value) { return value ? "Yes" : "No"; }

// `kind` is "Strip" or "Fan".
void AddRuns(XmlText& xml, const std::string& kind, const IndexRuns& runs) {
  xml.Element("n" + kind + "s", runs.lengths.size());
  // Without runs the count of 0 stands alone. Two strips of 4 and 5 indices give nStrips 2,
  // nStripIndices with the lengths 4 and 5, and StripIndices with all nine.
  if (runs.lengths.empty()) return;
  xml.Element("n" + kind + "Indices", runs.lengths);
  if (!runs.indices.empty()) xml.Element(kind + "Indices", runs.indices);
}

XmlText FaceDetails(const FaceVisualData& face) {
  XmlText xml;
  xml.Element("IsPlanar", YesNo(face.planeNormal.has_value()));
  xml.Element("BoxDimension", face.boxDimension).Element("BoxCenter", face.boxCentre);
  xml.Element("FaceBoundingSphereData", XmlSphere(face.sphere));
  if (face.planeNormal) xml.Element("FaceNormal", *face.planeNormal);
  xml.Element("Transparency", face.transparency).Element("Color", face.color);
  xml.Element("FaceID", face.id).Element("nTriangles", face.triangles.size() / 3);
  if (!face.triangles.empty()) xml.Element("TriangleIndices", face.triangles);
  AddRuns(xml, "Strip", face.strips);
  AddRuns(xml, "Fan", face.fans);
  return xml;
}

// Indices win if an edge has both forms, and CheckVisualData chooses the same way. Six coordinates
// without indices count as 2 points.
XmlText EdgeData(const EdgeVisualData& edge) {
  const bool isIndexed = !edge.indices.empty();
  XmlText xml;
  xml.Element("nPoints", isIndexed ? edge.indices.size() : edge.coordinates.size() / 3);
  xml.Element("IsIndicesType", isIndexed ? "true" : "false");
  return isIndexed ? xml.Element("PointIndices", edge.indices)
                   : xml.Element("Coord", edge.coordinates);
}

XmlText TextureData(const VisualTexture& texture) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string pixels;
  // Two digits for each byte, the high half first, so 0x3C becomes "3C". PixelLength below counts
  // the bytes, not these digits.
  for (const std::uint8_t byte : texture.pixels) pixels += {kDigits[byte >> 4], kDigits[byte & 15]};
  XmlText xml;
  xml.Element("X-Size", texture.xSize).Element("Y-Size", texture.ySize);
  xml.Element("X-PixelSize", texture.xPixelSize).Element("Y-PixelSize", texture.yPixelSize);
  xml.Element("PixelLength", texture.pixels.size());
  if (!pixels.empty()) xml.Element("Pixels", pixels);
  if (!texture.path.empty()) xml.Element("PathName", texture.path);
  return xml;
}

void AppendXmlBodyMaterialData(XmlText& body, const VisualMaterial& material) {
  XmlText xml;
  xml.Element("AmbientCoef", material.ambient).Element("SpecularExpt", material.specularExponent);
  xml.Element("SpecularCoef", material.specular).Element("DiffuseCoef", material.diffuse);
  xml.Element("TransparencyCoef", material.transparency);
  xml.Element("ReflectivityCoef", material.reflectivity);
  xml.Element("IsTexture", YesNo(material.texture.has_value()));
  xml.Element("AmbientColor", material.ambientColor).Element("DiffuseColor", material.diffuseColor);
  xml.Element("SpecularColor", material.specularColor).Element("BlendColor", material.blendColor);
  xml.Element("PlanarS", material.planeS).Element("PlanarT", material.planeT);
  xml.Element("PlanarR", material.planeR).Element("PlanarQ", material.planeQ);
  if (material.texture) xml.Element("TextureData", TextureData(*material.texture));
  body.Element("BodyMaterialData", xml);
}

// The count is of vertices, not of their coordinates: 12 floats are 4 vertices, which allows the
// indices 0 to 3. An empty list passes.
bool NamesOnly(const std::vector<int>& indices, std::size_t vertexCount) {
  return std::ranges::all_of(
      indices, [vertexCount](int i) { return i >= 0 && std::size_t(i) < vertexCount; });
}

// Lengths without the indices that they call for are refused, as are negative lengths.
bool IsWhole(const IndexRuns& runs, std::size_t vertexCount) {
  // Must come before the sum, which is unsigned: lengths of 5 and -2 would wrap round to a total
  // of 3 and match three indices.
  if (std::ranges::any_of(runs.lengths, [](int length) { return length < 0; })) return false;
  const auto total = std::accumulate(runs.lengths.begin(), runs.lengths.end(), std::size_t{0});
  return total == runs.indices.size() && NamesOnly(runs.indices, vertexCount);
}

}  // namespace

int TextureComponents(const VisualTexture& texture) {
  constexpr std::size_t kMostComponents = 4;
  // Negative sizes count as 0, and the cast makes the product a std::size_t instead of an int. A 4
  // by 2 texture has 8 pixels: 24 bytes give 3 components, while 20 bytes leave a remainder and 40
  // bytes make 5, so both give 0.
  const std::size_t pixels =
      static_cast<std::size_t>(std::max(texture.xSize, 0)) * std::max(texture.ySize, 0);
  // The test for 0 has to stay first, as it guards the division.
  if (pixels == 0 || texture.pixels.size() % pixels != 0) return 0;
  const std::size_t components = texture.pixels.size() / pixels;
  return components >= 1 && components <= kMostComponents ? static_cast<int>(components) : 0;
}

int CheckVisualData(const BodyVisualData& body) {
  if (body.vertices.empty() || body.vertices.size() % 3 != 0 || body.normals.size() % 3 != 0)
    return status::kBadTessellation;
  if (body.faces.empty()) return status::kNoTessellatedFaces;
  // A texture coordinate has at most four components.
  constexpr int kMostTextureDimension = 4;
  if (!AllFinite(body.vertices) || !AllFinite(body.normals) ||
      !AllFinite(body.textureCoordinates) || body.textureDimension < 0 ||
      body.textureDimension > kMostTextureDimension)
    return status::kBadTessellation;
  // A pass of its own, ahead of the index checks, so a bad transparency in the last face is
  // reported before a bad index in the first.
  for (const FaceVisualData& face : body.faces)
    if (!IsByte(face.transparency)) return status::kBadTransparency;
  if (body.material && body.material->texture && TextureComponents(*body.material->texture) == 0)
    return status::kBadTessellation;
  // Exact, because a size that is not a multiple of 3 has been refused above.
  const std::size_t n = body.vertices.size() / 3;
  for (const FaceVisualData& face : body.faces)
    if (face.triangles.size() % 3 != 0 || !NamesOnly(face.triangles, n) ||
        !IsWhole(face.strips, n) || !IsWhole(face.fans, n))
      return status::kBadTessellation;
  // An edge without indices needs whole, finite points; for one with indices only those are
  // tested, and its coordinates are not looked at.
  for (const EdgeVisualData& edge : body.edges)
    if (edge.indices.empty() ? edge.coordinates.empty() || edge.coordinates.size() % 3 != 0 ||
                                   !AllFinite(edge.coordinates)
                             : !NamesOnly(edge.indices, n))
      return status::kBadTessellation;
  // Four vertices with dimension 2 need 8 values. Dimensions 0 and 4 skip the count, and the
  // journal leaves their coordinates out.
  const int k = body.textureDimension;
  if (k >= 1 && k <= 3 && body.textureCoordinates.size() != n * static_cast<std::size_t>(k))
    return status::kBadTessellation;
  return status::kOk;
}

// nVertices and nNormals count single values, so 4 vertices are written as 12, whereas nFaces and
// nEdges count whole elements.
JournalRecord WriteXmlBodyTess(const BodyVisualData& body) {
  XmlText xml;
  xml.Element("nVertices", body.vertices.size()).Element("Vertices", body.vertices);
  xml.Element("nNormals", body.normals.size());
  if (!body.normals.empty()) xml.Element("Normals", body.normals);
  xml.Element("nFaces", body.faces.size());
  for (const FaceVisualData& face : body.faces) xml.Element("FaceDetails", FaceDetails(face));
  xml.Element("nEdges", body.edges.size());
  for (const EdgeVisualData& edge : body.edges) xml.Element("EdgeData", EdgeData(edge));
  xml.Element("BodyBoundingSphereData", XmlSphere(body.sphere));
  xml.Element("Dimension", body.textureDimension);
  if (1 <= body.textureDimension && body.textureDimension <= 3)
    xml.Element("TextureCoord", body.textureCoordinates);
  xml.Element("IsMaterial", YesNo(body.material.has_value()));
  if (body.material) AppendXmlBodyMaterialData(xml, *body.material);
  return {"QNRBodyTess", XmlText().Element("BodyTessData", xml)};
}

}  // namespace quilmora::writer

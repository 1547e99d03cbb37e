// visual_data.h: the tessellation of a body, as a caller offers it for a .cgr document.
#pragma once
#include <array>
#include <cstdint>

#include "writer-v5/support/xml_journal.h"

namespace quilmora::writer {

using Float3 = std::array<float, 3>;
using Float4 = std::array<float, 4>;

// Strips or fans: the number of indices in each, and all their indices.
struct IndexRuns {
  std::vector<int> lengths, indices;
};

struct FaceVisualData {
  QNRColor color = kWhite;
  int transparency = 0;
  Float3 boxCentre{}, boxDimension{};
  BoundingSphere sphere;
  std::optional<Float3> planeNormal;
  std::vector<int> triangles;  // Three indices each.
  IndexRuns strips, fans;
  int id = 0;
};

// By the coordinates of its points, three each, or else by the indices of the body's vertices.
struct EdgeVisualData {
  std::vector<float> coordinates;
  std::vector<int> indices;
};

struct VisualTexture {
  int xSize = 0, ySize = 0;
  float xPixelSize = 0, yPixelSize = 0;
  std::vector<std::uint8_t> pixels;
  std::string path;
};

struct VisualMaterial {
  Float3 ambientColor{}, diffuseColor{}, specularColor{}, blendColor{};
  Float4 planeS{}, planeT{}, planeR{}, planeQ{};
  float specularExponent = 0;
  float ambient = 0, diffuse = 0, specular = 0, transparency = 0, reflectivity = 0;
  // Five small values that the journal does not show; by default those of every real material
  // without a texture.
  std::array<std::uint8_t, 5> words{1, 1, 0, 1, 1};
  std::optional<VisualTexture> texture;
};

struct BodyVisualData {
  std::vector<float> vertices, normals;  // Three values each.
  std::vector<FaceVisualData> faces;
  std::vector<EdgeVisualData> edges;
  BoundingSphere sphere;
  int textureDimension = 0;  // From 1 to 3 if there are texture coordinates.
  std::vector<float> textureCoordinates;
  std::optional<VisualMaterial> material;
  float sag = 0.2f;  // The chord tolerance of the mesh, in millimetres.
};

JournalRecord WriteXmlBodyTess(const BodyVisualData& body);

// The bytes of each of the texture's pixels, 1 to 4; 0 if its pixels are no whole number of them.
int TextureComponents(const VisualTexture& texture);

// status::kBadTessellation for a body without whole vertices, with a coordinate that is not a
// finite number, a texture dimension outside 0 to 4, an element whose indices or points are
// missing or name a vertex that it does not have, or a texture whose pixels are not 1 to 4 bytes
// each; status::kNoTessellatedFaces for one without faces; status::kBadTransparency for a face's
// transparency outside 0 to 255.
int CheckVisualData(const BodyVisualData& body);

}  // namespace quilmora::writer

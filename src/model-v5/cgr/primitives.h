// primitives.h: the faces, edges, points, pipes and materials of a display mesh. Millimetres.
#pragma once
#include "common/vec.h"
#include "model-v5/cgr/graphic_attributes.h"

namespace quilmora::v5 {

// Meshes are stored in single precision, and are large enough to be kept so.
struct Float3 {
  float x = 0, y = 0, z = 0;

  Vec3 ToVec3() const { return {x, y, z}; }
  bool operator==(const Float3&) const = default;
};

struct CC5BoundingSphere {
  float radius = 0;
  float secondValue = 0;
  Float3 center;
};

struct CC53DBoundingGeomPrim {
  std::array<Float3, 3> vectors;
  float value = 0;
};

// Triangle strips, or triangle fans, one after another.
struct IndexRuns {
  std::vector<std::uint32_t> lengths;
  std::vector<std::uint32_t> indices;  // As many as the lengths add up to.
};

using IndexTriangle = std::array<std::uint32_t, 3>;

struct CC5FaceTess {
  std::int32_t id = -1;
  CC5GraphicAttributeSet attributes;
  CC53DBoundingGeomPrim bounds;
  std::optional<Float3> normal;  // Of a flat face.
  std::vector<std::uint32_t> triangles;
  IndexRuns strips, fans;
  // If there are any, the indices refer to these and not to the body's.
  std::vector<Float3> ownVertices, ownNormals;

  // The separate triangles, then the fans, then the strips, all wound alike.
  std::vector<IndexTriangle> GetTriangles() const;
};

struct CC5EdgeTess {
  std::int32_t id = -1;
  int kind = -1;
  CC5GraphicAttributeSet attributes;
  std::vector<std::uint32_t> vertices;  // Indices into the body's.
  // An edge of a wire or a loose element stores its points itself; they are appended to the
  // body's only to share its numbering.
  bool ownPoints = false;
};

struct CC5PointTess {
  Float3 position;
  std::uint8_t symbol = 0;
  CC5GraphicAttributeSet attributes;
};

// The geometry of one representation, which may be placed many times.
struct CC5CGRBodyData {
  // Those with normals come first; the points of free-standing edges follow.
  std::vector<Float3> vertices;
  std::vector<Float3> normals;
  int textureDimension = 0;
  std::vector<float> textureCoordinates;  // That many for each vertex.
  std::vector<CC5FaceTess> faces;
  std::vector<CC5EdgeTess> edges;
  std::vector<CC5PointTess> points;

  // Without geometry, vertices are counted as they are read, so that the stream is followed, but
  // not kept; nor are the faces' triangles and the edges' points.
  bool keepsGeometry = true;
  std::size_t droppedVertices = 0;
  std::size_t VertexCount() const { return droppedVertices + vertices.size(); }
};

// These free the triangles, edge polylines and vertices, keeping the elements with their ids and
// attributes, which is all that colours need.
void DropGeometry(CC5FaceTess& face);
void DropGeometry(CC5EdgeTess& edge);
void DropGeometry(CC5CGRBodyData& body);

// A length of pipe: rings of points around its centres. The closing one has centres only.
struct CC53DCurvedPipeGeomPrim {
  CC53DBoundingGeomPrim bounds;
  std::vector<Float3> centres;
  std::size_t pointsPerRing = 0;
  std::vector<Float3> ringPoints;
  std::array<Float3, 2> ends;
  float inverseRadius = 0;

  // The wall as strips and the two caps as fans, with vertices of its own. Empty without rings.
  CC5FaceTess Tessellate() const;
};

struct CC5TexturePixelImage {
  int width = -1, height = -1;
  int format = 4;  // 0 to 3: one component fewer than a pixel has.
  std::array<float, 2> values{};
  Bytes pixels;  // Column by column.
  Bytes extraData;

  int GetComponentCount() const { return format >= 0 && format <= 3 ? format + 1 : 0; }
  // Its components; empty outside the image.
  ByteView GetPixel(int x, int y) const;
};

enum class Inheritance { kNoPreference = 0, kDefault = 1, kOverrides = 2 };

// Lighting values are kept as stored; nothing here computes with them.
struct CC5MaterialInheritance {
  std::array<Float3, 3> triples;
  std::array<float, 6> values{};
  const CC5TexturePixelImage* texture = nullptr;
  std::int32_t textureValue = 0;
  std::array<std::int8_t, 7> bytes{};
  Float3 extraTriple;
  std::array<float, 16> textureMatrix{};
  Inheritance mode = Inheritance::kNoPreference;
};

}  // namespace quilmora::v5

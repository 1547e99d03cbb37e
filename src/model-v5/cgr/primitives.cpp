// primitives.cpp: turns strips, fans and pipes into triangles.
#include "model-v5/cgr/primitives.h"

namespace quilmora::v5 {
namespace {

// Calls `add` with each run and the place in it of each triangle's last corner.
template <class Add>
void ForEachCorner(const IndexRuns& runs, Add add) {
  std::span<const std::uint32_t> rest = runs.indices;
  for (const std::size_t length : runs.lengths) {
    // A run longer than what is left ends the walk, later runs included. Runs shorter than three
    // give no triangle but are still stepped over: lengths 4, 2 and 3 give 2, 0 and 1 triangles.
    if (length > rest.size()) return;
    for (std::size_t last = 2; last < length; ++last) add(rest, last);
    rest = rest.subspan(length);
  }
}

}  // namespace

std::vector<IndexTriangle> CC5FaceTess::GetTriangles() const {
  std::vector<IndexTriangle> result;
  // The bound leaves out an incomplete triple at the end.
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3)
    result.push_back({triangles[i], triangles[i + 1], triangles[i + 2]});
  ForEachCorner(fans, [&](auto fan, std::size_t i) {
    result.push_back({fan[0], fan[i - 1], fan[i]});
  });
  ForEachCorner(strips, [&](auto strip, std::size_t i) {
    // Every other triangle of a strip turns the opposite way, so odd places swap the first two
    // corners: place 2 gives 0, 1, 2 and place 3 gives 2, 1, 3.
    result.push_back({strip[i - 2 + i % 2], strip[i - 1 - i % 2], strip[i]});
  });
  return result;
}

CC5FaceTess CC53DCurvedPipeGeomPrim::Tessellate() const {
  CC5FaceTess face;
  // Past this check there is at least one centre and one point per ring, so the subtraction and
  // divisions below cannot go wrong on zero.
  if (ringPoints.empty() || ringPoints.size() != centres.size() * pointsPerRing) return face;
  const auto around = static_cast<std::uint32_t>(pointsPerRing);
  const auto lastRing = static_cast<std::uint32_t>(ringPoints.size()) - around;

  face.ownVertices = ringPoints;
  for (std::size_t i = 0; i < ringPoints.size(); ++i) {
    // Scaled by the inverse radius instead of normalised, so the length is 1 only for points
    // exactly one radius from their centre.
    const Vec3 normal = (ringPoints[i].ToVec3() - centres[i / around].ToVec3()) * inverseRadius;
    face.ownNormals.push_back({float(normal.x), float(normal.y), float(normal.z)});
  }
  // One strip joins each ring to the next. With 8 points per ring it has 18 indices, 0, 8, 1, 9 up
  // to 7, 15, and then 0, 8 again to close the wall.
  for (std::uint32_t ring = 0; ring < lastRing; ring += around) {
    face.strips.lengths.push_back(2 * around + 2);
    for (std::uint32_t i = 0; i <= around; ++i)
      for (const std::uint32_t first : {ring, ring + around})
        face.strips.indices.push_back(first + i % around);
  }
  for (const std::uint32_t ring : {0u, lastRing}) {
    face.fans.lengths.push_back(around);
    for (std::uint32_t i = 0; i < around; ++i) face.fans.indices.push_back(ring + i);
  }
  return face;
}

ByteView CC5TexturePixelImage::GetPixel(int x, int y) const {
  if (x < 0 || x >= width || y < 0 || y >= height) return {};
  const auto size = static_cast<std::size_t>(GetComponentCount());
  // For a height of 4 and 3 components, pixel (2, 1) starts at (2 * 4 + 1) * 3 = 27. An unknown
  // format has size 0 and gives an empty view.
  const std::size_t start = (std::size_t(x) * std::size_t(height) + std::size_t(y)) * size;
  return start + size <= pixels.size() ? ByteView(pixels).subspan(start, size) : ByteView();
}

namespace {

template <class Item>
void Free(std::vector<Item>& items) {
  // Swapping with a temporary gives the memory back; clear would keep the capacity.
  std::vector<Item>().swap(items);
}

}  // namespace

void DropGeometry(CC5FaceTess& face) {
  Free(face.triangles);
  for (IndexRuns* runs : {&face.strips, &face.fans}) {
    Free(runs->lengths);
    Free(runs->indices);
  }
  Free(face.ownVertices);
  Free(face.ownNormals);
}

void DropGeometry(CC5EdgeTess& edge) { Free(edge.vertices); }

void DropGeometry(CC5CGRBodyData& body) {
  body.keepsGeometry = false;
  // Must come before the vertices are freed, so that VertexCount stays the same. A second call
  // adds nothing.
  body.droppedVertices += body.vertices.size();
  Free(body.vertices);
  Free(body.normals);
  Free(body.textureCoordinates);
  for (CC5FaceTess& face : body.faces) DropGeometry(face);
  for (CC5EdgeTess& edge : body.edges) DropGeometry(edge);
}

}  // namespace quilmora::v5

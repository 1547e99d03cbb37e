// preview.h: the small shaded picture that a document shows before it is opened.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "common/bytes.h"
#include "common/rgb.h"
#include "common/vec.h"

namespace quilmora::writer {

// One triangle of a display mesh, with a normal at each corner.
struct ShadedTriangle {
  std::array<Vec3, 3> corners;
  std::array<Vec3, 3> normals;
  Rgb colour;
};

struct Picture {
  int width = 0, height = 0;
  Bytes rgb;  // Three bytes a pixel, row by row from the top.

  Rgb At(int x, int y) const {
    const std::size_t at = 3 * (static_cast<std::size_t>(y) * width + x);
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
  }
};

// The size of every preview that real files hold.
inline constexpr int kPreviewWidth = 130, kPreviewHeight = 110;
inline const Rgb kPreviewBackground{255, 255, 255};

// Takes some of the triangles to draw, in the order drawn.
using TriangleSink = std::function<void(std::span<const ShadedTriangle>)>;
// Gives all of the triangles to `take`, a few at a time: a large part's mesh holds millions, which
// as shaded triangles would take several times the room of the mesh. Called more than once, it
// gives the same triangles each time.
using TriangleSource = std::function<void(const TriangleSink& take)>;

// A triangle of a mesh whose corners are shared, by their places in the mesh.
struct CornerTriangle {
  std::array<std::uint32_t, 3> corners;
  Rgb colour;
};
// A mesh as a body holds it, each corner once however many triangles share it.
struct CornerMesh {
  std::span<const float> vertices;  // Three to a corner.
  // Three to a corner, or none: each triangle then shows its own.
  std::span<const float> normals;
  std::span<const CornerTriangle> triangles;  // Each of their corners is one of `vertices`.
};
using CornerMeshSink = std::function<void(const CornerMesh&)>;
// Gives the meshes one at a time. Called more than once, it gives the same meshes each time.
using CornerMeshSource = std::function<void(const CornerMeshSink&)>;

// Up to this many triangles, a preview is drawn as they come on one thread: copying them into a
// batch for pieces drawn on several writes megabytes of fresh pages, which costs more than drawing.
inline constexpr std::size_t kDrawnAsTheyCome = 65536;

// Seen from the usual isometric corner, fitted to the picture, lit from above the viewer, with the
// nearest surface in front. Degenerate and non-finite triangles are left out.
Picture RenderShadedFrom(const TriangleSource& triangles, int width = kPreviewWidth,
                         int height = kPreviewHeight);
Picture RenderShaded(std::span<const ShadedTriangle> triangles, int width = kPreviewWidth,
                     int height = kPreviewHeight);
// The picture that RenderShadedFrom draws of the meshes' triangles, each with its corners' normals
// or else its own, followed by those that `after` gives. Each corner is projected once, and all is
// drawn on the calling thread: for meshes of a few tens of thousands of triangles.
Picture RenderShadedMeshes(const CornerMeshSource& meshes, const TriangleSource& after,
                           int width = kPreviewWidth, int height = kPreviewHeight);

// A baseline JPEG. Throws std::runtime_error if the encoder fails.
Bytes EncodeJpeg(const Picture& picture);

// Two triangles for each side of the box, coloured `colour`: what a body shows before its display
// mesh is known.
std::vector<ShadedTriangle> BoxTriangles(const Box3& box, Rgb colour);

}  // namespace quilmora::writer

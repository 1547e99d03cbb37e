// mesh_triangles.cpp: strips and fans undone into triangles.
#include "writer-v5/cgr/mesh_triangles.h"

namespace quilmora::writer {
namespace {

// One walk over a body's faces feeds two outputs, so both get the same triangles in the same order
// and winding. The first copies corners and normals into shaded triangles, drops those with an
// index out of range, and hands them over in batches. The second lists vertex indices unchecked
// and hands them over in one call, beside the body's own arrays.
constexpr Rgb kUncolouredFace{180, 180, 200};
// Triangles handed over at once.
constexpr std::size_t kBatch = 1024;

// Keeps references to the body and the sink, so both must outlive it. Destroying it hands nothing
// over: the last, partly filled batch needs a Flush.
class TriangleList {
 public:
  TriangleList(const BodyVisualData& body, const TriangleSink& take)
      : body_(body),
        take_(take),
        vertexCount_(body.vertices.size() / 3),
        perVertex_(body.normals.size() == body.vertices.size()) {
    out_.reserve(kBatch);
  }

  void Add(int a, int b, int c, Rgb colour) {
    const std::array<int, 3> corners{a, b, c};
    // One bad corner drops the whole triangle, before Point reads the arrays by it.
    if (std::ranges::any_of(corners,
                            [&](int i) { return i < 0 || std::size_t(i) >= vertexCount_; }))
      return;
    ShadedTriangle triangle{.colour = colour};
    for (std::size_t k = 0; k < 3; ++k) triangle.corners[k] = Point(body_.vertices, corners[k]);
    if (perVertex_) {
      for (std::size_t k = 0; k < 3; ++k) triangle.normals[k] = Point(body_.normals, corners[k]);
    } else {
      // The corners' order decides which way this normal points: (0,0,0), (1,0,0), (0,1,0) give
      // (0,0,1).
      const Vec3 own = Normalized(Cross(triangle.corners[1] - triangle.corners[0],
                                        triangle.corners[2] - triangle.corners[0]));
      triangle.normals.fill(own);
    }
    out_.push_back(triangle);
    if (out_.size() == kBatch) Flush();
  }

  void Flush() {
    // The buffer is reused after the call, so a sink must copy what it wants to keep; an empty
    // batch is not handed over.
    if (!out_.empty()) take_(out_);
    out_.clear();
  }

 private:
  static Vec3 Point(const std::vector<float>& values, int i) {
    const auto at = 3 * static_cast<std::size_t>(i);
    return {values[at], values[at + 1], values[at + 2]};
  }

  const BodyVisualData& body_;
  const TriangleSink& take_;
  std::vector<ShadedTriangle> out_;
  std::size_t vertexCount_;
  bool perVertex_;
};

// Every triangle of every face in turn: its triangles, strips and fans.
template <class Visit>
void ForEachTriangle(const BodyVisualData& body, const Visit& visit) {
  for (const FaceVisualData& face : body.faces) {
    const Rgb colour = face.color.IsValid() ? Rgb{face.color.red, face.color.green, face.color.blue}
                                            : kUncolouredFace;
    const std::vector<int>& t = face.triangles;
    // One or two indices left over at the end make no triangle.
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) visit(t[i], t[i + 1], t[i + 2], colour);
    std::size_t start = 0;
    // A strip 0 1 2 3 4 gives (0,1,2), (2,1,3) and (2,3,4).
    for (const int length : face.strips.lengths) {
      const int* run = face.strips.indices.data() + start;
      // Every other triangle of a strip turns the other way round.
      for (int k = 0; k + 2 < length; ++k)
        k % 2 == 0 ? visit(run[k], run[k + 1], run[k + 2], colour)
                   : visit(run[k + 1], run[k], run[k + 2], colour);
      // A run too short for a triangle still moves the start on by its length; a negative length
      // moves it by nothing.
      start += static_cast<std::size_t>(std::max(length, 0));
    }
    start = 0;
    for (const int length : face.fans.lengths) {
      const int* run = face.fans.indices.data() + start;
      // A fan 0 1 2 3 gives (0,1,2) and (0,2,3).
      for (int k = 1; k + 1 < length; ++k) visit(run[0], run[k], run[k + 1], colour);
      start += static_cast<std::size_t>(std::max(length, 0));
    }
  }
}

}  // namespace

std::vector<ShadedTriangle> MeshTriangles(const BodyVisualData& body) {
  std::vector<ShadedTriangle> triangles;
  GiveMeshTriangles(body, [&](std::span<const ShadedTriangle> some) {
    triangles.insert(triangles.end(), some.begin(), some.end());
  });
  return triangles;
}

void GiveMeshTriangles(const BodyVisualData& body, const TriangleSink& take) {
  TriangleList list(body, take);
  ForEachTriangle(body, [&](int a, int b, int c, Rgb colour) { list.Add(a, b, c, colour); });
  list.Flush();
}

void GiveCornerMesh(const BodyVisualData& body, std::vector<CornerTriangle>& scratch,
                    const CornerMeshSink& take) {
  scratch.clear();
  // A negative index names no corner once unsigned, and the preview leaves it out.
  ForEachTriangle(body, [&](int a, int b, int c, Rgb colour) {
    scratch.push_back({{static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b),
                        static_cast<std::uint32_t>(c)},
                       colour});
  });
  const bool perCorner = body.normals.size() == body.vertices.size();
  // Called even when the list is empty, unlike the batched sink.
  take({body.vertices, perCorner ? std::span<const float>(body.normals) : std::span<const float>(),
        scratch});
}

}  // namespace quilmora::writer

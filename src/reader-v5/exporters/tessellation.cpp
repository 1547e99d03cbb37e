// tessellation.cpp: hands over each mesh body between the host's opener and closer.
#include "reader-v5/exporters/tessellation.h"

namespace quilmora::reader {
namespace {

// Flattens each body of a display mesh into triangles with their colours, since the opener wants
// the count before the first triangle goes out. Corners are then sent as floats, with a normal
// worked out from them.
struct Triangle {
  std::array<Vec3, 3> corners;
  std::array<int, 3> rgb;
};

std::vector<Triangle> TrianglesOf(const v5::CC5BodyTess& body) {
  std::vector<Triangle> triangles;
  for (const v5::CC5FaceTess& face : body.GetFaces()) {
    // A colour on the body overrules the colours of its faces.
    const v5::CgrColour colour = body.colour.value_or(face.attributes.GetRGBA());
    for (const std::array<Vec3, 3>& corners : body.GetTriangles(face))
      triangles.push_back({corners, {colour.red, colour.green, colour.blue}});
  }
  return triangles;
}

void Send(const Triangle& triangle, MeshTriangleFn sink) {
  const auto single = [](const Vec3& v) { return std::array{float(v.x), float(v.y), float(v.z)}; };
  const auto& [a, b, c] = triangle.corners;
  const std::array corners{single(a), single(b), single(c)};
  // These point into locals of this call, so they hold only until the sink returns.
  const float* const pointers[] = {corners[0].data(), corners[1].data(), corners[2].data()};
  sink(single(Normalized(Cross(b - a, c - a))).data(), pointers, triangle.rgb.data());
}

}  // namespace

void CCat5Tess::StreamBodies(CExpPsTranslator& translator) const {
  const auto [open, sink, close] = translator.GetHost().meshCallbacks;
  if (!open || !sink || !close) return;
  // Without a mesh the host still gets one opening and closing, with no triangles and the number
  // -1.
  if (!mesh_) {
    short status = 0;
    open(0, name_.c_str(), -1, matrix_.data());
    close(&status);
    return;
  }
  int number = 0;
  for (const v5::CC5BodyTess& body : mesh_->GetBodies()) {
    const std::vector<Triangle> triangles = TrianglesOf(body);
    // An empty body is skipped before `number` moves on, so the numbers the host sees run 0, 1, 2
    // without gaps.
    if (triangles.empty()) continue;
    translator.GetHost().messenger.Status(
        "Processing Tessellated Body " + std::to_string(number + 1), 1, 1);
    open(CountOf(triangles), name_.c_str(), number++, matrix_.data());
    for (const Triangle& triangle : triangles) Send(triangle, sink);
    short status = 0;
    close(&status);
    Tally& tally = translator.GetCounters()[Slot::kPoints];
    ++(status != 0 ? tally.translated : tally.failed);
  }
}

}  // namespace quilmora::reader

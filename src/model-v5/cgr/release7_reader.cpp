// release7_reader.cpp: the flat layout of V5R7 .cgr files, whose nodes are named by class.
#include "model-v5/cgr/scene_reader.h"

namespace quilmora::v5 {
namespace {

using namespace cgr;

constexpr std::string_view kBagClass = "CAT3DBagRep";
constexpr std::string_view kSurfacicClass = "CATSurfacicRep";

void ReadHeader(CC5CgrStream& in, CC5Rep& rep) {
  in.I32();
  rep.attributes = ReadAttributes(in);
  in.Raw(8);
  rep.sphere = ReadBoundingSphere(in);
}

// The enclosing groups, of which only the first one's sphere is of use. They state no length, so
// the length of the next class name is searched for.
std::optional<CC5BoundingSphere> ReadBagReps(CC5CgrStream& in) {
  constexpr std::int64_t kPreambleSize = 6;  // Before a class name; the caller reads it.
  const auto names = [&in](std::string_view name) { return in.PeekInt32() == std::ssize(name); };
  std::optional<CC5BoundingSphere> first;
  while (names(kBagClass)) {
    in.I32();
    if (in.Text(kBagClass.size()) != kBagClass) return first;
    CC5Rep bag;
    ReadHeader(in, bag);
    if (!first) first = bag.sphere;
    while (!names(kBagClass) && !names(kSurfacicClass)) in.U8();
  }
  in.Skip(-kPreambleSize);
  return first;
}

CC5FaceTess ReadFace(CC5CgrStream& in, int width, std::uint32_t firstVertex) {
  constexpr int kFlat = 4;
  while (!in.Accept('P') && !in.Accept('Q')) in.U8();
  CC5FaceTess face{.bounds = ReadBoundingGeomPrim(in)};
  in.Raw(8);
  const std::int64_t triangles = in.I32(), strips = in.I32(), fans = in.I32();
  if (in.U8() == kFlat) face.normal = ReadTriple(in);
  face.triangles = ReadIndices(in, 3 * triangles, width);
  face.fans = ReadRuns(in, fans, width);
  face.strips = ReadRuns(in, strips, width);
  // What is stored is the offset of the vertex's first coordinate.
  for (auto* indices : {&face.triangles, &face.fans.indices, &face.strips.indices})
    for (std::uint32_t& index : *indices) index = firstVertex + index / 3;
  in.U8();
  face.attributes = ReadAttributes(in);
  return face;
}

// Adds one mesh to the body; a body may have several.
void ReadRelease7SurfacicRep(CC5CgrStream& in, CC5Rep& rep) {
  const auto append = [&in](std::vector<Float3>& list, std::int64_t count) {
    const std::vector<Float3> added = ReadTriples(in, count);
    list.insert(list.end(), added.begin(), added.end());
  };
  in.U8();
  if (in.Text(in.CheckCount(in.I32())) == kSurfacicClass) {
    in.Raw(4);
    ReadHeader(in, rep);
  }
  in.U8();
  const std::int64_t vertexCount = in.I32() / 3;
  std::int32_t faceCount = in.I32();
  in.Raw(8);

  const auto firstVertex = static_cast<std::uint32_t>(rep.body.VertexCount());
  for (; faceCount > 0; --faceCount)
    rep.body.faces.push_back(ReadFace(in, 3 * vertexCount > 65535 ? 3 : 2, firstVertex));
  in.Raw(8);
  const std::int64_t normalCount = in.I32() / 3;
  append(rep.body.vertices, vertexCount);
  in.U8();
  append(rep.body.normals, normalCount);
}

void ReadPlacedBody(CC5CgrStream& in, CC5Rep& body) {
  in.U8();
  ReadBagReps(in);
  in.U8();
  for (std::int32_t meshes = in.I32(); meshes > 0; --meshes) ReadRelease7SurfacicRep(in, body);
  in.U8();
  if (in.U8() == 1) body.matrix = ReadMatrix(in);
}

}  // namespace

void ReadRelease7SceneGraph(CC5CgrStream& in, CgrScene& scene) {
  CC5Rep& root = scene.reps.emplace_back();
  scene.root = &root;
  root.sphere = ReadBagReps(in).value_or(CC5BoundingSphere());
  in.U8();
  const int count = in.I16();
  if (count > 0) in.Raw(2);
  for (int i = 0; i < count; ++i) {
    CC5Rep& body = scene.reps.emplace_back(CC5Rep{.kind = RepKind::kSurfacic, .parent = &root});
    count == 1 ? ReadRelease7SurfacicRep(in, body) : ReadPlacedBody(in, body);
    root.children.push_back(&body);
  }
}

}  // namespace quilmora::v5

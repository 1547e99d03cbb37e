// cgr_test.cpp: scene graphs of the layouts that real files lack, and hostile ones.
#include "model-v5/cgr/cgr.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "common/byte_writer.h"
#include "model-v5/cgr/element_records.h"
#include "model-v5/cgr/rep_names.h"
#include "model-v5/cgr/scene_reader.h"

namespace quilmora::v5 {
namespace {

constexpr std::uint32_t kRed = 0xFF0000FF, kHalfBlue = 0x0000FF7F;

// Writes big-endian nodes, which no real file here has.
struct Graph : ByteWriter {
  Graph() : ByteWriter(ByteOrder::kBig) {}

  void Floats(std::initializer_list<float> values) {
    for (const float value : values) F32(value);
  }
  void Attributes(std::uint32_t colour) {
    U32(0xFF040430);
    U32(colour);
  }
  void Header(int id, int layer, std::uint32_t colour = kRed) {
    Attributes(colour);
    Fill(22);
    I32(id);
    I16(layer);
    Fill(2);
  }
  // From release 14 on.
  void Collection(int children, int flags = 0, float x = 0, std::uint32_t colour = kRed) {
    Raw({98, 255});
    I32(flags);
    Header(0, 7, colour);
    U8(1);
    Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, 0, 0, 1});
    U8(children);
  }
  // One triangle at height z, with vertices of its own.
  void CustomFace(float z) {
    U8('P');
    Fill(46);
    Raw({0x41, 1, 0, 0, 1, 2, 1, 3, 0, 0, 0, 0, 1});
    Floats({0, 0, z, 1, 0, z, 0, 1, z});
    U8(0);
    Attributes(kRed);
  }
  void CustomRep() {
    Raw({100, 255});
    Fill(5);
    Header(9, 5);
    U8(2);
    CustomFace(0);
    CustomFace(4);
  }
  // A triangle, and an edge of an open body through two points that it stores.
  void CustomRepWithEdge() {
    Raw({100, 255});
    Fill(5);
    Header(9, 5);
    U8(2);
    CustomFace(0);
    U8('R');
    I32(42);
    I16(0);
    Raw({2, 0});
    Floats({1, 2, 3, 4, 5, 6});
    Attributes(kRed);
  }

  // A custom rep that its 'U' ends at once; a last byte that is not 0 has one more after it.
  void EndedRep(std::uint8_t last) {
    Raw({100, 255});
    I32(~46);
    U8(0);
    Header(8, 6);
    Raw({1, 'U', last});
    if (last != 0) U8(0x77);
  }
  // A shared material of its own, without texture.
  void MaterialNode(int id) {
    Raw({104, 255});
    Fill(5);
    Attributes(kRed);
    Fill(22);
    I32(0);
    I16(0);
    Raw({0, 1, 1, static_cast<std::uint8_t>(id), 0});
    Fill(4 * (9 + 6));
    Raw({0, 0});
    Fill(7 + 4 * (3 + 16));
    U8(1);
    Fill(6);
    I16(0);
  }
  void AttributeNode(int key, std::uint32_t colour) {
    Raw({116, 255});
    I32(93);
    Fill(4);
    Attributes(colour);
    Fill(22);
    I32(key);
    Fill(51);
  }

  // A surfacic rep without vertices, of edge groups of these types; those of type 1 share a
  // blue set.
  void EdgeGroups(std::initializer_list<int> types) {
    Graph content;
    content.U8(0);
    content.Header(8, 5);
    content.U8(0);
    content.F32(0);
    content.U8(0);
    content.U8(static_cast<std::uint8_t>(types.size()));
    for (const int type : types) {
      content.Raw({static_cast<std::uint8_t>(type), 0, 1, 0});
      if (type == 1) content.Attributes(kHalfBlue);
    }
    Raw({149, 255});
    I32(static_cast<std::int32_t>(5 + content.Size()));
    Raw(content.View());
    U8(0);
  }

  PlacedReps Read() {
    CC5CgrStream in(View(), ByteOrder::kBig);
    SceneReader(in, CgrTraitsFor(19, 51900), scene, nullptr).ReadSceneGraph();
    return BuildBodies(*scene.root);
  }
  CgrScene scene;
};

TEST(SceneGraph, PlacesASharedRepTwiceAndInheritsFromTheOutermostCollection) {
  Graph graph;
  graph.Collection(2, 0x1001, 10, kHalfBlue);
  graph.Raw({1, 3, 0});
  graph.CustomRep();
  graph.Collection(1, 1, 5);
  graph.Raw({1, 3});

  const PlacedReps placed = graph.Read();
  ASSERT_EQ(placed.bodies.size(), 2u);
  const CC5BodyTess& second = placed.bodies[1];
  EXPECT_EQ(second.rep, placed.bodies[0].rep);
  EXPECT_EQ(second.colour, (CgrColour{0, 0, 255}));
  EXPECT_EQ(second.transparency, 128);
  EXPECT_EQ(second.rep->GetLayers(), (std::vector{5, 7}));
  EXPECT_EQ(second.GetTriangles(second.GetFaces().at(1)).at(0)[1], (Vec3{16, 0, 4}));
}

TEST(SceneGraph, MaterialNodesReadTheirRecordAndAttributeNodesRecordInACgrFile) {
  Graph graph;
  graph.Collection(4);
  // The second names a material known by then, and still stores its record.
  graph.MaterialNode(5);
  graph.MaterialNode(5);
  graph.AttributeNode(77, kHalfBlue);
  graph.CustomRep();

  CC5DocumentContext document;
  CC5CgrStream in(graph.View(), ByteOrder::kBig);
  SceneReader(in, CgrTraitsFor(19, 51900), graph.scene, &document, true).ReadSceneGraph();
  const PlacedReps placed = BuildBodies(*graph.scene.root);
  ASSERT_EQ(placed.bodies.size(), 1u);
  EXPECT_EQ(placed.bodies[0].rep->GetLayers(), (std::vector{5, 7}));
  EXPECT_TRUE(graph.scene.materials.empty());
  ASSERT_TRUE(document.FindGraphicAttribute(77, 0));
  EXPECT_EQ(document.FindGraphicAttribute(77, 0)->GetRGBA(), (CgrColour{0, 0, 255, 128}));
}

TEST(SceneGraph, AGroupOfAnotherTypeHasNoAttributesAndTheReadGoesOn) {
  Graph graph;
  graph.Collection(2);
  graph.EdgeGroups({3, 1});
  graph.CustomRep();

  const PlacedReps placed = graph.Read();
  ASSERT_EQ(placed.bodies.size(), 2u);
  const std::vector<CC5EdgeTess>& edges = placed.bodies[0].rep->body.edges;
  ASSERT_EQ(edges.size(), 2u);
  EXPECT_EQ(edges[0].attributes, CC5GraphicAttributeSet());
  EXPECT_EQ(edges[1].attributes.GetRGBA(), (CgrColour{0, 0, 255, 128}));
}

TEST(SceneGraph, AnEndSubRecordLeavesTheRecordAfterItsLastByte) {
  for (const std::uint8_t last : {0, 1}) {
    SCOPED_TRACE(last);
    Graph graph;
    graph.Collection(2);
    graph.EndedRep(last);
    graph.CustomRep();
    const PlacedReps placed = graph.Read();
    ASSERT_EQ(placed.bodies.size(), 2u);
    EXPECT_EQ(placed.bodies[1].rep->GetLayers(), (std::vector{5, 7}));
  }
}

TEST(SceneGraph, EndsOnCyclesDeepNestingAndLengthsThatLeadBack) {
  Graph cycle;
  cycle.Raw({1, 3});
  cycle.Collection(2);
  cycle.Raw({1, 3, 1, 3});
  EXPECT_FALSE(cycle.Read().complete);

  Graph deep;
  for (int i = 0; i < 1000; ++i) deep.Collection(1);
  EXPECT_THROW(deep.Read(), CC5CgrException);

  Graph loop;
  loop.Collection(255);
  loop.I32(INT32_MAX);
  loop.Raw({97, 255});
  loop.I32(-3);
  EXPECT_THROW(loop.Read(), FormatError);
}

TEST(CC5Cgr, ReadsALegacyMeshWithItsColoursAndKeepsTheErrorOfACutOne) {
  Graph file;
  file.Fill(170);
  file.Raw({103, 255});
  file.Fill(8);
  file.Header(9, 1023);
  file.Raw({4 * 3, 1});
  file.Fill(13);
  // Compressed vertices: all new, new y and z, all new, new z. No texture and no normals.
  file.Raw({0, 0b10'00'11'00, 0, 0, 0, 0});
  file.Floats({1, 2, 3, 4, 5, 6, 7, 8, 9});
  file.Raw({0, 0, 'P'});
  file.I32(77);
  file.Fill(42);
  file.Raw({0, 0, 0, 1, 0, 0, 0, 4, 0, 1, 2, 3, 0});
  file.Attributes(kHalfBlue);
  file.Fill(40);

  CC5Cgr mesh(Bytes(file.View().begin(), file.View().end()), {11, ByteOrder::kBig});
  ASSERT_EQ(mesh.GetErrorText(), "");
  const CC5BodyTess& body = mesh.GetBodies().at(0);
  EXPECT_EQ(body.GetTriangles(body.GetFaces().at(0)).at(1),
            (std::array<Vec3, 3>{{{6, 7, 8}, {1, 4, 5}, {6, 7, 9}}}));
  const CgrColour colour{0, 0, 255, 128};
  EXPECT_EQ(mesh.FindGraphicAttribute(77, 0)->GetRGBA(), colour);
  mesh.IndexPartFaces({77}, {});
  EXPECT_EQ(mesh.GetColorById(77, ColourTarget::kFace), colour);

  file.Truncate(file.Size() - 45);
  EXPECT_TRUE(CC5Cgr(file.Release(), {11, ByteOrder::kBig})
                  .GetErrorText()
                  .starts_with("Offset Exceeded Length"));
  EXPECT_EQ(CC5Cgr(Bytes(200, 1), {19}).GetErrorText(), "Corrupted cgr block");
}

TEST(CC5Cgr, ReadsARelease7File) {
  Graph file;
  const auto named = [&](std::string_view name, std::size_t lead) {
    file.U32(name.size());
    file.Text(name);
    file.Fill(lead + 20);
    file.Floats({2.5, 1, 0, 0, 0});
  };
  file.Fill(101);
  file.U32(1000700);
  file.Fill(15);
  named("CAT3DBagRep", 0);
  file.Raw({9, 9, 9, 0, 0, 1, 0, 0, 0});
  named("CATSurfacicRep", 4);
  file.U8(0);
  for (const int count : {9, 1, 0, 0}) file.I32(count);
  file.U8('P');
  file.Fill(48);
  for (const int count : {1, 0, 0}) file.I32(count);
  file.Raw({0, 0, 6, 0, 3, 0, 0, 0});
  file.Attributes(kRed);
  file.Fill(12);
  file.Floats({0, 0, 0, 1, 0, 0, 0, 2, 3});
  file.U8(0);

  const CC5Cgr mesh(file.Release(), {7, ByteOrder::kBig, true});
  ASSERT_EQ(mesh.GetErrorText(), "");
  EXPECT_EQ(mesh.GetBoundingSphere()->radius, 2.5);
  EXPECT_EQ(mesh.GetBox().high, (Vec3{1, 2, 3}));
  EXPECT_EQ(mesh.GetBodies().at(0).GetFaces().at(0).triangles, (std::vector{2u, 1u, 0u}));
}

TEST(Normals, DeriveTheThirdComponent) {
  // Two values, 0.6 and 0; then the codes -z derived, repeat, repeat of nothing, -y.
  const Bytes bytes{2, 0xCC, 0x4C, 0, 0, 0xC5, 0x9C};
  CC5CgrStream in(bytes, ByteOrder::kLittle);
  const std::vector<Float3> normals = cgr::ReadNibbleNormals(in, 4);
  EXPECT_LT(Distance(normals.at(0).ToVec3(), {0.6, 0, -0.8}), 1e-4);
  EXPECT_EQ(normals, (std::vector<Float3>{normals[0], normals[0], {}, {0, -1, 0}}));
}

// A mesh whose triangles are not kept is passed over: the stream must end up where reading it
// leaves it, and a cut or inconsistent one must fail with the same message at the same byte.
TEST(SkippedMesh, EndsAndFailsWhereReadingDoes) {
  using Read = void (*)(CC5CgrStream&);
  struct Case {
    const char* what;
    Bytes bytes;
    Read read, skip;
    std::string whole;  // What reading all the bytes gives.
  };
  static constexpr CgrTraits kTraits = CgrTraitsFor(19, 51900);
  // Codes all new, new y and z, all new, new z: nine floats after a compact number.
  Bytes packedVertices{0b10'00'11'00, 9};
  packedVertices.resize(packedVertices.size() + 9 * 4, 0x3F);
  const std::vector<Case> cases{
      {"packed vertices", packedVertices,
       [](CC5CgrStream& in) { cgr::ReadVertices(in, kTraits, 0, 4); },
       [](CC5CgrStream& in) { cgr::SkipVertices(in, kTraits, 0, 4); }, "at 38"},
      {"plain vertices", Bytes(25, 1),
       [](CC5CgrStream& in) { cgr::ReadVertices(in, kTraits, 1, 2); },
       [](CC5CgrStream& in) { cgr::SkipVertices(in, kTraits, 1, 2); }, "at 24"},
      {"nibble normals",
       {2, 0xCC, 0x4C, 0, 0, 0xC5, 0x9C, 7},
       [](CC5CgrStream& in) { cgr::ReadNibbleNormals(in, 4); },
       [](CC5CgrStream& in) { cgr::SkipNibbleNormals(in, 4); },
       "at 7"},
      {"normals short of values",
       {1, 0, 0, 0x00},
       [](CC5CgrStream& in) { cgr::ReadNibbleNormals(in, 2); },
       [](CC5CgrStream& in) { cgr::SkipNibbleNormals(in, 2); },
       "In Normals Data::-"},
      {"indices of three bytes", Bytes(8, 2), [](CC5CgrStream& in) { cgr::ReadIndices(in, 2, 3); },
       [](CC5CgrStream& in) { cgr::SkipIndices(in, 2, 3); }, "at 6"},
      {"compact indices",
       {1, 255, 0, 0, 0, 1, 7, 9},
       [](CC5CgrStream& in) { cgr::ReadIndices(in, 3, cgr::kCompactWidth); },
       [](CC5CgrStream& in) { cgr::SkipIndices(in, 3, cgr::kCompactWidth); },
       "at 7"},
      // A triangle and a strip of three, with their counts and lengths.
      {"face record",
       {0x43, 1, 1, 0, 3, 0, 1, 2, 3, 4, 5, 6},
       [](CC5CgrStream& in) { cgr::ReadFaceRecord(in, 1, false); },
       [](CC5CgrStream& in) { cgr::ReadFaceRecord(in, 1, false, false); },
       "at 11"},
  };
  const auto outcome = [](ByteView bytes, Read read) -> std::string {
    CC5CgrStream in(bytes, ByteOrder::kLittle);
    try {
      read(in);
    } catch (const std::runtime_error& error) {
      return error.what();
    }
    return "at " + std::to_string(in.Position());
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(outcome(c.bytes, c.read), c.whole);
    for (std::size_t size = 0; size <= c.bytes.size(); ++size) {
      const ByteView cut = ByteView(c.bytes).first(size);
      EXPECT_EQ(outcome(cut, c.skip), outcome(cut, c.read)) << size << " bytes";
    }
  }
}

TEST(CurvedPipe, BecomesAWallAndTwoCaps) {
  const CC53DCurvedPipeGeomPrim pipe{
      .centres = std::vector<Float3>(3), .pointsPerRing = 4, .ringPoints = std::vector<Float3>(12)};
  const auto triangles = pipe.Tessellate().GetTriangles();
  ASSERT_EQ(triangles.size(), 2u * 2 + 2 * 8);
  EXPECT_EQ(triangles[3], (IndexTriangle{8, 10, 11}));
  EXPECT_EQ(triangles.back(), (IndexTriangle{4, 11, 8}));
}

TEST(SceneGraph, AnOpenBodyEdgeNamesThePointsThatItStores) {
  Graph graph;
  graph.Collection(1);
  graph.CustomRepWithEdge();
  const PlacedReps placed = graph.Read();
  ASSERT_EQ(placed.bodies.size(), 1u);
  const CC5Rep& rep = *placed.bodies[0].rep;
  ASSERT_EQ(rep.body.edges.size(), 1u);
  EXPECT_EQ(CreateEdgePoint(rep, rep.body.edges[0], 0), (Float3{1, 2, 3}));
  EXPECT_EQ(CreateEdgePoint(rep, rep.body.edges[0], 1), (Float3{4, 5, 6}));
}

// An edge of a surfacic rep names its points among the rep's vertices; other reps keep none,
// unless the edge stores its points itself.
TEST(CgrRep, AnEdgesPointIsTheVertexThatItNames) {
  CC5Rep surfacic{.kind = RepKind::kSurfacic};
  surfacic.body.vertices = {{0, 0, 0}, {1, 2, 3}, {4, 5, 6}};
  const CC5EdgeTess edge{.vertices = {2, 1, 7}};
  EXPECT_EQ(CreateEdgePoint(surfacic, edge, 0), (Float3{4, 5, 6}));
  EXPECT_EQ(CreateEdgePoint(surfacic, edge, 1), (Float3{1, 2, 3}));
  for (const int missing : {2, 3, -1})
    EXPECT_EQ(CreateEdgePoint(surfacic, edge, missing), std::nullopt);
  CC5Rep custom = surfacic;
  custom.kind = RepKind::kCustom;
  EXPECT_EQ(CreateEdgePoint(custom, edge, 0), std::nullopt);
  CC5EdgeTess own = edge;
  own.ownPoints = true;
  EXPECT_EQ(CreateEdgePoint(custom, own, 1), (Float3{1, 2, 3}));
  EXPECT_EQ(CreateEdgePoint(custom, own, 2), std::nullopt);
  // Without a part, nothing is named.
  EXPECT_EQ(GetRepName(surfacic, nullptr).status, RepLookupStatus::kNotInPart);
  EXPECT_EQ(GetRepElementName(surfacic, nullptr).status, RepLookupStatus::kNotInPart);
}

// A name look-up that throws answers nothing and leaves the library state that says so; one that
// does not passes its answer on and leaves the state alone.
TEST(CgrRep, ANameLookUpThatThrowsIsNoAnswer) {
  C5SetLibraryState(library_state::kClear);
  const RepLookup<std::string> named = GuardedRepLookup<std::string>([] {
    return RepLookup<std::string>{RepLookupStatus::kDone, "Pad.1"};
  });
  EXPECT_EQ(named.status, RepLookupStatus::kDone);
  EXPECT_EQ(named.value, "Pad.1");
  EXPECT_EQ(C5GetLibraryState(), library_state::kClear);

  const RepLookup<std::string> failed = GuardedRepLookup<std::string>(
      []() -> RepLookup<std::string> { throw std::out_of_range("damaged naming"); });
  EXPECT_EQ(failed.status, RepLookupStatus::kNone);
  EXPECT_EQ(failed.value, std::nullopt);
  EXPECT_EQ(C5GetLibraryState(), library_state::kNameLookupFailed);
  C5SetLibraryState(library_state::kClear);
}

}  // namespace
}  // namespace quilmora::v5

// cgr_writer_test.cpp: .cgr documents written from bodies read back through our reader.
#include <gtest/gtest.h>

#include "common/scope_exit.h"
#include "model-v5/cgr/cgr.h"
#include "model-v5/cgr/rep_names.h"
#include "model-v5/container/directory.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"
#include "os/clock.h"
#include "support/cgr_layout.h"
#include "support/files.h"
#include "writer-v5/api/body_handles.h"
#include "writer-v5/api/surface_handles.h"
#include "writer-v5/api/wire_handles.h"
#include "writer-v5/cgr/cgr_document.h"
#include "writer-v5/cgr/cgr_file.h"
#include "writer-v5/cgr/spilled_meshes.h"
#include "writer-v5/entities/test_part.h"
#include "writer-v5/part/part.h"
#include "writer-v5/session_test.h"

namespace quilmora::writer {
namespace {

constexpr const char* kRootName = ".0123456789abcdef0123456789abcdef";

// A strip of n / 2 squares along x: vertices in two rows, each square two triangles, with the
// normals alternating between +z and -x so that both signs of x are stored.
BodyVisualData Strip(int n, QNRColor colour = {10, 20, 30}) {
  BodyVisualData body;
  for (int i = 0; i < n; ++i) {
    body.vertices.insert(body.vertices.end(), {float(i / 2), float(i % 2), 0.5f});
    const Float3 normal = i % 3 == 0 ? Float3{-0.6f, 0, 0.8f} : Float3{0, 0.6f, -0.8f};
    body.normals.insert(body.normals.end(), normal.begin(), normal.end());
  }
  FaceVisualData triangles{.color = colour};
  FaceVisualData runs{.color = {200, 100, 50}, .transparency = 55};
  for (int i = 0; i + 3 < n; i += 2) {
    triangles.triangles.insert(triangles.triangles.end(), {i, i + 2, i + 1, i + 1, i + 2, i + 3});
  }
  // One strip over all vertices and one fan of the first five.
  runs.strips.lengths = {n};
  for (int i = 0; i < n; ++i) runs.strips.indices.push_back(i);
  runs.fans.lengths = {5};
  runs.fans.indices = {0, 1, 2, 3, 4};
  runs.planeNormal = Float3{0, 0, 1};
  runs.sphere = {2, 1, 1, 0};
  body.faces = {triangles, runs};
  body.edges = {{.indices = {0, 2, 4}}, {.coordinates = {0, 0, 0, 1, 2, 3}}};
  body.sphere = {float(n), float(n) / 4, 0.5f, 0.5f};
  return body;
}

v5::CgrSource SourceOf(int release) {
  return {.release = 10 + std::min(release, 9), .standalone = true};
}

std::vector<std::uint32_t> ToUnsigned(const std::vector<int>& values) {
  return {values.begin(), values.end()};
}

void ExpectSameBody(const v5::CC5CGRBodyData& read, const BodyVisualData& written) {
  ASSERT_EQ(read.faces.size(), written.faces.size());
  std::vector<float> vertices;
  for (std::size_t i = 0; i < written.vertices.size() / 3; ++i)
    vertices.insert(vertices.end(), {read.vertices[i].x, read.vertices[i].y, read.vertices[i].z});
  EXPECT_EQ(vertices, written.vertices);
  ASSERT_EQ(read.normals.size(), written.normals.size() / 3);
  // Two components are stored to 1 / 32767 and the third derived, so directions agree to well
  // within a degree.
  for (std::size_t i = 0; i < read.normals.size(); ++i) {
    const Vec3 expected{written.normals[3 * i], written.normals[3 * i + 1],
                        written.normals[3 * i + 2]};
    EXPECT_GT(Dot(read.normals[i].ToVec3(), expected), 0.9999) << "normal " << i;
  }
  for (std::size_t f = 0; f < read.faces.size(); ++f) {
    const v5::CC5FaceTess& face = read.faces[f];
    const FaceVisualData& expected = written.faces[f];
    EXPECT_EQ(face.triangles, ToUnsigned(expected.triangles));
    EXPECT_EQ(face.strips.lengths, ToUnsigned(expected.strips.lengths));
    EXPECT_EQ(face.strips.indices, ToUnsigned(expected.strips.indices));
    EXPECT_EQ(face.fans.lengths, ToUnsigned(expected.fans.lengths));
    EXPECT_EQ(face.fans.indices, ToUnsigned(expected.fans.indices));
    const v5::CgrColour colour = face.attributes.GetRGBA();
    EXPECT_EQ(colour.red, expected.color.red);
    EXPECT_EQ(colour.green, expected.color.green);
    EXPECT_EQ(colour.blue, expected.color.blue);
    EXPECT_EQ(colour.transparency, expected.transparency);
    EXPECT_EQ(face.normal.has_value(), expected.planeNormal.has_value());
  }
  // Edges keep their points, by index or, before release index 4, as points of their own.
  ASSERT_EQ(read.edges.size(), written.edges.size());
  for (std::size_t e = 0; e < read.edges.size(); ++e) {
    const EdgeVisualData& edge = written.edges[e];
    std::vector<float> expected = edge.coordinates, points;
    for (const int index : edge.indices)
      expected.insert(expected.end(), written.vertices.begin() + 3 * index,
                      written.vertices.begin() + 3 * index + 3);
    for (const std::uint32_t index : read.edges[e].vertices) {
      const v5::Float3 point = read.vertices.at(index);
      points.insert(points.end(), {point.x, point.y, point.z});
    }
    EXPECT_EQ(points, expected) << "edge " << e;
  }
}

// Those of the bodies, without the default planes.
std::vector<const v5::CC5CGRBodyData*> MeshesOf(const v5::CC5Cgr& cgr) {
  std::vector<const v5::CC5CGRBodyData*> meshes;
  for (const v5::CC5BodyTess& body : cgr.GetBodies())
    if (body.rep->kind == v5::RepKind::kSurfacic) meshes.push_back(&body.rep->body);
  return meshes;
}

// From release index 4, as a reader that follows the real files' layout reads it: whole, with
// the rules of real .cgr files but for the header, whose bytes 24 to 59 are all zero.
void ExpectRealLayout(const Bytes& file) {
  const test::LayoutReport report = test::ReadCgrLayout(file);
  if (!report.currentLayout) return;
  EXPECT_EQ(report.error, "");
  EXPECT_TRUE(report.plainRoot && report.bodyRecords);
  EXPECT_FALSE(report.headerByte);
  EXPECT_TRUE(std::all_of(file.begin() + 24, file.begin() + 60, [](auto b) { return b == 0; }));
}

std::uint32_t BigEndianAt(const Bytes& file, std::size_t offset) {
  return std::uint32_t{file[offset]} << 24 | file[offset + 1] << 16 | file[offset + 2] << 8 |
         file[offset + 3];
}

TEST(CgrWriter, BodiesReadBackAtEveryLayout) {
  for (const int release : {0, 1, 2, 3, 4, 9, 16})
    for (const bool surfacic : {false, true})
      for (const int vertices : {255, 300, 70000}) {
        SCOPED_TRACE(testing::Message() << "release " << release << ", " << vertices << " vertices"
                                        << (surfacic ? ", with SurfacicReps" : ""));
        const CgrDocument document{.release = release,
                                   .surfacicReps = surfacic,
                                   .bodies = {Strip(vertices), Strip(7, {1, 2, 3})},
                                   .rootName = kRootName};
        const Bytes file = WriteCgr(document);
        if (release >= 4) {
          const std::size_t closing = surfacic ? 2704 : 2492;
          EXPECT_EQ(BigEndianAt(file, 12), closing);
          EXPECT_EQ(BigEndianAt(file, 8) + closing, file.size());
          EXPECT_EQ(std::string(file.end() - 8, file.end() - 1), "CB__END");
        }

        ExpectRealLayout(file);
        const v5::CC5Cgr read(file, SourceOf(release));
        EXPECT_EQ(read.GetErrorText(), "");
        const auto meshes = MeshesOf(read);
        ASSERT_EQ(meshes.size(), 2u);
        ExpectSameBody(*meshes[0], document.bodies[0]);
        ExpectSameBody(*meshes[1], document.bodies[1]);
      }
}

// The nodes of many large bodies are written in pieces; read back, they are whole.
TEST(CgrWriter, BodiesOfMoreThanAPieceReadBack) {
  const CgrDocument document{.release = 16,
                             .surfacicReps = true,
                             .bodies = std::vector(6, Strip(70000)),
                             .rootName = kRootName};
  const Bytes file = WriteCgr(document);
  ASSERT_GT(file.size(), std::size_t{8} << 20);
  ExpectRealLayout(file);
  const v5::CC5Cgr read(file, SourceOf(16));
  EXPECT_EQ(read.GetErrorText(), "");
  const auto meshes = MeshesOf(read);
  ASSERT_EQ(meshes.size(), document.bodies.size());
  for (std::size_t i = 0; i < meshes.size(); ++i) ExpectSameBody(*meshes[i], document.bodies[i]);
}

// A body's record states a length that ends where its content ends, as in every real file. One
// that ends anywhere else, as ours once did 4 bytes past it, or that states the complement, is
// refused, so that a writer that gets it wrong cannot pass through our own reader.
TEST(CgrWriter, ABodyRecordThatEndsElsewhereIsRefused) {
  const Bytes file =
      WriteCgr({.release = 9, .surfacicReps = true, .bodies = {Strip(7)}, .rootName = kRootName});
  const std::array<std::uint8_t, 2> mark{0x95, 0xFF};
  const auto found = std::ranges::search(file, mark);
  ASSERT_FALSE(found.empty());
  const auto at = static_cast<std::size_t>(found.begin() - file.begin()) + 2;
  const auto length = static_cast<std::int32_t>(file[at] | file[at + 1] << 8 | file[at + 2] << 16 |
                                                file[at + 3] << 24);
  for (const std::int32_t stated : {length, length + 4, length - 1, -length - 4}) {
    Bytes changed = file;
    for (int i = 0; i < 4; ++i)
      changed[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(stated) >> (8 * i));
    const v5::CC5Cgr read(changed, SourceOf(9));
    EXPECT_EQ(read.GetErrorText().empty(), stated == length) << stated;
  }
}

// From V5R13 the scene graph is found through the storages, each of which begins with its own
// length; one that does not holds no children, and the scene is not found.
TEST(CgrWriter, AStorageThatMisstatesItsLengthHoldsNothing) {
  for (const int release : {3, 4}) {
    SCOPED_TRACE(release);
    Bytes file = WriteCgr({.release = release, .bodies = {Strip(7)}, .rootName = kRootName});
    ASSERT_EQ(v5::CC5Cgr(file, SourceOf(release)).GetErrorText(), "");
    v5::C5FileDirectory directory;
    ASSERT_GE(v5::C5FileReadDirectory(file, directory), 0);
    ASSERT_FALSE(directory.rows.empty());
    const auto run = v5::C5FileStreamRun(file.size(), directory.rows[0]);
    ASSERT_TRUE(run);
    ASSERT_EQ(BigEndianAt(file, run->offset), run->length);
    ++file[run->offset + 3];
    EXPECT_NE(v5::CC5Cgr(file, SourceOf(release)).GetErrorText(), "");
  }
}

// A rendering material, with a texture of 2 by 3 pixels of three bytes each when asked, as the
// real materials of the corpus hold them.
VisualMaterial Material(bool textured) {
  VisualMaterial material{.ambientColor = {0.1f, 0.2f, 0.3f},
                          .diffuseColor = {0.4f, 0.5f, 0.6f},
                          .specularColor = {0.7f, 0.8f, 0.9f},
                          .blendColor = {1, 0.5f, 0.25f},
                          .planeS = {1, 0, 0, 0},
                          .planeT = {0, 1, 0, 0},
                          .planeR = {0, 0, 1, 0},
                          .planeQ = {0, 0, 0, 1},
                          .specularExponent = 0.63f,
                          .ambient = 0.2f,
                          .diffuse = 0.4f,
                          .specular = 0.9f,
                          .transparency = 0.1f,
                          .reflectivity = 0.3f,
                          .words = {0, 1, 3, 1, 1}};
  if (textured) {
    material.texture = VisualTexture{.xSize = 2,
                                     .ySize = 3,
                                     .xPixelSize = 0.25f,
                                     .yPixelSize = 0.5f,
                                     .path = "C:\\textures\\oak.bmp"};
    for (int i = 0; i < 18; ++i)
      material.texture->pixels.push_back(static_cast<std::uint8_t>(7 * i));
  }
  return material;
}

void ExpectSameMaterial(const v5::CC5MaterialInheritance* read, const VisualMaterial& written) {
  ASSERT_NE(read, nullptr);
  const std::array<Float3, 3> colours{written.ambientColor, written.diffuseColor,
                                      written.specularColor};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ((std::array{read->triples[i].x, read->triples[i].y, read->triples[i].z}), colours[i]);
  EXPECT_EQ(read->values,
            (std::array{written.specularExponent, written.ambient, written.diffuse,
                        written.specular, written.transparency, written.reflectivity}));
  const std::array<std::int8_t, 7> bytes{std::int8_t(written.words[0]),
                                         std::int8_t(written.words[1]),
                                         5,
                                         std::int8_t(written.words[2]),
                                         std::int8_t(written.words[3]),
                                         std::int8_t(written.words[4]),
                                         0};
  EXPECT_EQ(read->bytes, bytes);
  EXPECT_EQ((std::array{read->extraTriple.x, read->extraTriple.y, read->extraTriple.z}),
            written.blendColor);
  std::vector<float> planes;
  for (const Float4* plane : {&written.planeS, &written.planeT, &written.planeR, &written.planeQ})
    planes.insert(planes.end(), plane->begin(), plane->end());
  EXPECT_EQ(std::vector<float>(read->textureMatrix.begin(), read->textureMatrix.end()), planes);
  EXPECT_EQ(read->mode, v5::Inheritance::kDefault);
  ASSERT_EQ(read->texture != nullptr, written.texture.has_value());
  if (!written.texture) return;
  const v5::CC5TexturePixelImage& image = *read->texture;
  EXPECT_EQ(image.width, written.texture->xSize);
  EXPECT_EQ(image.height, written.texture->ySize);
  EXPECT_EQ(image.GetComponentCount(), 3);
  EXPECT_EQ(image.pixels, written.texture->pixels);
  EXPECT_EQ(image.values, (std::array{written.texture->xPixelSize, written.texture->yPixelSize}));
  EXPECT_EQ(AsText(image.extraData), written.texture->path);
}

std::vector<const v5::CC5MaterialInheritance*> MaterialsOf(const v5::CC5Cgr& cgr) {
  std::vector<const v5::CC5MaterialInheritance*> materials;
  for (const v5::CC5BodyTess& body : cgr.GetBodies())
    if (body.rep->kind == v5::RepKind::kSurfacic) materials.push_back(body.material);
  return materials;
}

// In body-list mode the collection that holds a body carries its material, as real parts do; a
// body rep of rep-collection mode carries its own, and a collection one for what lies beneath it.
TEST(CgrWriter, MaterialsAndTexturesReadBackEqual) {
  for (const int release : {0, 1, 3, 4, 9, 11, 16})
    for (const bool textured : {false, true}) {
      SCOPED_TRACE(testing::Message() << "release " << release << (textured ? ", textured" : ""));
      BodyVisualData shiny = Strip(7);
      shiny.material = Material(textured);
      const v5::CC5Cgr list(WriteCgr({.release = release,
                                      .surfacicReps = true,
                                      .bodies = {shiny, Strip(9), shiny},
                                      .rootName = kRootName}),
                            SourceOf(release));
      EXPECT_EQ(list.GetErrorText(), "");
      const auto materials = MaterialsOf(list);
      ASSERT_EQ(materials.size(), 3u);
      ExpectSameMaterial(materials[0], *shiny.material);
      EXPECT_EQ(materials[1], nullptr);
      ExpectSameMaterial(materials[2], *shiny.material);

      CgrRepCollection covered{.material = Material(!textured), .sharedKey = 3};
      covered.children.push_back({CgrBodyRep{Strip(7)}});
      CgrRepCollection root;
      root.children = {{covered}, {CgrBodyRep{shiny, 4}}};
      const v5::CC5Cgr scene(WriteCgr({.release = release, .scene = root, .rootName = kRootName}),
                             SourceOf(release));
      EXPECT_EQ(scene.GetErrorText(), "");
      const auto placed = MaterialsOf(scene);
      ASSERT_EQ(placed.size(), 2u);
      ExpectSameMaterial(placed[0], *covered.material);
      ExpectSameMaterial(placed[1], *shiny.material);
    }
}

// A red root holds a shared collection, moved along x and teal, with a body; an instance of that
// collection; a shared body; and an instance of that body.
CgrRepCollection Scene(int vertices) {
  std::array<float, 16> moved{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 40, 0, 0, 1};
  CgrRepCollection shared{.matrix = moved, .colour = QNRColor{0, 128, 128}, .sharedKey = 7};
  shared.children.push_back({CgrBodyRep{Strip(vertices)}});
  CgrRepCollection root{
      .sphere = BoundingSphere{50, 20, 0, 0}, .colour = QNRColor{200, 0, 0}, .transparency = 30};
  root.children = {
      {shared}, {CgrInstance{7}}, {CgrBodyRep{Strip(7, {1, 2, 3}), 9}}, {CgrInstance{9}}};
  return root;
}

// A part keeps its display meshes aside until it is saved; written from there, and again, the
// file is the one its bodies in memory make, whatever each holds.
TEST(CgrWriter, BodiesKeptAsideWriteTheSameFile) {
  BodyVisualData textured = Strip(300);
  textured.textureDimension = 2;
  for (std::size_t i = 0; i < 2 * 300; ++i) textured.textureCoordinates.push_back(0.25f * i);
  textured.faces[0].id = 7;
  textured.sag = 0.05f;
  BodyVisualData shiny = Strip(7);
  shiny.material = Material(true);
  for (const int release : {0, 4, 16}) {
    SCOPED_TRACE(testing::Message() << "release " << release);
    CgrDocument whole{.release = release,
                      .surfacicReps = true,
                      .bodies = {textured, Strip(9, {1, 2, 3})},
                      .rootName = kRootName};
    if (release >= 4) whole.bodies.insert(whole.bodies.begin() + 1, shiny);
    SpilledMeshes kept;
    for (const BodyVisualData& body : whole.bodies) kept.Add(body);
    CgrDocument layout = whole;
    layout.bodies.clear();
    const BodySource bodies{kept.Spheres(), [&](const auto& visit) { kept.ForEach(visit); }};
    const Bytes expected = WriteCgr(whole);
    EXPECT_EQ(Joined(WriteCgrPieces(layout, bodies)), expected);
    EXPECT_EQ(Joined(WriteCgrPieces(layout, bodies, BoundingSphere{5, 1, 2, 3})),
              WriteCgr(whole, BoundingSphere{5, 1, 2, 3}));
  }
}

TEST(CgrWriter, RepCollectionsReadBackWithTheirPlacesAndInstances) {
  for (const int release : {0, 1, 2, 3, 4, 9, 16})
    for (const int vertices : {255, 300, 70000})
      [&] {
        SCOPED_TRACE(testing::Message()
                     << "release " << release << ", " << vertices << " vertices");
        const CgrDocument document{.release = release,
                                   .surfacicReps = true,
                                   .scene = Scene(vertices),
                                   .rootName = kRootName};
        const Bytes file = WriteCgr(document);
        ExpectRealLayout(file);
        const v5::CC5Cgr read(file, SourceOf(release));
        EXPECT_EQ(read.GetErrorText(), "");
        ASSERT_NE(read.GetRootRep(), nullptr);
        EXPECT_EQ(read.GetRootRep()->attributes.GetRGBA().red, 200);
        const auto meshes = MeshesOf(read);
        ASSERT_EQ(meshes.size(), 4u) << "each body, and each again through its instance";
        const CgrRepCollection& scene = *document.scene;
        ExpectSameBody(*meshes[0],
                       std::get<CgrBodyRep>(
                           std::get<CgrRepCollection>(scene.children[0].node).children[0].node)
                           .body);
        ExpectSameBody(*meshes[2], std::get<CgrBodyRep>(scene.children[2].node).body);
        EXPECT_EQ(meshes[0], meshes[1]) << "the instance shows the same rep";
        EXPECT_EQ(meshes[2], meshes[3]);
        // Both placements of the collection are moved along x; the shared body is not.
        const auto& placed = read.GetBodies();
        int moved = 0;
        for (const v5::CC5BodyTess& body : placed)
          if (body.rep->kind == v5::RepKind::kSurfacic) moved += body.matrix.Point({}).x == 40;
        EXPECT_EQ(moved, 2);
      }();
}

// The reps under a collection, depth first, and those that instances show.
void Collect(const v5::CC5Rep& rep, std::vector<const v5::CC5Rep*>& out) {
  out.push_back(&rep);
  for (const v5::CC5Rep* child : rep.children) Collect(*child, out);
}

v5::Float3 PointOf(const std::vector<float>& values, std::size_t i) {
  return {values[3 * i], values[3 * i + 1], values[3 * i + 2]};
}

// A shared wire of two polylines and three points, a body after it, and an instance of the wire.
TEST(CgrWriter, WireRepsReadBackWithTheirPointsPolylinesAndColours) {
  const CgrWireRep wire{
      .sphere = BoundingSphere{9, 1, 2, 3},
      .polylines = {{{255, 0, 0}, {0, 0, 0, 1, 0, 0, 2, 1, 0}}, {{0, 0, 255}, {5, 5, 5, 6, 6, 6}}},
      .points = {1, 1, 1, 2, 2, 2, 3, 3, 3},
      .colour = {0, 200, 0},
      .sharedKey = 4};
  for (const int release : {0, 1, 2, 3, 4, 9, 16}) {
    SCOPED_TRACE(testing::Message() << "release " << release);
    CgrRepCollection root;
    root.children = {{wire}, {CgrBodyRep{Strip(7)}}, {CgrInstance{4}}};
    CCatV5CGR cgr("wire.cgr", release, false);
    ASSERT_EQ(cgr.SetScene(root), status::kOk);
    const Bytes file =
        WriteCgr(CgrDocument{.release = release, .scene = root, .rootName = kRootName});
    ExpectRealLayout(file);
    const v5::CC5Cgr read(file, SourceOf(release));
    EXPECT_EQ(read.GetErrorText(), "");
    ASSERT_NE(read.GetRootRep(), nullptr);
    std::vector<const v5::CC5Rep*> reps;
    Collect(*read.GetRootRep(), reps);
    std::vector<const v5::CC5Rep*> points, lines;
    for (const v5::CC5Rep* rep : reps) {
      if (rep->kind == v5::RepKind::kCustom && !rep->body.points.empty()) points.push_back(rep);
      if (rep->kind == v5::RepKind::kWire) lines.push_back(rep);
    }
    ASSERT_EQ(points.size(), 2u) << "the wire, and again through its instance";
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(points[0], points[1]);
    EXPECT_EQ(MeshesOf(read).size(), 1u) << "the body after the wire";

    const v5::CC5CGRBodyData& own = points[0]->body;
    ASSERT_EQ(own.points.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(own.points[i].position, PointOf(wire.points, i));
    EXPECT_EQ(own.points[0].attributes.GetRGBA().green, 200);
    const v5::CC5CGRBodyData& drawn = lines[0]->body;
    ASSERT_EQ(drawn.edges.size(), 2u);
    for (std::size_t e = 0; e < 2; ++e) {
      const CgrPolyline& line = wire.polylines[e];
      ASSERT_EQ(drawn.edges[e].vertices.size(), line.points.size() / 3);
      for (std::size_t i = 0; i < line.points.size() / 3; ++i)
        EXPECT_EQ(drawn.vertices.at(drawn.edges[e].vertices[i]), PointOf(line.points, i));
      const v5::CgrColour colour = drawn.edges[e].attributes.GetRGBA();
      EXPECT_EQ(colour.red, line.colour.red);
      EXPECT_EQ(colour.blue, line.colour.blue);
    }
    // The ends of the polylines, as points of the wire's colour. Release index 0 keeps its
    // polylines as the edges of a body without faces, whose lists of points a .cgr of its own
    // does not read.
    if (release == 0) continue;
    ASSERT_EQ(drawn.points.size(), 4u);
    EXPECT_EQ(drawn.points[3].position, (v5::Float3{6, 6, 6}));
    EXPECT_EQ(drawn.points[3].attributes.GetRGBA().green, 200);
  }
}

// A rep of points states a length that takes in the next node's first byte, as plane reps do, so
// that the node after it is read, whether it is a wire's polylines or a rep of its own.
TEST(CgrWriter, TheNodeAfterAWiresPointsIsRead) {
  for (const int release : {0, 2, 4, 9, 16})
    for (const bool polylines : {false, true}) {
      SCOPED_TRACE(testing::Message() << "release " << release << (polylines ? ", polylines" : ""));
      CgrWireRep wire{.points = {0, 0, 0, 1, 1, 1}};
      if (polylines) wire.polylines = {{.points = {0, 0, 0, 2, 2, 2}}};
      CgrRepCollection root;
      root.children = {{wire}, {CgrBodyRep{Strip(7)}}, {wire}};
      const Bytes file = WriteCgr({.release = release, .scene = root, .rootName = kRootName});
      ExpectRealLayout(file);
      const v5::CC5Cgr read(file, SourceOf(release));
      EXPECT_EQ(read.GetErrorText(), "");
      EXPECT_EQ(MeshesOf(read).size(), 1u);
    }
}

TEST(CgrWriter, RefusesScenesThatNameWhatIsNotBefore) {
  CCatV5CGR cgr("unused.cgr", 4, false);
  EXPECT_EQ(cgr.AddBody(Strip(7)), status::kRepCollectionMode);
  CgrRepCollection early{.children = {{CgrInstance{3}}, {CgrBodyRep{Strip(7), 3}}}};
  EXPECT_EQ(cgr.SetScene(early), status::kBadTessellation);
  CgrRepCollection twice{.children = {{CgrBodyRep{Strip(7), 3}}, {CgrBodyRep{Strip(7), 3}}}};
  EXPECT_EQ(cgr.SetScene(twice), status::kBadTessellation);
  const CgrPolyline empty;
  for (const CgrWireRep& bad :
       {CgrWireRep{}, CgrWireRep{.polylines = {empty}},
        CgrWireRep{.points = std::vector<float>(3 * 256, 1.0f)}, CgrWireRep{.points = {1, 2}}}) {
    CgrRepCollection scene{.children = {{bad}}};
    EXPECT_EQ(cgr.SetScene(scene), status::kBadTessellation);
  }
  CgrRepCollection deep;
  for (int i = 0; i < 300; ++i) deep = CgrRepCollection{.children = {{std::move(deep)}}};
  EXPECT_EQ(cgr.SetScene(deep), status::kBadTessellation);
  EXPECT_EQ(cgr.SetScene(Scene(7)), status::kOk);
  EXPECT_EQ(cgr.SetScene(Scene(7)), status::kRefused) << "a second scene";
  EXPECT_EQ(CCatV5CGR("list.cgr", 4).SetScene(Scene(7)), status::kRefused);
}

class CgrThroughApi : public WriterSession {};

TEST_F(CgrThroughApi, RepCollectionSceneIsWrittenThroughTheModule) {
  ASSERT_EQ(Module::InitializeCGR(9, false), status::kOk);
  const std::string path = PathOf("scene.cgr");
  ASSERT_GT(Module::CreateV5File(path), 0);
  ASSERT_EQ(Module::EnableXmlJournal(PathOf("scene.xml")), status::kOk);
  EXPECT_EQ(CQNRSheetBody().SetVisualData(Strip(7)), status::kRepCollectionMode);
  EXPECT_EQ(CQNRSolidBody().SetVisualData(Strip(7)), status::kRepCollectionMode);
  ASSERT_EQ(Module::EnableVisualization(), status::kOk);
  EXPECT_EQ(Module::SetBoundingSphere({1, 0, 0, 0}), status::kRepCollectionMode);
  EXPECT_EQ(Module::SetCgrScene(Scene(300)), status::kOk);
  Close();
  const auto opened = v5::C5GetManager().OpenPart(path);
  ASSERT_NE(opened.document, nullptr);
  ASSERT_NE(opened.document->GetTessellation(), nullptr);
  EXPECT_EQ(MeshesOf(*opened.document->GetTessellation()).size(), 4u);
  // Of the two refusals only the sheet's is journalled.
  const std::string journal = test::ReadText(PathOf("scene.xml"));
  const std::string tessellation = "Type = \"QNRBodyTess\">\n<EID>-5305</EID>";
  const auto first = journal.find(tessellation);
  EXPECT_NE(first, std::string::npos) << journal;
  EXPECT_EQ(journal.find(tessellation, first + 1), std::string::npos) << journal;
}

// The closing block is the size of that of real parts' display meshes: 2704 with "SurfacicReps",
// which a document of bodies has, and 2492 without, as in one that holds nothing.
TEST_F(CgrThroughApi, BodiesReadBackAtEveryLayout) {
  for (const int release : {0, 2, 3, 4, 9, 16})
    for (const int vertices : {0, 255, 300, 70000}) {
      SCOPED_TRACE(testing::Message()
                   << "release index " << release << ", " << vertices << " vertices");
      const std::string path =
          PathOf("mesh" + std::to_string(release) + "-" + std::to_string(vertices) + ".cgr");
      ASSERT_EQ(Module::InitializeCGR(release, true), status::kOk);
      ASSERT_GT(Module::CreateV5File(path), 0);
      const BodyVisualData body = Strip(vertices);
      if (vertices > 0) {
        EXPECT_EQ(CQNRSheetBody().SetVisualData(body), status::kOk);
      }
      Close();

      Bytes file;
      ASSERT_FALSE(os::ReadFile(path, file));
      if (release >= 4) {
        EXPECT_EQ(BigEndianAt(file, 12), vertices > 0 ? 2704u : 2492u);
        EXPECT_EQ(BigEndianAt(file, 8) + BigEndianAt(file, 12), file.size());
      }
      const auto opened = v5::C5GetManager().OpenPart(path);
      ASSERT_NE(opened.document, nullptr) << opened.error;
      const v5::CC5Cgr* cgr = opened.document->GetTessellation();
      ASSERT_NE(cgr, nullptr);
      EXPECT_EQ(cgr->GetErrorText(), "");
      const auto meshes = MeshesOf(*cgr);
      ASSERT_EQ(meshes.size(), vertices > 0 ? 1u : 0u);
      if (vertices > 0) {
        ExpectSameBody(*meshes[0], body);
      }
    }
}

// At every release, in a .cgr document and in a part's display mesh alike; before V5R14 a texture
// has no byte behind its word.
TEST_F(CgrThroughApi, MaterialsAreWrittenAtEveryRelease) {
  BodyVisualData shiny = Strip(7);
  shiny.material = Material(true);
  BodyVisualData torn = shiny;
  torn.material->texture->pixels.pop_back();
  for (const int release : {2, 3, 4, 9, 16}) {
    SCOPED_TRACE(testing::Message() << "release index " << release);
    const std::string path = PathOf("shiny" + std::to_string(release) + ".cgr");
    ASSERT_EQ(Module::InitializeCGR(release, true), status::kOk);
    ASSERT_GT(Module::CreateV5File(path), 0);
    EXPECT_EQ(CQNRSheetBody().SetVisualData(torn), status::kBadTessellation);
    EXPECT_EQ(CQNRSheetBody().SetVisualData(shiny), status::kOk);
    Close();
    using namespace std::string_view_literals;
    Bytes file;
    ASSERT_FALSE(os::ReadFile(path, file));
    const std::string_view texture =
        release < 4 ? "\xFF\xFF\x01\xDA\xFA\xFF"sv : "\xFF\x00\x01\xDA\xFA\x03"sv;
    EXPECT_NE(AsText(file).find(texture), std::string_view::npos);
    const auto opened = v5::C5GetManager().OpenPart(path);
    ASSERT_NE(opened.document, nullptr) << opened.error;
    const auto materials = MaterialsOf(*opened.document->GetTessellation());
    ASSERT_EQ(materials.size(), 1u);
    ExpectSameMaterial(materials[0], *shiny.material);
  }
  for (const int release : {3, 9}) {
    SCOPED_TRACE(testing::Message() << "a part of release index " << release);
    test::TestPart part(release);
    // A part keeps its display mesh with a sphere around it.
    ASSERT_EQ(Module::EnableVisualization(), status::kOk);
    ASSERT_EQ(Module::SetBoundingSphere({7, 0, 0, 0}), status::kOk);
    const Box3 box{{0, 0, 0}, {3, 1, 1}};
    const int lump = test::MakeLump({test::MakeBoxShell(box)});
    CQNRSolidBody solid;
    ASSERT_GT(solid.CreateEntity({&lump, 1}, QNRBox{box.low, box.high}), 0);
    EXPECT_EQ(solid.KeepDisplayMesh(shiny), status::kOk);
    part.SaveAndRead();
    const auto opened = v5::C5GetManager().OpenPart(part.Path().native(), {.readVisu = true});
    ASSERT_NE(opened.document, nullptr) << opened.error;
    ASSERT_NE(opened.document->GetTessellation(), nullptr);
    const auto materials = MaterialsOf(*opened.document->GetTessellation());
    ASSERT_EQ(materials.size(), 1u);
    ExpectSameMaterial(materials[0], *shiny.material);
  }
}

// A positive radius is the sphere that the display mesh states around all it shows, in a .cgr
// document and in a part; 0 leaves the sphere around the bodies, and a negative one is refused.
TEST_F(CgrThroughApi, TheGivenBoundingSphereIsTheMeshs) {
  const BoundingSphere given{40, 1, 2, 3};
  const auto expectRoot = [](const v5::CC5Cgr* cgr, float radius, float x) {
    ASSERT_NE(cgr, nullptr);
    const std::optional<v5::CC5BoundingSphere> sphere = cgr->GetBoundingSphere();
    ASSERT_TRUE(sphere.has_value());
    EXPECT_FLOAT_EQ(sphere->radius, radius);
    EXPECT_FLOAT_EQ(sphere->center.x, x);
  };
  for (const bool setsOne : {false, true}) {
    SCOPED_TRACE(setsOne ? "a sphere given" : "none given");
    const std::string path = PathOf(setsOne ? "given.cgr" : "own.cgr");
    ASSERT_EQ(Module::InitializeCGR(9, true), status::kOk);
    ASSERT_GT(Module::CreateV5File(path), 0);
    EXPECT_EQ(Module::SetBoundingSphere(given), status::kBadBoundingSphere)
        << "before visualization is enabled";
    ASSERT_EQ(Module::EnableVisualization(), status::kOk);
    EXPECT_EQ(Module::SetBoundingSphere({-1, 0, 0, 0}), status::kBadBoundingSphere);
    EXPECT_EQ(Module::SetBoundingSphere(given), status::kOk);
    if (!setsOne) {
      EXPECT_EQ(Module::SetBoundingSphere({0, 0, 0, 0}), status::kOk);
    }
    EXPECT_EQ(CQNRSheetBody().SetVisualData(Strip(7)), status::kOk);
    Close();
    const auto opened = v5::C5GetManager().OpenPart(path);
    ASSERT_NE(opened.document, nullptr) << opened.error;
    // Strip(7)'s own sphere has a radius of 7 about x = 1.75.
    expectRoot(opened.document->GetTessellation(), setsOne ? 40 : 7, setsOne ? 1 : 1.75f);
  }
  test::TestPart part(9);
  ASSERT_EQ(Module::EnableVisualization(), status::kOk);
  ASSERT_EQ(Module::SetBoundingSphere(given), status::kOk);
  part.SaveAndRead();
  const auto opened = v5::C5GetManager().OpenPart(part.Path().native(), {.readVisu = true});
  ASSERT_NE(opened.document, nullptr) << opened.error;
  expectRoot(opened.document->GetTessellation(), 40, 1);
}

// A part takes no visual data through the API, not even for a body made there; the export gives
// it its display mesh its own way.
TEST_F(CgrThroughApi, APartTakesNoVisualDataThroughTheApi) {
  test::TestPart part(9);
  ASSERT_EQ(Module::EnableVisualization(), status::kOk);
  const Box3 box{{0, 0, 0}, {3, 1, 1}};
  const int lump = test::MakeLump({test::MakeBoxShell(box)});
  CQNRSolidBody solid;
  EXPECT_EQ(solid.KeepDisplayMesh(Strip(7)), status::kRefused) << "before the body is made";
  EXPECT_EQ(solid.SetVisualData(Strip(7)), status::kRefused);
  ASSERT_GT(solid.CreateEntity({&lump, 1}, QNRBox{box.low, box.high}), 0);
  EXPECT_EQ(solid.SetVisualData(Strip(7)), status::kRefused);
  EXPECT_EQ(CQNRSheetBody().SetVisualData(Strip(7)), status::kRefused);
  ASSERT_NE(CurrentPart(), nullptr);
  EXPECT_LE(CurrentPart()->DisplayMeshSphere().radius, 0) << "no mesh kept";
  BodyVisualData torn = Strip(7);
  torn.vertices.pop_back();
  EXPECT_EQ(solid.KeepDisplayMesh(torn), status::kBadTessellation);
  EXPECT_LE(CurrentPart()->DisplayMeshSphere().radius, 0);
  EXPECT_EQ(solid.KeepDisplayMesh(Strip(7)), status::kOk);
  EXPECT_GT(CurrentPart()->DisplayMeshSphere().radius, 0);
}

// Without a sphere a part states no display mesh, and reads whole all the same; with one, its
// mesh has the plain root of a .cgr file.
TEST_F(CgrThroughApi, APartKeepsItsDisplayMeshOnlyWithASphere) {
  for (const bool given : {false, true}) {
    SCOPED_TRACE(given ? "a sphere given" : "none given");
    test::TestPart part(9);
    if (given) {
      ASSERT_EQ(Module::EnableVisualization(), status::kOk);
      ASSERT_EQ(Module::SetBoundingSphere({40, 1, 2, 3}), status::kOk);
    }
    const Box3 box{{0, 0, 0}, {3, 1, 1}};
    const int lump = test::MakeLump({test::MakeBoxShell(box)});
    CQNRSolidBody solid;
    ASSERT_GT(solid.CreateEntity({&lump, 1}, QNRBox{box.low, box.high}), 0);
    EXPECT_EQ(solid.KeepDisplayMesh(Strip(7)), status::kOk);
    part.SaveAndRead();
    v5::C5File file;
    ASSERT_EQ(file.Open(part.Path()), 0);
    const Bytes mesh = file.ReadContainer("CATCGRCont");
    const bool blank = std::ranges::all_of(mesh, [](std::uint8_t byte) { return byte == 0; });
    EXPECT_EQ(blank, !given);
    EXPECT_EQ(mesh.size() == 4096, !given);
    const auto opened = v5::C5GetManager().OpenPart(part.Path().native(), {.readVisu = true});
    ASSERT_NE(opened.document, nullptr) << opened.error;
    if (!given) continue;
    const test::LayoutReport report = test::ReadCgrLayout(mesh);
    EXPECT_TRUE(report.plainRoot);
    EXPECT_FALSE(report.rootNode);
  }
}

// The switches of a document answer for every kind of it; the calls of the document-handle API
// answer that they made nothing.
TEST_F(CgrThroughApi, DocumentSwitchesAnswerForEveryKind) {
  for (const int release : {3, 4}) {
    SCOPED_TRACE(release);
    ASSERT_EQ(Module::InitializeCGR(release, true), status::kOk);
    ASSERT_GT(Module::CreateV5File(PathOf("switches" + std::to_string(release) + ".cgr")), 0);
    EXPECT_EQ(Module::SetDefaultPlanesOff(), status::kOk);
    EXPECT_EQ(Module::FindIdByName("Part"), status::kNameNotFound);
    EXPECT_GT(CQNRAxisSystem().CreateEntity({}), 0) << "kept aside, and said not to be saved";
    // Before index 4 an edge is known only by its own points.
    BodyVisualData indexed = Strip(7);
    indexed.edges.push_back({.indices = {0, 1}});
    EXPECT_EQ(CQNRSolidBody().SetVisualData(indexed),
              release < 4 ? status::kIndexedEdgesTooEarly : status::kOk);
    indexed.edges = {{.coordinates = {0, 0, 0.5f, 0, 1, 0.5f}}};
    EXPECT_EQ(CQNRSolidBody().SetVisualData(indexed), status::kOk);
    Close();
  }
  CreateProduct("switches.CATProduct", 9);
  EXPECT_EQ(Module::SetDefaultPlanesOff(), status::kOk);
  EXPECT_EQ(Module::FindIdByName("Part"), status::kNameNotFound);
  Close();
  CreatePart("switches.CATPart", 9);
  EXPECT_EQ(Module::FindIdByName("no such body"), status::kNameNotFound);
  Close();
  for (const int made : {Module::CreateCATPart(), Module::CreateCATProduct(), Module::CreateCGR()})
    EXPECT_EQ(made, status::kCreateFailed);
}

// An axis system answers in a .cgr document as in a part, and is journalled there; the file has
// no place for one, so it is the same byte for byte as that of the document without it.
TEST_F(CgrThroughApi, AnAxisSystemIsMadeAndDressedButNotSaved) {
  const ScopeExit restore([] { unsetenv("SOURCE_DATE_EPOCH"); });
  setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  // Each id made is counted as 1: the two documents number their entities their own way.
  const auto dress = [] {
    const auto made = [](int id) { return id > 0 ? 1 : id; };
    CQNRAxisSystem axes;
    std::vector<int> results{axes.SetColor({1, 2, 3}),
                             CQNRAxisSystem().CreateEntity({.z = {0, 2e-5, 1}, .origin = {}}),
                             made(CQNRAxisSystem().CreateEntity({.z = {0, 5e-6, 1}, .origin = {}})),
                             made(axes.CreateEntity({.origin = {1, 2, 3}}, "Datum\n1"))};
    for (const QNRColor colour : {QNRColor{300, 0, 0}, QNRColor{10, 20, 30}, QNRColor{1, 1, 1}})
      results.push_back(axes.SetColor(colour));
    for (const int layer : {-3, 7, 8}) results.push_back(axes.SetLayer(layer, "Datums"));
    for (const int visibility : {5, kHidden, kShown})
      results.push_back(axes.SetVisibility(visibility));
    return results;
  };
  CreatePart("axes.CATPart", 9);
  const std::vector<int> inPart = dress();
  Close();
  EXPECT_EQ(inPart, (std::vector<int>{status::kRefused, status::kAxesNotPerpendicular, 1, 1,
                                      status::kBadColor, 0, status::kColorAlreadySet,
                                      status::kRefused, 0, status::kLayerAlreadySet,
                                      status::kBadVisibility, 0, status::kVisibilityAlreadySet}));

  Bytes files[2];
  for (const bool withAxes : {false, true}) {
    os::RestartRandomSeeds();
    ASSERT_EQ(Module::InitializeCGR(9, true), status::kOk);
    const std::string path = PathOf("axes.cgr");
    ASSERT_GT(Module::CreateV5File(path), 0);
    ASSERT_EQ(Module::EnableXmlJournal(PathOf("axes.xml")), status::kOk);
    ASSERT_EQ(CQNRSolidBody().SetVisualData(Strip(7)), status::kOk);
    if (withAxes) {
      EXPECT_EQ(dress(), inPart);
    }
    Close();
    ASSERT_FALSE(os::ReadFile(path, files[withAxes]));
  }
  EXPECT_EQ(files[1], files[0]);
  const std::string journal = test::ReadText(PathOf("axes.xml"));
  for (const std::string_view record :
       {"Type = \"CQNRAxisSystem\">\n<EID>-5201</EID>\n", "<EN>Datum 1</EN>",
        "Type = \"CQNRAxisSystemCOLOR\">\n<EID>", "<COLOR>10,20,30</COLOR>",
        "Type = \"CQNRAxisSystemLAYER\">\n<EID>", "Type = \"CQNRAxisSystemVISIBILITY\">"})
    EXPECT_NE(journal.find(record), std::string::npos) << record << "\n" << journal;
}

// A .cgr document refuses points, lines and planes, and journals each with its name as given; a
// part journals the line's and the plane's cleaned.
TEST_F(CgrThroughApi, RefusedEntitiesKeepTheirNamesInTheJournal) {
  for (const bool inCgr : {false, true}) {
    SCOPED_TRACE(inCgr ? ".cgr" : "part");
    const std::string journalPath = PathOf(inCgr ? "names.cgr.xml" : "names.xml");
    if (inCgr) {
      ASSERT_EQ(Module::InitializeCGR(4, true), status::kOk);
      ASSERT_GT(Module::CreateV5File(PathOf("names.cgr")), 0);
    } else {
      CreatePart("names.CATPart", 9);
    }
    ASSERT_EQ(Module::EnableXmlJournal(journalPath), status::kOk);
    const int point = CQNRPoint3D().CreateEntity({}, "Tip\t1");
    const int line = CQNRLine3D().CreateEntity({}, {1, 0, 0}, "Rail\t1");
    const int plane = CQNRPlanarSurface().CreateEntity({{}, {1, 0, 0}, {0, 1, 0}}, true, "Top\t1");
    for (const int id : {point, line, plane}) EXPECT_EQ(id > 0, !inCgr) << id;
    Close();
    const std::string journal = test::ReadText(journalPath);
    for (const std::string_view name :
         {"Tip\t1", inCgr ? "Rail\t1" : "Rail 1", inCgr ? "Top\t1" : "Top 1"})
      EXPECT_NE(journal.find("<EN>" + std::string(name) + "</EN>"), std::string::npos)
          << name << "\n"
          << journal;
  }
}

TEST_F(CgrThroughApi, RefusesTessellationsWithMissingParts) {
  ASSERT_EQ(Module::InitializeCGR(4, true), status::kOk);
  ASSERT_GT(Module::CreateV5File(PathOf("refused.cgr")), 0);
  const auto with = [](auto change) {
    BodyVisualData body = Strip(7);
    change(body);
    return body;
  };
  const struct {
    const char* fault;
    BodyVisualData body;
    int result;
  } cases[] = {
      {"no vertices", with([](BodyVisualData& b) { b.vertices.clear(); }), -5006},
      {"no faces", with([](BodyVisualData& b) { b.faces.clear(); }), -7001},
      {"an edge without points", with([](BodyVisualData& b) { b.edges.push_back({}); }), -5006},
      {"strip lengths without indices",
       with([](BodyVisualData& b) { b.faces[1].strips.indices.clear(); }), -5006},
      {"a vertex that is not there", with([](BodyVisualData& b) { b.faces[0].triangles[0] = 7; }),
       -5006},
  };
  for (const auto& row : cases)
    EXPECT_EQ(CQNRSheetBody().SetVisualData(row.body), row.result) << row.fault;
  Close();
}

// Which of a body's visual data calls reach the trace log and the journal. Once on, tracing stays
// on for the process: so each call runs in one of its own.
TEST(CgrThroughApiDeathTest, VisualDataIsTracedAndJournalledAsTheDocumentDecides) {
  enum class Document { kPart, kEarlyBodyList, kRepCollection };
  BodyVisualData indexed = Strip(7);
  indexed.edges.push_back({.indices = {0, 1}});
  BodyVisualData faceless = Strip(7);
  faceless.faces.clear();
  const struct {
    const char* what;
    Document document;
    bool solid;
    BodyVisualData body;
    int result;
    bool traced, journalled;
  } cases[] = {
      {"a part's solid", Document::kPart, true, Strip(7), status::kRefused, true, true},
      {"a part's sheet", Document::kPart, false, Strip(7), status::kRefused, true, true},
      // The journal has nothing to write without faces.
      {"a part's sheet without faces", Document::kPart, false, faceless, status::kRefused, true,
       false},
      {"indexed edges too early", Document::kEarlyBodyList, true, indexed,
       status::kIndexedEdgesTooEarly, false, false},
      {"a solid of a collection", Document::kRepCollection, true, Strip(7),
       status::kRepCollectionMode, false, false},
      {"a sheet of a collection", Document::kRepCollection, false, Strip(7),
       status::kRepCollectionMode, false, true},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    const os::TemporaryFolder folder;
    const os::Path journal = folder / "calls.xml";
    const auto call = [&] {
      setenv("TVX_PLENTAWX_LOGFILE", "TRUE", 1);
      setenv("TVX_PLENTAWX_LOGFILE_PATH", folder.GetPath().c_str(), 1);
      std::optional<test::TestPart> part;
      if (row.document == Document::kPart) {
        part.emplace(9);
      } else {
        CCatiaV5Session::InitializeV5Session();
        CCatV5Module::InitializeCGR(row.document == Document::kEarlyBodyList ? 3 : 9,
                                    row.document == Document::kEarlyBodyList);
        CCatV5Module::CreateV5File((folder / "calls.cgr").string());
      }
      CCatV5Module::EnableXmlJournal(journal.string());
      const int result = row.solid ? CQNRSolidBody().SetVisualData(row.body)
                                   : CQNRSheetBody().SetVisualData(row.body);
      std::fprintf(stderr, "result %d\n", result);
      if (!part) CCatV5Module::CloseV5File(kCurrentDocument);
      part.reset();
      CCatiaV5Session::TerminateV5Session();
      std::_Exit(0);
    };
    ASSERT_EXIT(call(), testing::ExitedWithCode(0), "result " + std::to_string(row.result) + "\n");

    const std::string log = test::ReadText(folder / "TVX_PLENTAWX_LOGFILE.log");
    const std::string traced = std::string(row.solid ? "CQNRSolidBody" : "CQNRSheetBody") +
                               "::SetVisualData\nReturn: " + std::to_string(row.result) + "\n";
    EXPECT_EQ(log.find(traced) != std::string::npos, row.traced) << log;
    EXPECT_EQ(log.find("::SetVisualData") != std::string::npos, row.traced) << log;
    const std::string calls =
        std::filesystem::exists(journal) ? test::ReadText(journal) : std::string();
    const std::string journalled =
        "Type = \"QNRBodyTess\">\n<EID>" + std::to_string(row.result) + "</EID>";
    EXPECT_EQ(calls.find(journalled) != std::string::npos, row.journalled) << calls;
    EXPECT_EQ(calls.find("QNRBodyTess") != std::string::npos, row.journalled) << calls;
  }
}

// A rep's name is looked up only for a rep of a part's mesh that has an id; a look-up that throws
// answers nothing and leaves the library state that says so.
TEST(CgrRepNames, ALookUpThatThrowsIsNoAnswer) {
  test::TestPart part(9);
  part.SaveAndRead();
  // With its feature tree, which an element's name is looked up in.
  const auto opened =
      v5::C5GetManager().OpenPart(part.Path().native(), {.readVisu = true, .readSpec = true});
  ASSERT_NE(opened.document, nullptr) << opened.error;
  ASSERT_NE(opened.document->GetPartData(), nullptr);
  using enum v5::RepLookupStatus;
  int asked = 0;
  const v5::RepNameLookup named = [&](const v5::CC5Rep&, v5::CC5PartInside&) {
    ++asked;
    return v5::RepLookup<std::string>{kDone, "Pad.1"};
  };
  const v5::RepNameLookup throwing = [](const v5::CC5Rep&,
                                        v5::CC5PartInside&) -> v5::RepLookup<std::string> {
    throw std::out_of_range("damaged naming");
  };
  v5::CC5Rep rep;
  rep.id = 5;
  v5::C5SetLibraryState(v5::library_state::kClear);
  const v5::RepLookup<std::string> found = v5::GetRepName(rep, opened.document.get(), named);
  EXPECT_EQ(found.status, kDone);
  EXPECT_EQ(found.value, "Pad.1");
  EXPECT_EQ(v5::C5GetLibraryState(), v5::library_state::kClear);

  // A rep's own name and a collection's element name alike.
  using WithLookup = v5::RepLookup<std::string> (*)(const v5::CC5Rep&, v5::CC5PartInside*,
                                                    const v5::RepNameLookup&);
  for (const WithLookup lookUp :
       std::initializer_list<WithLookup>{v5::GetRepName, v5::GetRepElementName}) {
    const v5::RepLookup<std::string> failed = lookUp(rep, opened.document.get(), throwing);
    EXPECT_EQ(failed.status, kNone);
    EXPECT_EQ(failed.value, std::nullopt);
    EXPECT_EQ(v5::C5GetLibraryState(), v5::library_state::kNameLookupFailed);
    v5::C5SetLibraryState(v5::library_state::kClear);
  }

  EXPECT_EQ(v5::GetRepName(rep, nullptr, named).status, kNotInPart);
  rep.id = 0;
  EXPECT_EQ(v5::GetRepName(rep, opened.document.get(), named).status, kNoId);
  EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace quilmora::writer

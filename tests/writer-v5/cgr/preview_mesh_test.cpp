// preview_mesh_test.cpp: a part's preview draws the display mesh of its bodies, not their boxes.
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "model-v5/container/file.h"
#include "model-v5/documents/probe.h"
#include "writer-v5/api/body_handles.h"
#include "writer-v5/api/module.h"
#include "writer-v5/cgr/mesh_triangles.h"
#include "writer-v5/entities/test_part.h"
#include "writer-v5/support/status.h"

namespace quilmora::writer {
namespace {

// A cylinder of radius 5 about z, from 0 to 10: a strip round its wall and a fan on each end.
BodyVisualData Cylinder() {
  constexpr int kSides = 48;
  BodyVisualData mesh;
  FaceVisualData wall{.color = {200, 40, 40}}, bottom = wall, top = wall;
  top.fans.lengths = bottom.fans.lengths = {kSides};
  for (int i = 0; i < kSides; ++i) {
    const double angle = 2 * kPi * i / kSides;
    const float x = static_cast<float>(5 * std::cos(angle)),
                y = static_cast<float>(5 * std::sin(angle));
    for (const float z : {0.0f, 10.0f}) {
      mesh.vertices.insert(mesh.vertices.end(), {x, y, z});
      mesh.normals.insert(mesh.normals.end(), {x / 5, y / 5, 0});
    }
    wall.strips.indices.insert(wall.strips.indices.end(), {2 * i, 2 * i + 1});
    bottom.fans.indices.push_back(2 * (kSides - 1 - i));
    top.fans.indices.push_back(2 * i + 1);
  }
  wall.strips.indices.insert(wall.strips.indices.end(), {0, 1});
  wall.strips.lengths = {2 * kSides + 2};
  mesh.faces = {wall, bottom, top};
  mesh.sphere = {8, 0, 0, 5};
  return mesh;
}

Picture Decode(ByteView jpeg) {
  const std::unique_ptr<void, int (*)(tjhandle)> decoder(tjInitDecompress(), tjDestroy);
  Picture picture{kPreviewWidth, kPreviewHeight,
                  Bytes(3 * static_cast<std::size_t>(kPreviewWidth) * kPreviewHeight)};
  EXPECT_EQ(tjDecompress2(decoder.get(), jpeg.data(), jpeg.size(), picture.rgb.data(),
                          kPreviewWidth, 0, kPreviewHeight, TJPF_RGB, 0),
            0);
  return picture;
}

bool IsBackground(const Picture& picture, int x, int y) {
  const Rgb pixel = picture.At(x, y);
  return pixel.red > 240 && pixel.green > 240 && pixel.blue > 240;
}

// Pixels that one shows as background and the other does not.
int SilhouetteDifference(const Picture& a, const Picture& b) {
  int differ = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) differ += IsBackground(a, x, y) != IsBackground(b, x, y);
  return differ;
}

TEST(PreviewOfMesh, ShowsTheCylinderNotItsBox) {
  const Box3 box{{-5, -5, 0}, {5, 5, 10}};
  test::TestPart part(9);
  ASSERT_EQ(CCatV5Module::DrawPreview(), status::kOk);
  test::FaceBuilder builder;
  builder.AddBox(box);
  const int lump = test::MakeLump({CQNRShell().CreateEntity(builder.Make(), true)});
  CQNRSolidBody solid;
  ASSERT_GT(solid.CreateEntity({&lump, 1}, QNRBox{box.low, box.high}), 0);
  const BodyVisualData cylinder = Cylinder();
  ASSERT_EQ(solid.KeepDisplayMesh(cylinder), status::kOk);
  part.SaveAndRead();

  v5::C5File file;
  ASSERT_EQ(v5::C5ProbeV5File(part.Path().string(), file).type, v5::DocumentType::kPart);
  const Picture shown = Decode(v5::C5ReadPreview(file));
  // Encoded as the preview is, so that both carry the same noise.
  const Picture ofMesh = Decode(EncodeJpeg(RenderShaded(MeshTriangles(cylinder))));
  const Picture ofBox = Decode(EncodeJpeg(RenderShaded(BoxTriangles(box, {200, 40, 40}))));
  // The picture is the mesh's; the box's corners stand out of the cylinder's silhouette.
  EXPECT_LT(SilhouetteDifference(shown, ofMesh), 150);
  EXPECT_GT(SilhouetteDifference(shown, ofBox), 600);
  EXPECT_GT(SilhouetteDifference(ofMesh, ofBox), 600);
}

// Drawn by their corners, the meshes give the very picture that their triangles give, boxes after.
TEST(PreviewOfMesh, ByCornersDrawsWhatItsTrianglesDraw) {
  const BodyVisualData cylinder = Cylinder();
  BodyVisualData unlit = cylinder;  // Each triangle then shows its own normal.
  unlit.normals.clear();
  BodyVisualData odd = cylinder;
  // Normals that set no light, a corner shared by degenerate triangles, and indices that name no
  // corner, which are left out.
  for (std::size_t i = 0; i < 12; ++i) odd.normals[i] = 0;
  odd.normals[20] = std::numeric_limits<float>::infinity();
  odd.faces[1].triangles = {0, 0, 2, 2, 4, 6, -1, 3, 5, 1, 3, 999};
  odd.vertices.insert(odd.vertices.end(), {40, 40, 40});  // Only in degenerate triangles.
  odd.normals.insert(odd.normals.end(), {0, 0, 1});
  odd.faces[1].triangles.insert(odd.faces[1].triangles.end(), {96, 96, 0});
  // Lying in the wall, equally near: the first drawn must show.
  BodyVisualData twin = cylinder;
  for (FaceVisualData& face : twin.faces) face.color = {40, 200, 40};
  const std::vector<ShadedTriangle> boxes = BoxTriangles({{-9, -9, 4}, {-7, -7, 6}}, {9, 9, 200});
  const struct {
    const char* what;
    std::vector<const BodyVisualData*> bodies;
    bool withBoxes;
  } cases[] = {
      {"normals at the corners", {&cylinder}, false},
      {"each triangle's own normal", {&unlit}, false},
      {"unusable normals and corners", {&odd}, true},
      {"two bodies in one place", {&cylinder, &twin}, true},
      {"the other first", {&twin, &unlit}, false},
      {"boxes alone", {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TriangleSource after = [&](const TriangleSink& take) {
      if (c.withBoxes) take(boxes);
    };
    const Picture ofTriangles = RenderShadedFrom([&](const TriangleSink& take) {
      for (const BodyVisualData* body : c.bodies) GiveMeshTriangles(*body, take);
      after(take);
    });
    std::vector<CornerTriangle> scratch;
    const Picture byCorners = RenderShadedMeshes(
        [&](const CornerMeshSink& take) {
          for (const BodyVisualData* body : c.bodies) GiveCornerMesh(*body, scratch, take);
        },
        after);
    EXPECT_EQ(byCorners.rgb, ofTriangles.rgb);
    EXPECT_NE(std::ranges::count(ofTriangles.rgb, 255), std::ssize(ofTriangles.rgb));
  }
}

}  // namespace
}  // namespace quilmora::writer

// preview_mesh_test.cpp: a part's preview draws the display mesh of its bodies, not their boxes.
#include <gtest/gtest.h>
#include <turbojpeg.h>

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

}  // namespace
}  // namespace quilmora::writer

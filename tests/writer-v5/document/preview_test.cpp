// preview_test.cpp: the rasterizer on hand-made triangles, and the JPEG that carries its picture.
#include "writer-v5/document/preview.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <memory>
#include <set>

#include "writer-v5/product/preview_triangles.h"

namespace quilmora::writer {
namespace {

const Rgb kRed{200, 0, 0}, kBlue{0, 0, 200};
const Vec3 kToViewer = Normalized(Vec3{1, 1, 1});

// A triangle facing the viewer, whose corners lie at `depth` along the line of sight.
ShadedTriangle Facing(double size, double depth, Rgb colour) {
  const Vec3 right = Normalized(Vec3{-1, 1, 0}), up = Cross(kToViewer, right);
  const Vec3 centre = kToViewer * depth;
  const std::array<Vec3, 3> corners{centre - right * size - up * size,
                                    centre + right * size - up * size, centre + up * size};
  return {corners, {kToViewer, kToViewer, kToViewer}, colour};
}

Rgb Centre(const Picture& picture) { return picture.At(picture.width / 2, picture.height / 2); }

bool IsBlank(const Picture& picture) {
  return std::ranges::count(picture.rgb, 255) == std::ssize(picture.rgb);
}

TEST(Preview, TheNearestTriangleHidesTheOthersInEitherOrder) {
  // The large one fixes the picture's scale, so that the small one covers only the centre.
  const ShadedTriangle farLarge = Facing(10, 0, kRed), nearSmall = Facing(2, 5, kBlue);
  for (const auto& triangles :
       {std::vector{farLarge, nearSmall}, std::vector{nearSmall, farLarge}}) {
    const Picture picture = RenderShaded(triangles);
    ASSERT_EQ(picture.width, kPreviewWidth);
    ASSERT_EQ(picture.height, kPreviewHeight);
    const Rgb centre = Centre(picture), below = picture.At(picture.width / 2, picture.height - 12);
    EXPECT_TRUE(centre.red == 0 && centre.green == 0 && centre.blue > 100) << centre.blue;
    EXPECT_TRUE(below.red > 100 && below.green == 0 && below.blue == 0) << below.red;
    EXPECT_EQ(picture.At(0, 0), kPreviewBackground);
  }
}

// Many triangles are drawn in pieces, fewer as they come; a pixel still shows the nearest, and of
// equally near ones the first, wherever they lie in the list.
TEST(Preview, OfEquallyNearTrianglesTheFirstShowsHoweverManyThereAre) {
  const Rgb red = Centre(RenderShaded(std::vector{Facing(1, 0, kRed)}));
  const Rgb blue = Centre(RenderShaded(std::vector{Facing(1, 0, kBlue)}));
  for (const std::size_t count : {std::size_t{30'000}, std::size_t{100'000}}) {
    // Behind them all, a large one that makes the others small in the picture.
    std::vector<ShadedTriangle> triangles(count, Facing(1, 0, kBlue));
    triangles.front() = Facing(10, -5, kRed);
    EXPECT_EQ(Centre(RenderShaded(triangles)), blue) << count;
    triangles[1] = Facing(1, 0, kRed);
    EXPECT_EQ(Centre(RenderShaded(triangles)), red) << count;
    triangles[1] = triangles.back();
    triangles.back() = Facing(1, 1, kRed);
    EXPECT_EQ(Centre(RenderShaded(triangles)), red) << count;
    triangles.back() = Facing(1, -1, kRed);
    EXPECT_EQ(Centre(RenderShaded(triangles)), blue) << count;
  }
}

// A part's mesh comes a few triangles at a time, more than are drawn at once: the picture is the
// one that the whole list gives.
TEST(Preview, TrianglesGivenInPiecesDrawAsTheWholeList) {
  std::vector<ShadedTriangle> triangles(300'000, Facing(1, 0, kBlue));
  triangles.front() = Facing(10, -5, kRed);
  const auto inPieces = [&](const TriangleSink& take) {
    for (std::size_t first = 0; first < triangles.size(); first += 7)
      take(std::span(triangles).subspan(first, std::min<std::size_t>(7, triangles.size() - first)));
  };
  for (const std::size_t nearer : {std::size_t{1}, std::size_t{200'000}, triangles.size() - 1}) {
    triangles[nearer] = Facing(1, 1, kRed);
    const Picture whole = RenderShaded(triangles);
    EXPECT_EQ(RenderShadedFrom(inPieces).rgb, whole.rgb) << nearer;
    EXPECT_EQ(Centre(whole), Centre(RenderShaded(std::vector{Facing(1, 0, kRed)})));
    triangles[nearer] = Facing(1, 0, kBlue);
  }
}

// Each pixel whose centre lies inside a triangle shows it, and none whose centre lies outside,
// however thin or steep the triangle: a row's span of pixels to try may leave out none of them.
TEST(Preview, ATriangleCoversExactlyThePixelsWhoseCentresLieInside) {
  const Vec3 right = Normalized(Vec3{-1, 1, 0}), up = Cross(kToViewer, right);
  // Behind, a rectangle that fills the picture but for its margin of 4 pixels, half a pixel a
  // unit, fixes where a point falls.
  constexpr double kScale = 0.5;
  const double halfWidth = (kPreviewWidth / 2.0 - 4) / kScale;
  const double halfHeight = (kPreviewHeight / 2.0 - 4) / kScale;
  const auto world = [&](double x, double y, double depth) {
    return right * ((x - kPreviewWidth / 2.0) / kScale) +
           up * ((kPreviewHeight / 2.0 - y) / kScale) + kToViewer * depth;
  };
  const std::array<Vec3, 3> facing{kToViewer, kToViewer, kToViewer};
  const auto frame = [&](double x, double y) {
    return right * (x * halfWidth) + up * (y * halfHeight) - kToViewer * 50;
  };
  const ShadedTriangle back[] = {{{frame(-1, -1), frame(1, -1), frame(1, 1)}, facing, kRed},
                                 {{frame(-1, -1), frame(1, 1), frame(-1, 1)}, facing, kRed}};
  using Corners = std::array<Vec2, 3>;
  const std::vector<Corners> cases = {
      {Vec2{10.2, 20.3}, Vec2{120.7, 90.1}, Vec2{120.9, 90.6}},         // a long sliver
      {Vec2{64.3, 6.2}, Vec2{64.9, 100.7}, Vec2{65.1, 100.2}},          // steep
      {Vec2{5.3, 50.2}, Vec2{125.6, 50.2000001}, Vec2{70.1, 51.4}},     // a side nearly a row
      {Vec2{5.3, 60.2}, Vec2{125.6, 60.2}, Vec2{70.1, 60.9}},           // a side along a row
      {Vec2{40.4, 40.4}, Vec2{40.4000000001, 40.4}, Vec2{90.3, 80.6}},  // a side of no length
      {Vec2{30.45, 30.45}, Vec2{31.1, 30.7}, Vec2{30.6, 31.3}},         // within a pixel or two
      {Vec2{8.1, 9.2}, Vec2{122.3, 14.8}, Vec2{60.7, 101.9}},           // large
  };
  for (const Corners& corners : cases)
    for (const bool reversed : {false, true}) {
      std::vector<ShadedTriangle> triangles(std::begin(back), std::end(back));
      ShadedTriangle triangle{{}, facing, kBlue};
      for (int k = 0; k < 3; ++k)
        triangle.corners[k] =
            world(corners[reversed ? 2 - k : k].x, corners[reversed ? 2 - k : k].y, 0);
      triangles.push_back(triangle);
      const Picture picture = RenderShaded(triangles);
      int wrong = 0;
      for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
          const Vec2 centre{x + 0.5, y + 0.5};
          // The least distance inside of the three sides; near a side either answer will do.
          double inside = kInfinity;
          const double area = Cross(corners[1] - corners[0], corners[2] - corners[0]);
          for (int k = 0; k < 3; ++k) {
            const Vec2 a = corners[k], b = corners[(k + 1) % 3];
            const double length = Length(b - a);
            inside = std::min(inside, length > 0
                                          ? Cross(b - a, centre - a) / length * (area > 0 ? 1 : -1)
                                          : kInfinity);
          }
          if (std::abs(inside) < 1e-6) continue;
          wrong += (picture.At(x, y).blue > picture.At(x, y).red) != (inside > 0);
        }
      EXPECT_EQ(wrong, 0) << corners[0].x << " " << corners[0].y << (reversed ? " reversed" : "");
    }
}

TEST(Preview, ShadingFollowsTheNormalsAcrossTheTriangle) {
  ShadedTriangle triangle = Facing(10, 0, {250, 250, 250});
  const Vec3 edgeOn = Normalized(Vec3{-1, 1, 0});
  const Vec3 lit = Normalized(Vec3{0.5, 1, 1.5});
  const Vec3 unlit = Normalized(Cross(lit, edgeOn));
  triangle.normals = {unlit, unlit, lit};  // Lit fully only at the top corner.
  const Picture picture = RenderShaded(std::span(&triangle, 1));
  const int x = picture.width / 2;
  const int top = 10, bottom = picture.height - 8;
  ASSERT_NE(picture.At(x, top), kPreviewBackground);
  ASSERT_NE(picture.At(x, bottom), kPreviewBackground);
  EXPECT_GT(picture.At(x, top).red, picture.At(x, picture.height / 2).red);
  EXPECT_GT(picture.At(x, picture.height / 2).red, picture.At(x, bottom).red);
}

TEST(Preview, LeavesOutWhatCannotBeDrawn) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const ShadedTriangle flat{{Vec3{0, 0, 0}, Vec3{1, 1, 1}, Vec3{2, 2, 2}}, {}, kRed};
  const ShadedTriangle broken{{Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, nan, 0}}, {}, kRed};
  const std::vector<ShadedTriangle> cases[] = {{}, {flat}, {broken}, {flat, broken}};
  for (const auto& triangles : cases) EXPECT_TRUE(IsBlank(RenderShaded(triangles)));
  // Beside a good one they change nothing, and a missing normal is the face's own.
  ShadedTriangle good = Facing(10, 0, kRed);
  good.normals = {};
  EXPECT_EQ(RenderShaded(std::vector{flat, good, broken}).rgb,
            RenderShaded(std::vector{Facing(10, 0, kRed)}).rgb);
}

TEST(Preview, ABoxShowsThreeShadesOfItsColour) {
  Box3 box;
  box.Add(Vec3{0, 0, 0});
  box.Add(Vec3{10, 20, 30});
  const Picture picture = RenderShaded(BoxTriangles(box, kRed));
  std::set<int> shades;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      if (picture.At(x, y) != kPreviewBackground) shades.insert(picture.At(x, y).red);
  EXPECT_EQ(shades.size(), 3u);
  EXPECT_TRUE(BoxTriangles(Box3{}, kRed).empty());
}

// A sub-assembly placed many times, thinned to what a preview can hold, draws as it did whole.
TEST(Preview, ThinnedTrianglesDrawAsTheWhole) {
  // A square of 2 x 300 x 300 triangles facing the viewer, half red and half blue, placed four
  // times over itself and once beside.
  const Vec3 right = Normalized(Vec3{-1, 1, 0}), up = Cross(kToViewer, right);
  std::vector<ShadedTriangle> square;
  constexpr int kSteps = 300;
  for (int i = 0; i < kSteps; ++i)
    for (int j = 0; j < kSteps; ++j) {
      const auto at = [&](int a, int b) { return right * (a * 0.1) + up * (b * 0.1); };
      const Rgb colour = i < kSteps / 2 ? kRed : kBlue;
      const std::array<Vec3, 3> normals{kToViewer, kToViewer, kToViewer};
      square.push_back({{at(i, j), at(i + 1, j), at(i + 1, j + 1)}, normals, colour});
      square.push_back({{at(i, j), at(i + 1, j + 1), at(i, j + 1)}, normals, colour});
    }
  std::vector<ShadedTriangle> placed;
  for (int copy = 0; copy < 5; ++copy)
    for (ShadedTriangle triangle : square) {
      if (copy == 4)
        for (Vec3& corner : triangle.corners) corner = corner + right * 40;
      placed.push_back(triangle);
    }
  const std::vector<ShadedTriangle> thinned = Thinned(placed, 200'000);
  EXPECT_LE(thinned.size(), 200'000u);
  EXPECT_GT(thinned.size(), 10'000u);
  EXPECT_EQ(Thinned(square, square.size()).size(), square.size());
  const Picture whole = RenderShaded(placed), thin = RenderShaded(thinned);
  int differing = 0;
  for (int y = 0; y < whole.height; ++y)
    for (int x = 0; x < whole.width; ++x) differing += whole.At(x, y) != thin.At(x, y);
  EXPECT_LT(differing, whole.width * whole.height / 50);
  EXPECT_FALSE(IsBlank(thin));
}

TEST(Preview, DecodesAsAJpegOfItsSize) {
  const Picture picture = RenderShaded(std::vector{Facing(10, 0, kRed)});
  const Bytes jpeg = EncodeJpeg(picture);
  const std::unique_ptr<void, int (*)(tjhandle)> decoder(tjInitDecompress(), tjDestroy);
  int width = 0, height = 0, subsampling = 0, colours = 0;
  ASSERT_EQ(tjDecompressHeader3(decoder.get(), jpeg.data(), jpeg.size(), &width, &height,
                                &subsampling, &colours),
            0);
  EXPECT_EQ(width, kPreviewWidth);
  EXPECT_EQ(height, kPreviewHeight);
  std::vector<unsigned char> rgb(3 * width * height);
  ASSERT_EQ(tjDecompress2(decoder.get(), jpeg.data(), jpeg.size(), rgb.data(), width, 0, height,
                          TJPF_RGB, 0),
            0);
  // The encoding loses a little; the middle of a plain area keeps its colour within that.
  constexpr int kJpegError = 8;
  const std::size_t centre = 3 * (height / 2 * width + width / 2);
  EXPECT_NEAR(rgb[centre], Centre(picture).red, kJpegError);
  EXPECT_NEAR(rgb[centre + 2], Centre(picture).blue, kJpegError);
}

}  // namespace
}  // namespace quilmora::writer

// bodies_test.cpp: solids and sheets read back at every release, also after shells that fail.
#include "model-v5/entities/entity_types.h"
#include "model-v5/records/record_types.h"
#include "test_part.h"

namespace quilmora::test {
namespace {

using namespace writer;
namespace type = v5::record_type;

constexpr Box3 kBlock{{0, 0, 0}, {40, 30, 10}};
constexpr PlaneFrame kXy{{}, {1, 0, 0}, {0, 1, 0}};
constexpr double kChordError = 1e-3;  // Of a border that is measured by its points.

int MakeSolid(std::vector<int> shells, EntityName name = {}) {
  return CQNRSolidBody().CreateEntity(std::array{MakeLump(std::move(shells))}, {}, name);
}

// Faces are summed over the shells, while edges and vertices are totals of the body. An edge
// between two faces counts once, so a box gives 6, 12 and 8; 24 edges would mean that its faces
// are not joined.
void ExpectCells(const ReadBody& body, std::size_t faces, std::size_t edges, std::size_t vertices) {
  std::size_t found = 0;
  for (const auto& shell : body.shells) found += shell.size();
  EXPECT_EQ(found, faces);
  EXPECT_EQ(body.edges, edges);
  EXPECT_EQ(body.vertices, vertices);
}

class Bodies : public testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Release, Bodies, testing::Range(0, kReleaseCount));

TEST_P(Bodies, BoxAndHollowBoxKeepTheirLooks) {
  TestPart part(GetParam());
  FaceBuilder builder;
  // The style reaches the top face, index 1, and not the bottom one, index 0; both are checked
  // after the read.
  builder.AddBox(kBlock, 0, {QNRColor{255, 0, 16}, 200});
  const int lump = MakeLump({CQNRShell().CreateEntity(builder.Make(), true)});
  CQNRSolidBody solid;
  const int box = solid.CreateEntity({&lump, 1}, QNRBox{kBlock.low, kBlock.high}, "Block");
  // The setters act on the entity that this object made last, so they must come before the second
  // CreateEntity, just as SetVisibility below hides the hollow solid and not the block. Refusals
  // are negative codes, so the sum is 0 when both calls succeed.
  EXPECT_EQ(solid.SetColor({0, 128, 255}) + solid.SetLayer(7), 0);
  // The second shell is a smaller box inside the first, which doubles the cells to 12, 24 and 16.
  const int hollowLump = MakeLump({MakeBoxShell(kBlock), MakeBoxShell({{1, 1, 1}, {2, 3, 4}})});
  const int hollow = solid.CreateEntity({&hollowLump, 1});
  EXPECT_EQ(solid.SetVisibility(kHidden), 0);
  EXPECT_EQ(CCatV5Module::FindIdByName("Block"), box);

  ReadPart read = part.SaveAndRead();
  const ReadBody& block = read.bodies[box];
  EXPECT_EQ(block.groupType, v5::entity_type::kSolidGroup);
  ExpectCells(block, 6, 12, 8);
  EXPECT_TRUE(block.shown);
  EXPECT_EQ(block.name, "Block");
  EXPECT_EQ(block.color, (Rgb{0, 128, 255}));
  EXPECT_EQ(block.layer, 7);
  const ReadFace& top = block.shells.at(0).at(1);
  ExpectNear(top.box.low, {0, 0, 10});
  EXPECT_EQ(top.color, (Rgb{255, 0, 16}));
  EXPECT_EQ(top.transparency, 200);
  EXPECT_NE(block.shells[0][0].color, top.color);

  ExpectCells(read.bodies[hollow], 12, 24, 16);
  EXPECT_FALSE(read.bodies[hollow].shown);
  ExpectNear(read.bodies[hollow].shells.at(1).at(1).box.high, {2, 3, 4});
}

// The hole is one face, so that its loop passes the seam twice.
TEST_P(Bodies, DrilledPlate) {
  // The u of a cylinder is an arc length and not an angle, so half the way round is pi * 5, about
  // 15.7.
  constexpr double kRadius = 5, kHalf = kPi * kRadius;
  TestPart part(GetParam());
  const std::array<Vec3, 8> corners{{{0, 0, 0},
                                     {40, 0, 0},
                                     {0, 30, 0},
                                     {40, 30, 0},
                                     {0, 0, 10},
                                     {40, 0, 10},
                                     {0, 30, 10},
                                     {40, 30, 10}}};
  // From vertex 8 (bottom) or 10 (top) to the vertex after it, by either half.
  const auto arc = [](int plane, Vec2 centre, Interval angles) {
    const EdgeArcData data{centre, kRadius, angles};
    return PCurveRange{CQNREdgeArc().CreateEntity(plane, data), data.Range()};
  };
  FaceBuilder builder;
  const int bottom = builder.AddPolygon(corners, {0, 2, 3, 1});  // u is y, and v is x.
  // Vertex 8 is the point (25, 15, 0). With u as y and v as x it lies at angle pi / 2 about (15,
  // 20), whereas the top face sees vertex 10 above it at angle 0 about (20, 15). The trailing 1
  // tells apart the two edges that join the same two vertices, and has to mark the same half on
  // the drilled face.
  builder.AddHole({{8, 9, arc(bottom, {15, 20}, {kPi / 2, -kPi / 2})},
                   {9, 8, arc(bottom, {15, 20}, {kPi / 2, 3 * kPi / 2}), 1}});
  const int top = builder.AddPolygon(corners, {4, 5, 7, 6});
  builder.AddHole(
      {{10, 11, arc(top, {20, 15}, {0, -kPi}), 1}, {11, 10, arc(top, {20, 15}, {0, kPi})}});
  // The box is added from its face 2 on, since the bottom and the top are already there with their
  // holes. The sides share vertices 0 to 7 with them, so the corners above must be in the box's
  // own order.
  builder.AddBox(kBlock, 2);
  const int hole = CQNRCylindricalSurface().CreateEntity(
      {{{20, 15, 0}, kXy.uVector, kXy.vVector}, kRadius, {0, kTwoPi}, {0, 10}});
  // The seam between 8 and 10 is passed at u = 0 and again at u = 2 * kHalf but must stay one
  // edge: 12 of the box, 4 half circles and the seam make 17.
  builder.AddFace({{8, 10, Segment(hole, {0, 0}, {0, 10})},
                   {10, 11, Segment(hole, {0, 10}, {kHalf, 10})},
                   {11, 10, Segment(hole, {2 * kHalf, 10}, {kHalf, 10}), 1},
                   {10, 8, Segment(hole, {2 * kHalf, 0}, {2 * kHalf, 10})},
                   {8, 9, Segment(hole, {2 * kHalf, 0}, {kHalf, 0}), 1},
                   {9, 8, Segment(hole, {0, 0}, {kHalf, 0})}},
                  false);
  const int id = MakeSolid({CQNRShell().CreateEntity(builder.Make(), true)});

  const ReadBody plate = part.SaveAndRead().bodies[id];
  ExpectCells(plate, 7, 17, 12);
  const std::vector<ReadFace>& faces = plate.shells.at(0);
  EXPECT_EQ(faces.at(1).loops, 2);
  // The outline is 2 * (40 + 30) = 140 and the hole's circle 2 * kHalf. The drilled face has the
  // seam twice, 20, and two circles.
  EXPECT_NEAR(faces.at(1).perimeter, 140 + 2 * kHalf, kChordError);
  EXPECT_EQ(faces.at(6).surfaceType, type::kCylinder);
  EXPECT_NEAR(faces.at(6).perimeter, 20 + 4 * kHalf, 2 * kChordError);
  EXPECT_FALSE(faces.at(6).reversed);
  EXPECT_TRUE(faces.at(5).reversed);
}

TEST_P(Bodies, AnalyticPatches) {
  TestPart part(GetParam());
  const Transform frame{.origin = {1, 2, 3}};
  constexpr Interval kQuarter{0, kPi / 2};
  const double kCos30 = std::sqrt(3) / 2;
  // The perimeters are worked out from the radii. The first cone widens from 2 to 2 + 4 * sin 30 =
  // 4, so its arcs are pi and 2 * pi and its sides 4 each. The second starts at radius 0, where
  // the arc shrinks to the apex and leaves three edges.
  const struct {
    int id, surfaceType;
    std::size_t edges;
    double perimeter;
    Vec3 high;
  } cases[] = {
      {CQNRCylindricalSurface().CreateEntity({kXy, 4, kQuarter, {1, 6}}, true, "Wall"),
       type::kCylinder,
       4,
       10 + 4 * kPi,
       {4, 4, 6}},
      {CQNRConicalSurface().CreateEntity({frame, kPi / 6, 2, kQuarter, {0, 4}}, true),
       type::kCone,
       4,
       8 + 3 * kPi,
       {5, 6, 3 + 4 * kCos30}},
      {CQNRConicalSurface().CreateEntity({frame, kPi / 6, 0, kQuarter, {0, 4}}, true),
       type::kCone,
       3,
       8 + kPi,
       {3, 4, 3 + 4 * kCos30}},
      {CQNRSphericalSurface().CreateEntity({frame, 6, kQuarter, {0, kPi / 3}}, true),
       type::kSphere,
       4,
       8.5 * kPi,
       {7, 8, 3 + 6 * kCos30}},
      {CQNRToroidalSurface().CreateEntity({frame, 10, 2, kQuarter, kQuarter}, true),
       type::kTorus,
       4,
       13 * kPi,
       {13, 14, 5}},
  };
  ReadPart read = part.SaveAndRead();
  for (const auto& row : cases) {
    SCOPED_TRACE(row.surfaceType);
    // A single closed border has as many vertices as edges, so one number serves for both.
    ExpectCells(read.bodies[row.id], 1, row.edges, row.edges);
    const ReadFace& face = read.bodies[row.id].shells.at(0).at(0);
    EXPECT_EQ(face.surfaceType, row.surfaceType);
    EXPECT_NEAR(face.perimeter, row.perimeter, kChordError);
    ExpectNear(face.box.high, row.high);
  }
  EXPECT_EQ(read.bodies[cases[0].id].name, "Wall");
  // The first sheet without a name gets number 1, although the named one was made before it.
  EXPECT_EQ(read.bodies[cases[1].id].name, "Sheet.1");
}

// Every kind of p-curve, on a rational spline surface and an arc on a cylinder.
TEST_P(Bodies, CurvedFacesWithHoles) {
  TestPart part(GetParam());
  // A quarter of a cylinder of radius 10 and height 20, over (0, 1) by (0, 1).
  const std::array unit{0.0, 1.0};
  const std::array<Vec3, 6> poles{
      {{10, 0, 0}, {10, 0, 20}, {10, 10, 0}, {10, 10, 20}, {0, 10, 0}, {0, 10, 20}}};
  // The middle poles' weight is the cosine of 45 degrees, which makes the quadratic an exact
  // quarter circle; equal weights would give a parabola.
  const double w = std::sqrt(0.5);
  const int net = CQNRBSplineSurface().CreateEntity({{2, unit, std::array{3, 3}},
                                                     {1, unit, std::array{2, 2}},
                                                     poles,
                                                     std::array{1.0, 1.0, w, w, 1.0, 1.0}});
  const std::array knots{2.0, 3.0, 5.0};
  const std::array<Vec2, 3> along{{{-1, 0}, {0.5, 0}, {1, 0}}};
  // The range starts at 2.8 because the curve reaches u = 0 there: with the weights 2 and 1, 0.2 *
  // 2 * -1 + 0.8 * 1 * 0.5 = 0. From its first knot it would begin outside the surface, at u = -1.
  const PCurveRange trimmed{
      CQNREdgeNURBS().CreateEntity(
          net, {{1, knots, std::array{2, 1, 2}}, along, {2.8, 5}, std::array{2.0, 1.0, 1.0}}),
      {2.8, 5}};
  const std::array ones{1.0, 1.0}, zeros{0.0, 0.0};
  const PCurveRange hermite{
      CQNREdgeSpline().CreateEntity(net, {{3, unit, std::array{4, 4}}, ones, unit, zeros, ones}),
      {0, 1}};
  // The vertex numbers are made from the surface's id, so that the holes of the two faces share
  // none.
  const auto hole = [](int surface, Vec2 centre, double radius) -> FaceBuilder::Loop {
    const EdgeArcData upper{centre, radius, {0, kPi}}, lower{centre, radius, {0, -kPi}};
    return {{10 * surface,
             10 * surface + 1,
             {CQNREdgeArc().CreateEntity(surface, lower), lower.Range()}},
            {10 * surface + 1,
             10 * surface,
             {CQNREdgeArc().CreateEntity(surface, upper), upper.Range()},
             1}};
  };
  FaceBuilder builder;
  builder.AddFace({{0, 1, trimmed},
                   {1, 2, hermite},
                   {2, 3, Segment(net, {1, 1}, {0, 1})},
                   {3, 0, Segment(net, {0, 0}, {0, 1})}});
  builder.AddHole(hole(net, {0.5, 0.5}, 0.25));
  // The next quarter, which shares the spline edge.
  const int wall = CQNRCylindricalSurface().CreateEntity({kXy, 10, {0, kTwoPi}, {0, 20}});
  constexpr double kQuarter = 5 * kPi;
  // Vertices 1 and 2 belong to the spline face too, so the straight segment between them here and
  // the Hermite curve there lie on one edge. The outlines have 4 + 3 edges and the holes 2 each,
  // 11 together.
  builder.AddFace({{1, 4, Segment(wall, {kQuarter, 0}, {2 * kQuarter, 0})},
                   {4, 5, Segment(wall, {2 * kQuarter, 0}, {2 * kQuarter, 20})},
                   {5, 2, Segment(wall, {kQuarter, 20}, {2 * kQuarter, 20})},
                   {2, 1, Segment(wall, {kQuarter, 0}, {kQuarter, 20})}});
  builder.AddHole(hole(wall, {1.5 * kQuarter, 10}, 3));
  const int shell = CQNRShell().CreateEntity(builder.Make(), false);
  const int id = CQNRSheetBody().CreateEntity({&shell, 1});

  const ReadBody sheet = part.SaveAndRead().bodies[id];
  EXPECT_EQ(sheet.groupType, v5::entity_type::kSurfaceGroup);
  ExpectCells(sheet, 2, 11, 10);
  const std::vector<ReadFace>& faces = sheet.shells.at(0);
  EXPECT_EQ(faces.at(0).surfaceType, type::kBSplineSurface);
  EXPECT_EQ(faces.at(0).loops, 2);
  ExpectNear(faces.at(0).box.low, {0, 0, 0});
  ExpectNear(faces.at(0).box.high, {10, 10, 20});
  // The two heights give 40, the two quarter arcs 5 * pi each, and the hole of radius 3 gives 6 *
  // pi.
  EXPECT_NEAR(faces.at(1).perimeter, 40 + 2 * kQuarter + 6 * kPi, kChordError);
}

TEST_P(Bodies, RefusedShellSparesItsNeighbours) {
  TestPart part(GetParam());
  const int first = MakeSolid({MakeBoxShell(kBlock)}, "First");
  const int point = CQNRPoint3D().CreateEntity({1, 2, 3});

  // Refused after its vertices and edges are made: the last face has a loop of one curve.
  FaceBuilder bad;
  bad.AddBox(kBlock, 0, {QNRColor{1, 2, 3}, {}});
  const int plane = CQNRPlanarSurface().CreateEntity(kXy);
  const int line = CQNRLine3D().CreateEntity({}, {1, 0, 0});
  bad.AddFace({{20, 21, Segment(plane, {0, 0}, {1, 0})}});
  const std::vector<OrientedId> faces = bad.Make();
  // The refusal removes the faces and their surfaces, so the same ids now give -5049 and the plane
  // -5045. The line made in between is no part of the shell and stays, as one of the four bodies
  // read back.
  EXPECT_EQ(CQNRShell().CreateEntity(faces, true), -5072);
  EXPECT_EQ(CQNRShell().CreateEntity(faces, true), -5049) << "its faces are gone";
  EXPECT_EQ(CQNREdgeLine().CreateEntity(plane, {}), -5045) << "and so are its surfaces";

  // A shell that waits for its body outlasts the refusal of the next.
  const int outer = MakeBoxShell({{0, 0, 0}, {5, 6, 7}});
  EXPECT_EQ(CQNRShell().CreateEntity({}, true), -5074);
  const int second = MakeSolid({outer}, "Second");

  ReadPart read = part.SaveAndRead();
  EXPECT_EQ(read.bodies.size(), 4u);
  ExpectCells(read.bodies[first], 6, 12, 8);
  ExpectCells(read.bodies[second], 6, 12, 8);
  EXPECT_EQ(read.bodies[first].name, "First");
  EXPECT_EQ(read.bodies[second].name, "Second");
  EXPECT_EQ(read.bodies[point].points.size() + read.bodies[line].points.size(), 4u);
  for (const ReadFace& face : read.bodies[second].shells.at(0))
    EXPECT_NE(face.color, (Rgb{1, 2, 3}));
  constexpr int kBoxRecords = 6 * 3 + 24 + 12 * 4 + 8 * 2 + 4;
  // A box accounts for 110 records, so the sum is 99 + 220 + 16 = 335. Records left behind by the
  // refused shell would raise the count.
  EXPECT_EQ(read.recordCount, 99 + 2 * kBoxRecords + 5 + 11);
}

// A pyramid without its base: as a solid it cannot close at its corners.
std::vector<OrientedId> MakeTent(int sides, FaceStyle style = {}) {
  // Point 0 is the apex and the ring has the points from 1 to sides. The remainder closes the
  // ring: with five sides the last triangle is 0, 5, 1.
  std::vector<Vec3> points{{0, 0, 100}};
  for (int i = 0; i < sides; ++i)
    points.push_back({100 * std::cos(kTwoPi * i / sides), 100 * std::sin(kTwoPi * i / sides), 0});
  FaceBuilder builder;
  for (int i = 0; i < sides; ++i)
    builder.AddPolygon(points, {0, 1 + i, 1 + (i + 1) % sides}, style);
  return builder.Make();
}

TEST(Shells, OpenSolidIsSplitIntoSheets) {
  TestPart part(9);
  const std::vector<OrientedId> faces = MakeTent(5, {QNRColor{9, 8, 7}, 50});
  // Unlike -5072 above, this refusal leaves the faces in the part, as sheets that keep their
  // colour and transparency. The tent for the sheet body is therefore made anew.
  EXPECT_EQ(CQNRShell().CreateEntity(faces, true), -5043);
  const int shell = CQNRShell().CreateEntity(MakeTent(5), false);
  const int sheet = CQNRSheetBody().CreateEntity({&shell, 1}, {}, "Whole");

  ReadPart read = part.SaveAndRead();
  ExpectCells(read.bodies[sheet], 5, 10, 6);
  // Without the sheet that was made on purpose, the bodies from the split remain: three, with five
  // faces between them.
  read.bodies.erase(sheet);
  std::vector<std::string> names;
  std::size_t faceCount = 0;
  for (const auto& [id, body] : read.bodies) {
    names.push_back(body.name);
    faceCount += body.shells.at(0).size();
    EXPECT_EQ(body.shells[0].back().color, (Rgb{9, 8, 7}));
    EXPECT_EQ(body.shells[0].back().transparency, 50);
  }
  EXPECT_EQ(faceCount, 5u);
  EXPECT_EQ(names, (std::vector<std::string>{"MajorShell_Solid1", "IsolatedFace_Solid1.1",
                                             "IsolatedFace_Solid1.2"}));
}

// The faces all meet in one apex, which also shows a vertex walk that is not linear.
TEST(Shells, OlderReleasesRefuseMoreCellsThanTheyCanName) {
  for (const int release : {9, 10}) {
    TestPart part(release);
    const int shell = CQNRShell().CreateEntity(MakeTent(22000), false);
    // The tent has 22000 faces, 44000 edges and 22001 vertices. The minimum turns a positive id
    // into 0 and keeps a negative code, so one comparison serves both releases.
    EXPECT_EQ(std::min(shell, 0), release == 9 ? -11000 : 0);
  }
}

TEST(Shells, RefuseAFaceListedTwiceAndALateColour) {
  TestPart part(9);
  std::vector<OrientedId> faces = MakeTent(3);
  faces.push_back(faces.front());
  EXPECT_EQ(CQNRShell().CreateEntity(faces, false), -5049);

  const int loop = CQNRLoop().CreateEntity({}, true);
  CQNRFace face;
  // A face with an empty loop still gets an id; it is the shell that refuses it, at the end of the
  // test.
  const OrientedId empty{face.CreateEntity({&loop, 1}, true)};
  EXPECT_EQ(face.SetTransparency(256), -8000);
  // Once another entity is made after the face, its colour can no longer be set, hence -5081. The
  // transparency fails for its value instead, 256 being one above what a byte holds.
  CQNRPlanarSurface().CreateEntity(kXy);
  EXPECT_EQ(face.SetColor(kWhite), -5081);
  EXPECT_EQ(CQNRShell().CreateEntity({&empty, 1}, false), -5072);
}

TEST(Shells, OlderPathWritesWhatWasMadeByHand) {
  TestPart part(12);
  const int plane = CQNRPlanarSurface().CreateEntity(kXy);
  EXPECT_EQ(CQNRFace().CreateEntityOldMethod(plane, {}, true), -1);
  // The sides are 3, 4 and 5, so the perimeter is 12. The border is straight, which allows a
  // tolerance far below kChordError.
  const std::array<LoopElement, 3> elements =
      MakeTriangleByHand(plane, {{{0, 0}, {3, 0}, {3, 4}}}).elements;
  const int loop = CQNRLoop().CreateEntityOldMethod(elements, plane, true, true);
  CQNRFace face;
  const OrientedId made{face.CreateEntityOldMethod(plane, {&loop, 1}, true)};
  EXPECT_EQ(face.SetColor({4, 5, 6}), 0);
  const int shell = CQNRShell().CreateEntityOldMethod({&made, 1});
  const int id = CQNRSheetBody().CreateEntity({&shell, 1});

  const ReadBody triangle = part.SaveAndRead().bodies[id];
  ExpectCells(triangle, 1, 3, 3);
  EXPECT_NEAR(triangle.shells.at(0).at(0).perimeter, 12, 1e-9);
  EXPECT_EQ(triangle.shells[0][0].color, (Rgb{4, 5, 6}));
}

}  // namespace
}  // namespace quilmora::test

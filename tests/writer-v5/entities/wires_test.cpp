// wires_test.cpp: points, curves, planes and axis systems read back at every release.
#include "model-v5/entities/entity_types.h"
#include "test_part.h"

namespace quilmora::test {
namespace {

using namespace writer;

// Angles in this frame start at +y and turn towards +z, so 90 degrees lies on +z and 180 on -y.
constexpr PlaneFrame kYz{{}, {0, 1, 0}, {0, 0, 1}};
constexpr std::array kKnots{0.0, 1.0, 2.0};
// The multiplicities add up to 8, which is the five poles plus the degree 2 plus 1. Changing the
// poles or the degree means changing these too.
constexpr std::array kMultiplicities{3, 2, 3};
// Half of the unit circle.
constexpr std::array<Vec3, 5> kPoles{{{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}, {-1, 0, 0}}};
// The cosine of 45 degrees. As the weight of the corner poles it makes each quadratic quarter a
// true circular arc, and it also gives the middles of the quarter ellipses below.
constexpr double kRoot = std::numbers::sqrt2 / 2;
constexpr std::array kWeights{1.0, kRoot, 1.0, kRoot, 1.0};
constexpr BSplineCurveData kSpline{{2, kKnots, kMultiplicities}, kPoles, kWeights};

class Wires : public testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Release, Wires, testing::Range(0, kReleaseCount));

TEST_P(Wires, ReadBackWithTheirLooks) {
  TestPart part(GetParam());
  struct Expected {
    int id;
    ReadLooks looks;
    std::vector<Vec3> points;
  };
  std::vector<Expected> expected;
  // Every other one is hidden.
  const auto dress = [&](CQNRFeature& handle, int id, std::string name, std::vector<Vec3> points) {
    // Taken before the push, so it numbers the entities from 0. The third one, n = 2, gets red 12,
    // layer 102 and is shown. The last, n = 12, gets layer 602, still below the 1000 that SetLayer
    // refuses.
    const int n = static_cast<int>(expected.size());
    expected.push_back({id, {name, Rgb{10 + n, 200, 30}, 2 + 50 * n, n % 2 == 0}, points});
    // The setters act on the handle's latest entity. The id argument comes from CreateEntity,
    // which has therefore run before this body does, so one handle can be dressed again and again.
    EXPECT_EQ(handle.SetColor({10 + n, 200, 30}), 0);
    EXPECT_EQ(handle.SetLayer(2 + 50 * n), 0);
    EXPECT_EQ(handle.SetVisibility(n % 2 == 0), 0);
  };

  CQNRPoint3D point;
  CQNRLine3D line;
  CQNRCircle3D circle;
  CQNRBSpline3D spline;
  CQNRAxisSystem axes;
  // The tab in the name reads back as a space.
  dress(point, point.CreateEntity({1, 2, 3}, "Tip\t1"), "Tip 1", {{1, 2, 3}});
  dress(line, line.CreateEntity({1, 0, 0}, {4, 4, 0}), "Line.1",
        {{1, 0, 0}, {2.5, 2, 0}, {4, 4, 0}});
  // From 90 to 270 degrees with radius 2 about (5, 0, 0): it starts at +z, passes -y at 180 and
  // ends at -z.
  dress(circle, circle.CreateEntity({{5, 0, 0}, kYz, 2, {90, 270}}, "Rail"), "Rail",
        {{5, 0, 2}, {5, -2, 0}, {5, 0, -2}});
  // A full circle reads back as two half pieces, hence six points, starting at -y. The name is
  // already taken, so it gains a suffix.
  dress(circle, circle.CreateEntity({{}, kYz, 3}, "Rail"), "Rail_2",
        {{0, -3, 0}, {0, 0, -3}, {0, 3, 0}, {0, 3, 0}, {0, 0, 3}, {0, -3, 0}});
  CQNREllipse3D ellipse;
  const PlaneFrame xy{{}, {1, 0, 0}, {0, 1, 0}};
  dress(ellipse, ellipse.CreateEntity({{1, 0, 0}, xy, 4, 2, {0, 90}}), "Ellipse.1",
        {{5, 0, 0}, {1 + 4 * kRoot, 2 * kRoot, 0}, {1, 2, 0}});
  // Unlike the full circle, a full ellipse is a single piece that starts and ends at the same
  // point.
  dress(ellipse, ellipse.CreateEntity({{}, kYz, 3, 1}, "Orbit"), "Orbit",
        {{0, 3, 0}, {0, -3, 0}, {0, 3, 0}});
  // A closed chain of a line, a half circle and a line; an open one of a quarter ellipse and a
  // line.
  CQNRCompositeCurve composite;
  const CurveMember loop[] = {LineMember{{0, 0, 0}, {10, 0, 0}},
                              CircleData{{10, 5, 0}, xy, 5, {-90, 90}},
                              LineMember{{10, 10, 0}, {0, 0, 0}}};
  const int closed = composite.CreateEntity(loop, "Loop");
  dress(composite, closed, "Loop",
        {{0, 0, 0},
         {5, 0, 0},
         {10, 0, 0},
         {10, 0, 0},
         {15, 5, 0},
         {10, 10, 0},
         {10, 10, 0},
         {5, 5, 0},
         {0, 0, 0}});
  const CurveMember hook[] = {EllipseData{{0, 0, 5}, xy, 4, 2, {0, 90}},
                              LineMember{{0, 2, 5}, {0, 2, 9}}};
  // Unnamed, yet numbered 2: the chain named "Loop" has used up number 1.
  const int open = composite.CreateEntity(hook);
  dress(composite, open, "Curve.2",
        {{4, 0, 5}, {4 * kRoot, 2 * kRoot, 5}, {0, 2, 5}, {0, 2, 5}, {0, 2, 7}, {0, 2, 9}});
  // Splines count on from the composite curves, which share their count.
  dress(spline, spline.CreateEntity(kSpline), "Spline.3", {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}});
  // A quarter circle whose parameters run from 2 to 5. The multiplicities 3 + 3 match three poles
  // plus degree 2 plus 1, and by symmetry the middle parameter 3.5 falls at 45 degrees.
  dress(spline,
        spline.CreateEntity({{2, std::array{2.0, 5.0}, std::array{3, 3}},
                             std::span(kPoles).first(3),
                             std::span(kWeights).first(3)}),
        "Spline.4", {{1, 0, 0}, {kRoot, kRoot, 0}, {0, 1, 0}});
  const CurveMember arch[] = {kSpline};
  dress(composite, composite.CreateEntity(arch, "Arch"), "Arch",
        {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}});
  const Transform frames[] = {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {7, 8, 9}}, {}};
  // The empty point list is what marks an entry as an axis system in the loop below.
  dress(axes, axes.CreateEntity(frames[0], "Datum"), "Datum", {});
  dress(axes, axes.CreateEntity(frames[1]), "Axis System.2", {});
  const int plane = CQNRPlanarSurface().CreateEntity({{4, 0, 0}, kYz.uVector, kYz.vVector}, true);

  ReadPart read = part.SaveAndRead();
  // One more than expected because the plane is not dressed. This also guards the lookups by id
  // below, where a missing id would quietly add an empty body.
  ASSERT_EQ(read.bodies.size(), expected.size() + 1);
  ASSERT_EQ(read.axisSystems.size(), 2u);
  std::size_t axisSystem = 0;
  for (const auto& [id, looks, points] : expected) {
    SCOPED_TRACE(looks.name);
    const ReadBody& body = read.bodies[id];
    // An axis system is checked in two places: its edges and vertices in the body with its id, its
    // looks and frame in axisSystems, taken in order of creation.
    const ReadLooks* found = &body;
    if (points.empty()) {
      EXPECT_EQ(read.axisSystems[axisSystem].frame, frames[axisSystem]);
      found = &read.axisSystems[axisSystem++];
      EXPECT_EQ(body.edges, 9u);
      EXPECT_EQ(body.vertices, 7u);
    }
    EXPECT_EQ(found->name, looks.name);
    EXPECT_EQ(found->color, looks.color);
    EXPECT_EQ(found->layer, looks.layer);
    EXPECT_EQ(found->shown, looks.shown);
    ASSERT_EQ(body.points.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) ExpectNear(body.points[i], points[i]);
  }
  // The closed chain has as many vertices as pieces, since its last end is its first start; the
  // open one has one more.
  EXPECT_EQ(read.bodies[closed].edges, 3u);
  EXPECT_EQ(read.bodies[closed].vertices, 3u);
  EXPECT_EQ(read.bodies[open].edges, 2u);
  EXPECT_EQ(read.bodies[open].vertices, 3u);
  EXPECT_EQ(read.bodies[plane].name, "Plane.1");
  ExpectNear(read.bodies[plane].shells.at(0).at(0).box.high, {4, 1e6, 1e6}, 1e-6);
}

TEST(Handles, RefuseBadDataAndLeaveNothingBehind) {
  TestPart part(9);
  // A valid entity of the wrong kind for the cases below, and the only one that this test creates
  // successfully.
  const int plane = CQNRPlanarSurface().CreateEntity(kYz);
  const std::span<const Vec3> fourPoles = std::span(kPoles).first(4);
  const KnotVector knots = kSpline.knots;
  const std::array ids{plane, plane};
  // Every call runs while the array is filled, before the first check. The knots call for five
  // poles, so four are refused, as are the three values of kKnots given as weights. A net with
  // these knots both ways needs 5 x 5 = 25 poles and gets five.
  const struct {
    const char* name;
    int result, expected;
  } cases[] = {
      {"line of no length", CQNRLine3D().CreateEntity({1, 1, 1}, {1, 1, 1}), -1},
      {"tiny circle", CQNRCircle3D().CreateEntity({{}, kYz, 0.0009}), -5022},
      {"short arc", CQNRCircle3D().CreateEntity({{}, kYz, 1, {0, 0.05}}), -5022},
      {"thin ellipse", CQNREllipse3D().CreateEntity({{}, kYz, 1, 0.0009}), -5022},
      {"ellipse turned twice", CQNREllipse3D().CreateEntity({{}, kYz, 2, 1, {0, 720}}), -5022},
      {"composite of nothing", CQNRCompositeCurve().CreateEntity({}), -1},
      {"composite with a gap",
       CQNRCompositeCurve().CreateEntity(std::array<CurveMember, 2>{
           LineMember{{0, 0, 0}, {1, 0, 0}}, LineMember{{1, 0.001, 0}, {2, 0, 0}}}),
       -1},
      {"composite with a bad arc",
       CQNRCompositeCurve().CreateEntity(std::array<CurveMember, 1>{CircleData{{}, kYz, 0.0009}}),
       -5022},
      {"no degree", CQNRBSpline3D().CreateEntity({{0, kKnots, kMultiplicities}, kPoles}), -5012},
      {"one knot", CQNRBSpline3D().CreateEntity({{1, std::array{0.0}, std::array{7}}, kPoles}),
       -5013},
      {"no poles", CQNRBSpline3D().CreateEntity({knots, {}}), -5014},
      {"a pole short", CQNRBSpline3D().CreateEntity({knots, fourPoles}), -5020},
      {"a weight short", CQNRBSpline3D().CreateEntity({knots, kPoles, kKnots}), -5020},
      {"net too small", CQNRBSplineSurface().CreateEntity({knots, knots, kPoles}), -5021},
      {"skew axes", CQNRAxisSystem().CreateEntity({.z = {0, 2e-5, 1}, .origin = {}}), -5201},
      {"cylinder of no length", CQNRCylindricalSurface().CreateEntity({kYz, 1, {0, 1}, {}}), -5024},
      {"cone that is a cylinder", CQNRConicalSurface().CreateEntity({{}, 0, 1, {0, 1}, {}}), -5025},
      {"sphere of no radius", CQNRSphericalSurface().CreateEntity({{}, std::nan("")}), -5026},
      {"torus swept backwards", CQNRToroidalSurface().CreateEntity({{}, 2, 1, {1, 0}}), -5027},
      {"spline without points", CQNREdgeSpline().CreateEntity(plane, {knots, {}, {}, {}, {}}),
       -5023},
      {"NURBS without poles", CQNREdgeNURBS().CreateEntity(plane, {knots, {}, {}}), -5028},
      {"p-curve on nothing", CQNREdgeLine().CreateEntity(-7, {}), -5045},
      {"edge curve of a plane", CQNREdgeCurve().CreateEntity({{{plane, {}}}}), -5044},
      {"edge curve of no p-curve", CQNREdgeCurve().CreateEntity({}), -5070},
      {"point on a plane's edge curve", CQNRPOEC().CreateEntity(plane, VertexType::kStart), -5042},
      {"vertex of planes", CQNRVertex().CreateEntity(ids), -5050},
      {"face of planes", CQNRFace().CreateEntity(ids, true), -5046},
      {"volume of planes", CQNRVolume().CreateEntity(ids), -5040},
      {"sheet of nothing", CQNRSheetBody().CreateEntity({}), -5076},
      {"solid of planes", CQNRSolidBody().CreateEntity(ids), -5041},
  };
  for (const auto& row : cases) EXPECT_EQ(row.result, row.expected) << row.name;
  // The total includes the plane, so a refused call that still left a record behind would raise
  // it.
  EXPECT_EQ(part.SaveAndRead().recordCount, 99);
  EXPECT_EQ(CQNRPoint3D().CreateEntity({}), -1) << "no part is open";
}

TEST(Handles, SetEachLookOnceOnTheirLatestEntity) {
  TestPart part(9);
  CQNRLine3D line;
  EXPECT_EQ(line.SetColor(kWhite), -1);
  EXPECT_EQ(line.CreateEntity({}, {1, 0, 0}), 128);
  // A refused value doesn't use up the one chance to set a look: the same three setters succeed
  // below.
  EXPECT_EQ(line.SetColor({256, 0, 0}), -5008);
  EXPECT_EQ(line.SetLayer(1000), -1);
  EXPECT_EQ(line.SetVisibility(2), -5010);
  // The codes seen here are zero or negative, so the sum is 0 only if all three calls succeed.
  EXPECT_EQ(line.SetColor(kWhite) + line.SetLayer(5) + line.SetVisibility(kShown), 0);
  EXPECT_EQ(line.SetColor(kWhite), -5009);
  EXPECT_EQ(line.SetLayer(5), -5015);
  EXPECT_EQ(line.SetVisibility(kHidden), -5011);

  // A line of no length fails, and the handle then lets go of its earlier entity: the next
  // SetColor returns -1, not the -5009 of a colour set twice.
  line.CreateEntity({}, {});
  EXPECT_EQ(line.SetColor(kWhite), -1);
  line.CreateEntity({}, {2, 0, 0});
  EXPECT_EQ(line.SetColor(kWhite), 0);
  part.SaveAndRead();
  // This line's layer was never set, so the -1 comes from the closed part and not from a repeated
  // call, which would give -5015.
  EXPECT_EQ(line.SetLayer(5), -1) << "its part is closed";
}

}  // namespace
}  // namespace quilmora::test

// patch_curves_test.cpp: parameter curves made along a patch grid, trimmed, and bridged.
#include <gtest/gtest.h>

#include "code_of.h"
#include "writer-v4/geometry/patch_curves.h"

namespace quilmora::v4 {
namespace {

// The plane z = 0 in patches of 1 x 1, so that a place in patch units is its own x and y.
V4PolySurface Grid(int countU, int countV) {
  V4PolySurface grid{countU, countV};
  for (int i = 1; i <= countU; ++i) {
    for (int j = 1; j <= countV; ++j) {
      poly::Patch patch(2, 2);
      patch.At(0, 0) = {i - 1.0, j - 1.0, 0};
      patch.At(1, 0) = {1, 0, 0};
      patch.At(0, 1) = {0, 1, 0};
      grid.patches.push_back(patch);
    }
  }
  return grid;
}

// One straight span in patch (1, 1).
V4PatchCurve Straight(Vec2 from, Vec2 to) { return {{poly::EdgeSpan{{from, to - from}}}}; }

TEST(PatchCurves, AnIsoCurveTakesTheLowerPatchOfAWholeValue) {
  const V4PolySurface grid = Grid(3, 2);
  struct Case {
    double u;
    int patchU;
    double local;
  };
  for (const Case test : {Case{2, 2, 1}, Case{0, 1, 0}, Case{1.25, 2, 0.25}}) {
    const V4PatchCurve iso = V4_IsoPatchCurve(grid, 0, test.u, {0.5, 2});
    ASSERT_EQ(iso.SpanCount(), 2) << test.u;
    for (const poly::EdgeSpan& span : iso.spans) {
      EXPECT_EQ(span.patchU, test.patchU) << test.u;
      EXPECT_NEAR(poly::C5PolyEval(span.coefficients, 0.5).x, test.local, 1e-12) << test.u;
    }
    const auto [start, end] = V4_PatchCurveEnds(iso);
    EXPECT_NEAR(Distance(start, {test.u, 0.5}) + Distance(end, {test.u, 2}), 0, 1e-12);
  }
  EXPECT_EQ(CodeOf([&] { V4_IsoPatchCurve(grid, 0, 3.5, {0, 1}); }), Code::kIsoValueOutside);
  EXPECT_EQ(CodeOf([&] { V4_IsoPatchCurve(grid, 1, 1, {0, 4}); }), Code::kIsoRangeOutside);
}

TEST(PatchCurves, APlaneCurveBecomesItsPlanesCoordinates) {
  const PlaneFrame plane{{0, 0, 5}, {0, 1, 0}, {-1, 0, 0}};
  const V4PolyCurve line{{poly::Span{{{-1, 2, 5}, {-2, 1, 0}}}}};
  const V4PatchCurve curve = V4_PlaneCurveToPatchCurve(plane, line);
  ASSERT_EQ(curve.SpanCount(), 1);
  EXPECT_EQ(curve.spans[0].patchU, 1);
  const auto [start, end] = V4_PatchCurveEnds(curve);
  EXPECT_NEAR(Distance(start, {2, 1}) + Distance(end, {3, 3}), 0, 1e-12);
}

TEST(PatchCurves, ClosednessTrimmingAndAddedSegments) {
  const V4PolySurface grid = Grid(2, 1);
  // On the grid, which has no size in z, an open curve in (u, v) is open in space too.
  const V4PatchCurve open = Straight({0, 0}, {0.5, 0.5}), loop = Straight({0.2, 0.2}, {0.2, 0.2});
  EXPECT_FALSE(V4_PatchCurveIsClosed(&grid, open, 0.1));
  EXPECT_TRUE(V4_PatchCurveIsClosed(&grid, loop, 0.1));
  EXPECT_TRUE(V4_PatchCurveIsClosed(nullptr, open, 1));

  V4PatchCurve two = V4_AddPatchCurveSegment(open, false, Straight({0.5, 0.5}, {1, 0}).spans[0]);
  ASSERT_EQ(two.SpanCount(), 2);
  EXPECT_EQ(two.spans[0], open.spans[0]);
  EXPECT_EQ(V4_AddPatchCurveSegment(open, true, loop.spans[0]).spans[0], loop.spans[0]);

  EXPECT_EQ(V4_TrimPatchCurve(two, {1, 2, 0, 1}), two);
  const V4PatchCurve half = V4_TrimPatchCurve(two, {1, 1, 0.5, 1});
  ASSERT_EQ(half.SpanCount(), 1);
  const auto [start, end] = V4_PatchCurveEnds(half);
  EXPECT_NEAR(Distance(start, {0.25, 0.25}) + Distance(end, {0.5, 0.5}), 0, 1e-12);
}

TEST(PatchCurves, BridgeCellsFindThePatchCornerOnTheWay) {
  const V4PolySurface grid = Grid(3, 2);
  struct Case {
    const char* name;
    Vec2 from, to;
    bool crosses;
    Vec2 corner;
    std::array<int, 2> cellsU, cellsV;
  };
  const Case cases[] = {
      {"one patch", {1.2, 0.3}, {1.8, 1}, false, {1.2, 0.3}, {2, 2}, {1, 1}},
      {"across u", {0.5, 0.5}, {1.5, 0.7}, true, {1, 0.5}, {1, 2}, {1, 1}},
      {"backwards, diagonally", {2.5, 1.5}, {1.5, 0.5}, true, {2, 1}, {3, 2}, {2, 1}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const std::optional<BridgeCells> cells = V4_BridgeCells(grid, test.from, test.to);
    ASSERT_TRUE(cells);
    EXPECT_EQ(cells->crosses, test.crosses);
    EXPECT_EQ(cells->corner, test.corner);
    EXPECT_EQ(cells->cellsU, test.cellsU);
    EXPECT_EQ(cells->cellsV, test.cellsV);
  }
  EXPECT_FALSE(V4_BridgeCells(grid, {3.5, 0.5}, {4.5, 0.5}));
}

TEST(PatchCurves, ABridgeGoesThroughTheCornerAndToTheCurveItTurnsFromLess) {
  const V4PolySurface grid = Grid(2, 2);
  // A runs along u and ends in patch (1, 1); B starts in patch (2, 2).
  const V4PatchCurve a = Straight({0.1, 0.5}, {0.5, 0.5});
  const V4PatchCurve b{{poly::EdgeSpan{{{0.5, 0.5}, {0.4, 0.4}}, 2, 2}}};
  const std::optional<Bridged> diagonal = V4_BridgePatchCurves(&grid, a, false, &b, false);
  ASSERT_TRUE(diagonal && diagonal->b);
  ASSERT_EQ(diagonal->a.SpanCount(), 2);
  ASSERT_EQ(diagonal->b->SpanCount(), 2);
  EXPECT_EQ(V4_PatchCurveEnds(diagonal->a)[1], (Vec2{1, 1}));
  EXPECT_EQ(V4_PatchCurveEnds(*diagonal->b)[0], (Vec2{1, 1}));
  EXPECT_EQ(diagonal->b->spans[0].patchU, 2);

  // Within one patch a single piece: A's end tangent points at B, B's start turns away.
  const V4PatchCurve near = Straight({0.8, 0.5}, {0.9, 0.9});
  const std::optional<Bridged> one = V4_BridgePatchCurves(&grid, a, false, &near, false);
  ASSERT_TRUE(one && one->b);
  EXPECT_EQ(one->a.SpanCount(), 2);
  EXPECT_EQ(one->b->SpanCount(), 1);

  // Without B the gap back to A's own start is closed; on a plane always in patch (1, 1).
  const std::optional<Bridged> closed = V4_BridgePatchCurves(nullptr, a, false, nullptr, false);
  ASSERT_TRUE(closed && !closed->b);
  ASSERT_EQ(closed->a.SpanCount(), 2);
  EXPECT_TRUE(V4_PatchCurveIsClosed(nullptr, closed->a, 1e-12));

  // A reversed curve is bridged from its start, and comes back reversed.
  const std::optional<Bridged> reversed = V4_BridgePatchCurves(&grid, a, true, &near, false);
  ASSERT_TRUE(reversed && reversed->b);
  EXPECT_EQ(V4_PatchCurveEnds(reversed->a)[1], (Vec2{0.5, 0.5}));
  // Its start, where the piece leaves, turns fully away: the piece goes before B.
  EXPECT_EQ(reversed->a.SpanCount(), 1);
  ASSERT_EQ(reversed->b->SpanCount(), 2);
  EXPECT_NEAR(Distance(V4_PatchCurveEnds(*reversed->b)[0], {0.1, 0.5}), 0, 1e-12);

  // Ends beyond the grid are clamped onto it: the piece starts on its side.
  const V4PatchCurve outside = Straight({0.5, -0.5}, {0.5, 0.5});
  const std::optional<Bridged> clamped = V4_BridgePatchCurves(&grid, outside, true, &a, false);
  ASSERT_TRUE(clamped);
  ASSERT_EQ(clamped->a.SpanCount(), 2);
  EXPECT_EQ(poly::C5PolyEval(clamped->a.spans[0].coefficients, 1), (Vec2{0.5, 0}));
}

}  // namespace
}  // namespace quilmora::v4

// shapes_test.cpp: knots that only rounding tells apart make one breakpoint, not a span of no
// length, and the shape stays where it was.
#include "writer-v4/geometry/shapes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "code_of.h"
#include "poly/curve_block.h"
#include "writer-v4/store/wireframe.h"
#include "writer-v4/store/workspaces.h"

namespace quilmora::v4 {
namespace {

TEST(CloseKnots, MakeOneBreakpointAndKeepTheShape) {
  const std::vector<Vec3> points{{0, 0, 0}, {1, 2, 0}, {2, 3, 0}, {3, 3, 1}, {4, 1, 0}, {5, 0, 0}};
  const struct {
    double second;  // The knot beside the interior knot 1.
    int spans;
  } cases[] = {{1 + 1e-12, 2}, {1 + 1e-11, 2}, {1 + 1e-6, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    const nurbs::Curve curve(nurbs::KnotVector(3, {0, 0, 0, 0, 1, c.second, 2, 2, 2, 2}), points);
    const V4PolyCurve converted = V4_NurbsToCurve(curve);
    ASSERT_EQ(converted.SpanCount(), c.spans);
    for (int i = 1; i < converted.SpanCount(); ++i)
      EXPECT_GT(converted.breaks[i] - converted.breaks[i - 1], kKnotGap);
    // The block runs from 0 to its span count, each span over its own breaks.
    for (int i = 0; i < converted.SpanCount(); ++i)
      for (const double s : {0.0, 0.5, 1.0}) {
        const double t = std::lerp(converted.breaks[i], converted.breaks[i + 1], s);
        EXPECT_LT(Distance(poly::C5PolyBlockCurveEval(converted, i + s), curve.Evaluate(t)), 1e-9)
            << t;
      }
  }
}

// More close knots than the degree allows to be equal: the points that merging leaves without
// influence go, and no span of no length is left.
TEST(CloseKnots, DropThePointsThatAnOverfullRunLeavesWithoutInfluence) {
  const std::vector<Vec3> points{{0, 0, 0}, {1, 1, 0}, {1, 1, 1e-9}, {1, 1, 2e-9}, {2, 0, 0}};
  const nurbs::Curve curve(nurbs::KnotVector(1, {0, 0, 1, 1 + 1e-12, 1 + 2e-12, 2, 2}), points);
  const nurbs::Curve merged = WithCloseKnotsMerged(curve);
  EXPECT_EQ(merged.Knots().Values(), (std::vector<double>{0, 0, 1, 1, 2, 2}));
  const V4PolyCurve converted = V4_NurbsToCurve(curve);
  ASSERT_EQ(converted.SpanCount(), 2);
  for (const double t : {0.0, 0.5, 0.999, 1.001, 1.5, 2.0})
    EXPECT_LT(Distance(merged.Evaluate(t), curve.Evaluate(t)), 1e-8) << t;

  // A surface loses the rows of those points, and keeps its other direction whole.
  const nurbs::KnotVector u(1, {0, 0, 1, 1 + 1e-12, 1 + 2e-12, 2, 2}),
      v = nurbs::KnotVector::Bezier(1);
  std::vector<Vec3> grid;
  for (const Vec3& point : points)
    for (const double y : {0.0, 1.0}) grid.push_back(point + Vec3{0, 0, 3 * y});
  const nurbs::Surface surface(u, v, grid);
  const nurbs::Surface flat = WithCloseKnotsMerged(surface);
  EXPECT_EQ(flat.CountU(), 4);
  EXPECT_EQ(flat.CountV(), 2);
  for (const double s : {0.0, 0.5, 1.5, 2.0})
    for (const double t : {0.0, 0.5, 1.0})
      EXPECT_LT(Distance(flat.Evaluate(s, t), surface.Evaluate(s, t)), 1e-8) << s << " " << t;
}

// Knots that all lie within the gap leave no span: the curve converts to nothing, which the
// element creator refuses, where one span of no length would be written.
TEST(CloseKnots, AVectorThatCollapsesWholeHasNoSpanAndNoElement) {
  const nurbs::Curve curve(nurbs::KnotVector(1, {0, 0, 1e-12, 1e-12}),
                           std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}});
  EXPECT_FALSE(HasSpan(curve.Knots()));
  const V4PolyCurve converted = V4_NurbsToCurve(curve);
  EXPECT_EQ(converted.SpanCount(), 0);
  EXPECT_EQ(converted.breaks, std::vector<double>{0});
  Model model = V4_OpenModel(4, "Yoltane", 1, 0);
  EXPECT_EQ(CodeOf([&] { V4_CreateCurve(model, "", converted); }), Code::kCurveEmpty);
  EXPECT_TRUE(HasSpan(nurbs::KnotVector(1, {0, 0, 1e-9, 1e-9})));
}

}  // namespace
}  // namespace quilmora::v4

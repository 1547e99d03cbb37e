// point_fit_test.cpp: curves through rows of points, from a line to the polygon itself.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "poly/polynomial.h"
#include "writer-v4/geometry/point_fit.h"
#include "writer-v4/geometry/sampling.h"

namespace quilmora::v4 {
namespace {

double PolygonLength(std::span<const Vec3> points) {
  double length = 0;
  for (std::size_t i = 1; i < points.size(); ++i) length += Distance(points[i - 1], points[i]);
  return length;
}

Vec3 Start(const V4PolyCurve& curve) {
  return poly::C5PolyEval(curve.spans.front().coefficients, 0.0);
}
Vec3 End(const V4PolyCurve& curve) {
  return poly::C5PolyEval(curve.spans.back().coefficients, 1.0);
}

std::vector<Vec3> QuarterCircle(int count, double radius) {
  std::vector<Vec3> points;
  for (int i = 0; i < count; ++i) {
    const double angle = std::numbers::pi / 2 * i / (count - 1);
    points.push_back({radius * std::cos(angle), radius * std::sin(angle), 0});
  }
  return points;
}

TEST(PointFit, CollinearPointsGiveOneLine) {
  std::vector<Vec3> points;
  for (int i = 0; i < 10; ++i) points.push_back({1.0 * i, 2.0 * i, -0.5 * i});
  // Within the tolerance, a thousandth of the extent.
  points[4].y += 1e-4;
  const std::optional<V4PolyCurve> curve = V4_FitCurve3D(points);
  ASSERT_TRUE(curve);
  ASSERT_EQ(curve->SpanCount(), 1);
  EXPECT_EQ(curve->spans[0].coefficients.size(), 2u);
  EXPECT_LT(Distance(Start(*curve), points.front()), 1e-9);
  EXPECT_LT(Distance(End(*curve), points.back()), 1e-9);

  EXPECT_TRUE(V4_FitLine(points, 1e-3));
  EXPECT_FALSE(V4_FitLine(points, 1e-5));
}

TEST(PointFit, TooFewDistinctPointsGiveNoCurve) {
  const Vec3 one{1, 2, 3};
  EXPECT_FALSE(V4_FitCurve3D(std::vector<Vec3>{one}));
  EXPECT_FALSE(V4_FitCurve3D(std::vector<Vec3>{one, one, one + Vec3{1e-9, 0, 0}}));
  EXPECT_FALSE(V4_FitCurve2D(std::vector<Vec2>{}));
}

// Points on an arc, in space and in a surface's parameter plane: a smooth fit keeps the polygon's
// length, and its ends are the first and last points.
TEST(PointFit, AnArcKeepsItsLengthAndEnds) {
  const std::vector<Vec3> arc = QuarterCircle(40, 100);
  std::vector<Vec2> flat;
  for (const Vec3& p : arc) flat.push_back({p.x, p.y});
  struct Case {
    const char* name;
    std::optional<V4PolyCurve> curve;
    double lengthShare;
  };
  const Case cases[] = {{"space", V4_FitCurve3D(arc), 0.05}, {"plane", V4_FitCurve2D(flat), 0.005}};
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(row.curve);
    EXPECT_NEAR(V4_CurveChordLength(*row.curve), PolygonLength(arc),
                row.lengthShare * PolygonLength(arc));
    EXPECT_LT(Distance(Start(*row.curve), arc.front()), 1e-6);
    EXPECT_LT(Distance(End(*row.curve), arc.back()), 1e-6);
    // Fewer spans than chords, or it is only the polygon.
    EXPECT_LT(row.curve->SpanCount(), 39);
  }
}

TEST(PointFit, ThreePointsOffALineGiveOneParabola) {
  const std::vector<Vec3> points{{0, 0, 0}, {5, 3, 0}, {10, 0, 0}};
  const V4PolyCurve curve = V4_FitPlanarPoints(points, 1e-8);
  ASSERT_EQ(curve.SpanCount(), 1);
  EXPECT_EQ(curve.spans[0].coefficients.size(), 3u);
  EXPECT_LT(Distance(Start(curve), points[0]), 1e-9);
  EXPECT_LT(Distance(End(curve), points[2]), 1e-9);
}

// A step five times its neighbour splits the cubic fit there, however well one cubic would do. The
// error allowed is small enough that thinning keeps every point.
TEST(PointFit, AnUnevenStepSplitsTheCubicFit) {
  std::vector<Vec3> points;
  for (const double x : {0.0, 1.0, 2.0, 3.0, 8.0, 9.0, 10.0})
    points.push_back({x, 0.01 * x * x, 0});
  const V4PolyCurve curve = V4_FitPlanarPoints(points, 0.5);
  EXPECT_GE(curve.SpanCount(), 2);
  bool splitAtTheStep = false;
  for (const poly::Span& span : curve.spans)
    splitAtTheStep |= Distance(poly::C5PolyEval(span.coefficients, 1.0), points[3]) < 1e-9;
  EXPECT_TRUE(splitAtTheStep);
}

// No smooth curve follows a zig-zag, so it stays a polygon; the straight runs in it become one span
// each.
TEST(PointFit, AZigZagEndsAsItsPolygonWithStraightRunsMerged) {
  std::vector<Vec3> points;
  for (int tooth = 0; tooth < 6; ++tooth) {
    const double x = 10.0 * tooth, y = tooth % 2 ? 10.0 : 0.0, next = tooth % 2 ? 0.0 : 10.0;
    points.push_back({x, y, 0});
    points.push_back({x + 5, (y + next) / 2, 0});  // The middle of a straight run.
  }
  points.push_back({60, 0, 0});
  std::vector<Vec2> flat;
  for (const Vec3& p : points) flat.push_back({p.x, p.y});
  const std::optional<V4PolyCurve> curve = V4_FitCurve2D(flat);
  ASSERT_TRUE(curve);
  EXPECT_EQ(curve->SpanCount(), 6);
  EXPECT_NEAR(V4_CurveChordLength(*curve), PolygonLength(points), 1e-6);
  for (const poly::Span& span : curve->spans) EXPECT_EQ(span.coefficients.size(), 2u);
}

}  // namespace
}  // namespace quilmora::v4

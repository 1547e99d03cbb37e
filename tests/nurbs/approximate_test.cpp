// approximate_test.cpp: fits stay within their tolerance on a dense grid, with few spans.
#include "nurbs/approximate.h"

#include "nurbs/conics.h"
#include "nurbs/edit.h"
#include "nurbs/fit.h"
#include "nurbs/project.h"
#include "shapes.h"

namespace quilmora::nurbs {
namespace {

// Fits curves and surfaces to points or to other shapes, then measures the error densely and
// checks that the span count stays low. Gap is the measure for curves whose parameters need not
// agree: the largest distance from a sample of one curve to the nearest point of the other. It
// works one way only, so the tests call it in both directions.
double Gap(const Curve& from, const Curve& to) {
  double worst = 0;
  for (const double t : Samples(from.Domain(), 997)) {
    Raise(worst, ClosestPoint(to, from.Evaluate(t)).distance);
  }
  return worst;
}

TEST(Fit, FollowsPointsWithFewSegments) {
  const struct {
    const char* name;
    Vec3 (*shape)(double);
    int mostSpans;
  } cases[] = {
      {"line",
       [](double t) {
         // A straight line walked at growing speed: the uneven spacing alone must not cost a
         // second span.
         return Vec3{t * t + t, 0, 0};
       },
       1},
      {"circle",
       [](double t) {
         return 10 * Vec3{std::cos(t), std::sin(t), 0};
       },
       16},
      {"helix",
       [](double t) {
         return Vec3{10 * std::cos(2 * t), 10 * std::sin(2 * t), 3 * t};
       },
       32},
      {"wave",
       [](double t) {
         return Vec3{5 * t, 3 * std::sin(t), 0};
       },
       24},
  };
  for (const auto& row : cases) {
    std::vector<Vec3> points;
    for (const double t : Samples({0, kTwoPi}, 400)) points.push_back(row.shape(t));
    for (const bool smooth : {false, true}) {
      SCOPED_TRACE(row.name);
      const Curve curve = FitCubics(points, 1e-3, {.smooth = smooth});
      EXPECT_LE(curve.Knots().SpanCount(), row.mostSpans);
      // Smooth joints are double knots, giving 4 + 2(s - 1) = 2s + 2 points for s spans; plain
      // joints are triple and give 3s + 1. Four spans make 10 or 13.
      EXPECT_EQ(curve.PointCount(),
                smooth ? 2 * curve.Knots().SpanCount() + 2 : 3 * curve.Knots().SpanCount() + 1);
      EXPECT_EQ(curve.EndPoint(), points.back());
      for (const Vec3& point : points) ASSERT_LE(ClosestPoint(curve, point).distance, 1e-3);
    }
  }
}

TEST(Fit, SurvivesRepeatedAndUnevenPoints) {
  // The middle points are only 1e-9 apart, which gives no usable direction between them; the fit
  // must still be the straight line to x = 6.
  const std::vector<Vec3> points{{0, 0, 0}, {1, 0, 0}, {1, 1e-9, 0}, {6, 0, 0}};
  const Curve curve = FitCubics(points, 1e-3);
  EXPECT_LT(Deviation(curve, Curve::Line({}, {6, 0, 0})), 1e-12);
  // Five equal points have no extent to fit, and are refused with the same code as a NaN.
  EXPECT_EQ(Refusal([] { FitCubics(std::vector<Vec3>(5), 1e-3); }), ErrorCode::kData);
  EXPECT_EQ(Refusal([] { FitCubics(std::vector<Vec3>{{}, {NAN, 0, 0}}, 1e-3); }), ErrorCode::kData);
}

TEST(Approximate, Curves) {
  const Curve circle = CircularArc({}, {1, 0, 0}, {0, 1, 0}, 50, {0, kTwoPi});
  // The knot at 1 is double in degree 2, so this curve may turn a corner there.
  const Curve corner = SampleCurve(true, {2, {0, 0, 0, 1, 1, 3, 3, 3}});
  for (const Curve& curve : {circle, SampleCurve(), corner}) {
    for (const int degree : {2, 3, 5}) {
      SCOPED_TRACE(degree);
      // Without chord-length spacing the result must match at equal parameters, which is stricter
      // than lying close.
      EXPECT_LE(Deviation(Approximate(curve, 1e-3, degree), curve), 1e-3);
      const Curve result = Approximate(curve, 1e-3, degree, Spacing::kChordLength);
      EXPECT_FALSE(result.IsRational());
      EXPECT_EQ(result.Degree(), degree);
      EXPECT_EQ(result.Domain(), curve.Domain());
      EXPECT_LE(Gap(curve, result), 1e-3);
      EXPECT_LE(Gap(result, curve), 1e-3);
      const double start = curve.Domain().low;
      // Only the direction is compared, since a new parameter may change the speed.
      EXPECT_LT(Angle(result.Derivatives<1>(start)[1], curve.Derivatives<1>(start)[1]), 1e-9);
    }
  }
  EXPECT_LT(Approximate(circle, 1e-3, 3, Spacing::kChordLength).Knots().SpanCount(), 48);
}

TEST(Approximate, Surfaces) {
  const Curve meridian = CircularArc({}, {1, 0, 0}, {0, 0, 1}, 20, {-kPi / 2, kPi / 2});
  const Surface sphere = RevolvedSurface(meridian, {}, {0, 0, 1}, {0, kTwoPi});
  const Surface result = Approximate(sphere, 1e-3, 3, 3, Spacing::kChordLength);
  EXPECT_FALSE(result.IsRational());
  EXPECT_LT(result.KnotsU().SpanCount() * result.KnotsV().SpanCount(), 1500);  // Of 15,000.
  // The sphere is centred on the origin, so the distance of a point from it must be the radius,
  // 20.
  for (const Vec3& point : result.EvaluateGrid(Samples({0, 1}, 211), Samples({0, 1}, 307))) {
    ASSERT_NEAR(Length(point), 20, 1e-3);
  }

  // Degree 1 with three points in v leaves a crease at the inner knot.
  const Surface creased = SampleSurface(true, UnevenKnots(), KnotVector::Uniform(1, 3));
  const Surface ruled = ExtrudedSurface(meridian, {0, 1, 0}, {2, 90});
  for (const Surface& surface : {SampleSurface(), creased, ruled}) {
    const Surface same = Approximate(surface, 1e-3, 3, 3);
    EXPECT_EQ(same.DegreeV(), 3);
    EXPECT_LE(Deviation(same, surface), 1e-3);
  }
  // The surface is straight in v, so one cubic span of four points is enough.
  EXPECT_EQ(Approximate(ruled, 1e-3, 3, 3).CountV(), 4);
}

}  // namespace
}  // namespace quilmora::nurbs

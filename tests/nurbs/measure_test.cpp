// measure_test.cpp: lengths, recognition and projection, against known values and dense searches.
#include "nurbs/spline_measures.h"

#include "nurbs/conics.h"
#include "nurbs/edit.h"
#include "nurbs/project.h"
#include "shapes.h"

namespace quilmora::nurbs {
namespace {

// Checks lengths, the recognition of lines and arcs, and closest points. Known values come from
// this circle, of radius 2 about (1, 1, 0), and from small polylines. For projection, a dense
// sampling of the curve or surface gives a distance that the result has to match or beat, and the
// probes are the same in each run.
Curve Circle(Interval angles) { return CircularArc({1, 1, 0}, {1, 0, 0}, {0, 1, 0}, 2, angles); }

// Spreads points over a box with x in [-1.5, 8.5], y in [-2, 6] and z in [-2, 2], without random
// numbers.
Vec3 Probe(int i) {
  return {3.5 + 5 * std::sin(i), 2 + 4 * std::sin(2.3 * i), 2 * std::cos(0.7 * i)};
}

TEST(Measure, Lengths) {
  EXPECT_NEAR(ArcLength(Circle({0, kPi / 2})), kPi, 1e-13);
  // The whole circle measures 4 pi, of which this range covers three quarters.
  EXPECT_NEAR(ArcLength(Circle({0, kTwoPi}), {0.125, 0.875}), 3 * kPi, 1e-12);
  // x(t) = 6t - 4.5t² climbs to 2 at t = 2/3 and falls back to 1.5, so the length is 2 + 0.5. The
  // speed is zero at the turn.
  const Curve outAndBack(KnotVector::Bezier(2), std::vector<Vec3>{{}, {3, 0, 0}, {1.5, 0, 0}});
  EXPECT_NEAR(ArcLength(outAndBack), 2.5, 1e-9);

  const Curve curve = SampleCurve();
  EXPECT_NEAR(ArcLength(curve, {0, ParameterAtLength(curve, {0, 3}, 2)}), 2, 1e-9);
  // Twenty chords need 21 parameters, so ts[k + 1] below stays in range up to k = 19.
  const std::vector<double> ts = EqualChordParameters(curve, {-1, 3}, 20, 1e-6);
  const auto chord = [&](int k) {
    return Distance(curve.Evaluate(ts[k]), curve.Evaluate(ts[k + 1]));
  };
  for (int k = 1; k < 20; ++k) EXPECT_NEAR(chord(k), chord(0), 1e-5);
}

TEST(Measure, RecognisesLinesAndArcs) {
  const auto polyline = [](Vec3 middle) {
    return Curve(KnotVector::Uniform(1, 3), std::vector<Vec3>{{}, middle, {2, 0, 0}});
  };
  EXPECT_TRUE(IsStraight(polyline({0.5, 0, 0}), 1e-9));
  // The points are collinear, but the path overshoots to 3 and turns back to 2.
  EXPECT_FALSE(IsStraight(polyline({3, 0, 0}), 1e-9));
  EXPECT_FALSE(IsStraight(polyline({1, 1e-6, 0}), 1e-9));

  for (const double sweep : {1.0, 4.0, kTwoPi}) {
    const std::optional<Arc> arc = AsArc(Circle({1, 1 + sweep}), 1e-9);
    ASSERT_TRUE(arc);
    EXPECT_NEAR(arc->radius, 2, 1e-12);
    EXPECT_NEAR(arc->sweep, sweep, 1e-12);
    EXPECT_LT(Distance(arc->centre, {1, 1, 0}) + Distance(arc->normal, {0, 0, 1}), 1e-12);
  }
  EXPECT_FALSE(AsArc(EllipticArc({}, {2, 0, 0}, {0, 2.001, 0}, {0, 2}), 1e-6));
  // These three points do lie on a circle, of radius 1 about (1, 0, 0); the chords between them do
  // not.
  EXPECT_FALSE(AsArc(polyline({1, 1, 0}), 1e-6));
  EXPECT_NEAR(Curvature(Circle({0, 1}), 0.3), 0.5, 1e-12);
}

TEST(Project, CurvesAgreeWithADenseSearch) {
  for (const Curve& curve : {SampleCurve(), SampleCurve(true, UnclampedKnots()),
                             Circle({0, kTwoPi}), SampleCurve(false, KnotVector::Uniform(1, 8))}) {
    std::vector<Vec3> dense;
    for (const double t : Samples(curve.Domain(), 2800)) dense.push_back(curve.Evaluate(t));
    for (int i = 0; i < 200; ++i) {
      double nearest = kInfinity;
      for (const Vec3& point : dense) nearest = std::min(nearest, Distance(point, Probe(i)));
      const Projection<double> found = ClosestPoint(curve, Probe(i));
      EXPECT_TRUE(found.converged) << i;
      // One-sided, since the samples can only overestimate the true distance.
      EXPECT_LE(Distance(curve.Evaluate(found.parameter), Probe(i)), nearest + 1e-9) << i;
    }
  }
  const Curve circle = Circle({0, kTwoPi});
  // From 0.02 the near way to 0.97 leads across the seam of the closed circle.
  EXPECT_NEAR(ProjectFrom(circle, circle.Evaluate(0.97), 0.02).parameter, 0.97, 1e-9);
}

TEST(Project, SurfacesAgreeWithADenseSearch) {
  const Surface surface = SampleSurface();
  const auto us = Samples(surface.DomainU(), 80), vs = Samples(surface.DomainV(), 80);
  const std::vector<Vec3> dense = surface.EvaluateGrid(us, vs);
  for (int i = 0; i < 100; ++i) {
    const auto distance = [&](const Vec3& point) { return Distance(point, Probe(i)); };
    const auto nearest = std::ranges::min_element(dense, {}, distance);
    const std::size_t index = nearest - dense.begin();
    // The grid runs through V first, 81 points for each U: index 200 is U sample 2 and V sample
    // 38. The offset keeps the start off the sample itself.
    const Vec2 start{us[index / vs.size()] + 0.03, vs[index % vs.size()] - 0.03};
    const Projection<Vec2> found = ProjectFrom(surface, Probe(i), start);
    EXPECT_TRUE(found.converged) << i;
    EXPECT_LE(distance(surface.Evaluate(found.parameter.x, found.parameter.y)),
              distance(*nearest) + 1e-9)
        << i;
  }
  const Surface tube = ExtrudedSurface(Circle({0, kTwoPi}), {0, 0, 1}, {0, 1});
  // The point lies at height 4.5 above a tube that ends at 1, so V stops at its limit while U
  // crosses the seam.
  const Vec2 uv =
      ProjectFrom(tube, tube.Evaluate(0.97, 0.5) + Vec3{0, 0, 4}, {0.02, 0.5}).parameter;
  EXPECT_LT(Distance(uv, {0.97, 1}), 1e-7);
}

}  // namespace
}  // namespace quilmora::nurbs

// interpolate_test.cpp: interpolants pass through their data.
#include "nurbs/interpolate.h"

#include "shapes.h"

namespace quilmora::nurbs {
namespace {

// Checks interpolation by points, with optional end slopes, and by points with derivatives. The
// curve test tries combinations of point count, degree and end slopes, including those with too
// little data. The other two sample a known spline and expect the same spline back.
TEST(Interpolate, CurvesMeetPointsAndEndDerivatives) {
  const Vec3 slope{1, -2, 3};
  for (const int count : {2, 4, 9}) {
    std::vector<Vec3> points;
    for (int i = 0; i < count; ++i) points.push_back(SamplePoint(i * i, 0, false).Euclidean());
    const std::vector<double> ts = PointParameters(points);
    for (const int degree : {1, 2, 3}) {
      for (const EndConditions ends :
           {EndConditions{}, {true, false}, {false, true}, {true, true}}) {
        SCOPED_TRACE(testing::Message() << count << " " << degree << " " << ends.start << ends.end);
        const auto build = [&] {
          const auto given = [&](bool wanted) {
            return wanted ? std::optional(slope) : std::nullopt;
          };
          return Interpolate(points, ts, degree, given(ends.start), given(ends.end));
        };
        // A degree needs at least degree + 1 conditions: two points alone allow only a line, but
        // with both slopes they allow a cubic.
        if (count + ends.Count() <= degree) {
          EXPECT_EQ(Refusal(build), ErrorCode::kData);
          continue;
        }
        const Curve curve = build();
        for (int i = 0; i < count; ++i)
          EXPECT_LT(Distance(curve.Evaluate(ts[i]), points[i]), 1e-11);
        // Compares two truths, so a slope that was not asked for must not turn up either.
        EXPECT_EQ(Distance(curve.Derivatives<1>(0)[1], slope) < 1e-10, ends.start);
        EXPECT_EQ(Distance(curve.Derivatives<1>(1)[1], slope) < 1e-10, ends.end);
      }
    }
  }
}

TEST(Interpolate, ReproducesAPolynomialSurface) {
  // One polynomial piece of the degrees interpolated below, so the interpolant can match it
  // between the samples too.
  const Surface patch = SampleSurface(false, KnotVector::Bezier(3), KnotVector::Bezier(2));
  const std::vector<double> us{0, 0.1, 0.15, 0.6, 0.9, 1.0}, vs{0, 0.3, 0.8, 1.0};
  EXPECT_LT(Deviation(Interpolate(patch.EvaluateGrid(us, vs), us, vs, 3, 2), patch), 1e-11);
}

TEST(Interpolate, HermiteReproducesACubic) {
  const Curve cubic = SampleCurve(false);
  // The double knot at 0.4 still leaves the cubic's first derivative continuous, so one derivative
  // for each break is enough.
  const std::vector<double> ts = cubic.Knots().Breaks();
  std::vector<Vec3> points, derivatives;
  for (const double t : ts) {
    points.push_back(cubic.Evaluate(t));
    derivatives.push_back(cubic.Derivatives<1>(t)[1]);
  }
  EXPECT_LT(Deviation(HermiteCurve(points, derivatives, ts), cubic), 1e-11);
}

}  // namespace
}  // namespace quilmora::nurbs

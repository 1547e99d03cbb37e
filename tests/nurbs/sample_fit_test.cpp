// sample_fit_test.cpp: fits keep the function's parameters, and own up to what they miss.
#include "nurbs/sample_fit.h"

#include <gtest/gtest.h>

namespace quilmora::nurbs {
namespace {

TEST(SampleFit, FollowsAHelixAndATorusBetweenItsSamples) {
  const auto helix = [](double t) { return Vec3{5 * std::cos(t), 5 * std::sin(t), t}; };
  const auto torus = [](Vec2 uv) {
    const double radius = 40 + 3 * std::cos(uv.y);
    return Vec3{radius * std::cos(uv.x), radius * std::sin(uv.x), 3 * std::sin(uv.y)};
  };
  const Curve curve = FitCurveToSamples(helix, {0, 10, 20}, 5, 1e-4).spline;
  const Surface surface = FitSurfaceToSamples(torus, {0, 3}, {-1, 1}, 5, 1e-4).spline;
  for (double s = 0; s <= 1; s += 0.0137) {
    EXPECT_LT(Distance(curve.Evaluate(20 * s), helix(20 * s)), 2e-4);
    const Vec2 uv{3 * s, std::sin(40 * s)};
    EXPECT_LT(Distance(surface.Evaluate(uv.x, uv.y), torus(uv)), 2e-4);
  }
  EXPECT_LT(surface.Points().size(), 600u);
}

TEST(SampleFit, EndsAtAJumpAndReportsIt) {
  const auto jump = [](double t) { return Vec3{t, t < 0.3 ? 0.0 : 1.0, 0}; };
  EXPECT_GT(FitCurveToSamples(jump, {0, 1}, 3, 1e-6).error, 0.1);
}

}  // namespace
}  // namespace quilmora::nurbs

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

// Seeds that crowd towards a break as a blend's spine knots may, then meet one long step.
TEST(SampleFit, SeedsCrowdingTowardsABreakAreFitted) {
  std::vector<double> seeds{0};
  for (double step = 0.5; step > 1e-7; step /= 2) seeds.push_back(seeds.back() + step);
  seeds.push_back(2.5);
  const auto bowl = [](Vec2 uv) { return Vec3{uv.x, uv.y, uv.x * uv.x + std::sin(uv.y)}; };
  const SampleFit<Surface> fit = FitSurfaceToSamples(bowl, seeds, {0, 1}, 3, 1e-6);
  EXPECT_LE(fit.error, 1e-6);
  for (double s = 0; s <= 1; s += 0.0137)
    EXPECT_LT(Distance(fit.spline.Evaluate(2.5 * s, s), bowl({2.5 * s, s})), 2e-6);
}

TEST(SampleFit, EndsAtAJumpAndReportsIt) {
  const auto jump = [](double t) { return Vec3{t, t < 0.3 ? 0.0 : 1.0, 0}; };
  EXPECT_GT(FitCurveToSamples(jump, {0, 1}, 3, 1e-6).error, 0.1);
}

}  // namespace
}  // namespace quilmora::nurbs

// differences_test.cpp: derivatives refined from a surface's points, and what is kept when they
// cannot be.
#include <gtest/gtest.h>

#include "function_surface.h"

namespace quilmora::v5 {
namespace {

using fixture::FunctionSurface;

// (u, v, u^2 + 3 u v + 2 v^2), unless `fails` says the point cannot be evaluated.
struct Paraboloid {
  Paraboloid(CC5Part& part, const UvBox& limits)
      : surface(part, limits, [this](Vec2 uv) -> std::optional<Vec3> {
          if (fails && fails(uv)) return {};
          return Vec3{uv.x, uv.y, uv.x * uv.x + 3 * uv.x * uv.y + 2 * uv.y * uv.y};
        }) {}

  static SurfacePoint Exact(Vec2 uv) {
    return {
        {},       {1, 0, 2 * uv.x + 3 * uv.y}, {0, 1, 3 * uv.x + 4 * uv.y}, {0, 0, 2}, {0, 0, 3},
        {0, 0, 4}};
  }

  std::function<bool(Vec2)> fails;
  FunctionSurface surface;
};

void ExpectNear(const Vec3& actual, const Vec3& expected, double tolerance, const char* what) {
  EXPECT_LE(Distance(actual, expected), tolerance)
      << what << ": " << actual.x << ", " << actual.y << ", " << actual.z;
}

// The point, with derivatives that no difference gives.
SurfacePoint Own(const FunctionSurface& surface, Vec2 uv) {
  return {
      surface.GetPoint(uv).value(), {7, 7, 7}, {8, 8, 8}, {9, 9, 9}, {10, 10, 10}, {11, 11, 11}};
}

TEST(Differences, FollowEachSideOfTheBox) {
  CC5Part part;
  const Paraboloid paraboloid(part, {{0, 1}, {0, 1}});
  const FunctionSurface& surface = paraboloid.surface;
  // Central inside; forward at the low sides, backward at the high ones; the corners move the
  // mixed difference inwards.
  for (const Vec2 uv :
       {Vec2{0.4, 0.7}, Vec2{0, 0.5}, Vec2{1, 0.5}, Vec2{0.5, 0}, Vec2{0, 0}, Vec2{1, 1}}) {
    SCOPED_TRACE(testing::Message() << uv.x << ", " << uv.y);
    const SurfacePoint at = surface.ComputeDerivatives(uv, 2).value();
    const SurfacePoint exact = Paraboloid::Exact(uv);
    ExpectNear(at.du, exact.du, 1e-6, "du");
    ExpectNear(at.dv, exact.dv, 1e-6, "dv");
    ExpectNear(at.duu, exact.duu, 1e-5, "duu");
    ExpectNear(at.duv, exact.duv, 1e-5, "duv");
    ExpectNear(at.dvv, exact.dvv, 1e-5, "dvv");
  }
}

TEST(Differences, AnOutputWhosePointsFailKeepsTheSurfacesOwnAndTheOthersAreRefined) {
  CC5Part part;
  Paraboloid paraboloid(part, {{0, 1}, {0, 1}});
  const FunctionSurface& surface = paraboloid.surface;
  const Vec2 uv{0.5, 0.5};
  const SurfacePoint own = Own(surface, uv);
  paraboloid.fails = [](Vec2 uv) { return uv.x > 0.5; };
  const SurfacePoint at = surface.ComputeDerivatives(uv, 2, own).value();
  const SurfacePoint exact = Paraboloid::Exact(uv);
  EXPECT_EQ(at.du, own.du);
  EXPECT_EQ(at.duu, own.duu);
  EXPECT_EQ(at.duv, own.duv);
  ExpectNear(at.dv, exact.dv, 1e-6, "dv");
  ExpectNear(at.dvv, exact.dvv, 1e-5, "dvv");

  // Without the surface's own derivatives, the point alone; without the point, nothing.
  EXPECT_EQ(surface.ComputeDerivatives(uv, 1)->du, Vec3{});
  EXPECT_FALSE(surface.ComputeDerivatives({0.7, 0.5}, 1));
}

TEST(Differences, TheFirstStepShrinksOnlyOnAShortRange) {
  struct Case {
    const char* name;
    double width;
    double firstStep;  // 0: no room on either side, so the surface's own derivative stays.
  };
  const Case cases[] = {
      {"wide", 1, 0.01},
      {"0.05 wide", 0.05, 0.01},
      {"0.005 wide", 0.005, 0.0005},
      {"narrower than two steps", 0.015, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    CC5Part part;
    const Paraboloid paraboloid(part, {{0, test.width}, {0, 1}});
    const FunctionSurface& surface = paraboloid.surface;
    const Vec2 uv{test.width / 2, 0.5};
    const SurfacePoint own = Own(surface, uv);
    surface.asked.clear();
    const SurfacePoint at = surface.ComputeDerivatives(uv, 1, own).value();
    if (test.firstStep == 0) {
      EXPECT_EQ(at.du, own.du);
      continue;
    }
    ASSERT_FALSE(surface.asked.empty());
    EXPECT_NEAR(std::abs(surface.asked.front().x - uv.x), test.firstStep, 1e-15);
    ExpectNear(at.du, Paraboloid::Exact(uv).du, 1e-6, "du");
  }
}

}  // namespace
}  // namespace quilmora::v5

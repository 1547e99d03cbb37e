// geometry_test.cpp: every kind of curve and surface keeps the same promises.
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <functional>
#include <thread>

#include "kernel/geometry/analytic.h"
#include "kernel/geometry/blend.h"
#include "kernel/geometry/bspline.h"
#include "kernel/geometry/intersection.h"
#include "kernel/geometry/lazy_fit.h"
#include "kernel/geometry/moved.h"
#include "kernel/geometry/shared_evaluation.h"

namespace quilmora::kernel {
namespace {

using std::make_shared;

const Transform kTilted = MakeFrame({0.1, -0.2, 0.3}, {1, 2, 3}, {1, 0, 0});
// A mirror image, doubled.
const Transform kMirror{kTilted.x * 2, kTilted.y * 2, kTilted.z * -2, {1, 2, 3}};

CurvePtr Wave() {
  const Vec3 points[] = {{1, 0, 0}, {1.5, 0, 0.3}, {0.8, 0, 0.7}, {1.2, 0, 1}, {1.1, 0, 1.5}};
  const double weights[] = {1, 2, 1, 0.7, 1};
  return make_shared<BCurve>(nurbs::Curve(nurbs::KnotVector::Uniform(3, 5), points, weights));
}

SurfacePtr Patch() {
  std::vector<Vec3> points;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) points.push_back({i * 1.0, j * 1.0, 0.3 * std::sin(i + 2 * j)});
  return make_shared<BSurface>(
      nurbs::Surface(nurbs::KnotVector::Uniform(2, 4), nurbs::KnotVector::Bezier(2), points));
}

SurfacePtr Pipe() { return make_shared<Cylinder>(MakeFrame({}, {1, 0, 0}, {0, 0, 1}), 1); }
SurfacePtr Branch() { return make_shared<Cylinder>(Transform{}, 0.5); }

// Where the branch, grown by `offset`, meets the pipe, grown likewise.
Chart SaddleChart(double offset) {
  Chart chart{.closed = true};
  for (int i = 0; i <= 16; ++i) {
    const double x = (0.5 + offset) * std::cos(kTwoPi * (i % 16) / 16);
    const double y = (0.5 + offset) * std::sin(kTwoPi * (i % 16) / 16);
    chart.points.push_back({x, y, std::sqrt((1 + offset) * (1 + offset) - y * y)});
  }
  return chart;
}

std::shared_ptr<const BlendSurface> Fillet() {
  constexpr double kRadius = 0.1;
  const auto spine = make_shared<IntersectionCurve>(make_shared<OffsetSurface>(Pipe(), kRadius),
                                                    make_shared<OffsetSurface>(Branch(), kRadius),
                                                    SaddleChart(kRadius));
  return make_shared<BlendSurface>(
      spine, std::array<BlendSupport, 2>{{{Branch(), kRadius}, {Pipe(), kRadius}}});
}

CurvePtr ContactOnPipe() {
  const auto fillet = Fillet();
  Chart chart{.closed = true};
  for (int i = 0; i <= 12; ++i)
    chart.points.push_back(fillet->Point({fillet->Range().u.At(i % 12 / 12.0), 1}));
  return make_shared<IntersectionCurve>(Pipe(), make_shared<BlendBound>(fillet, 1), chart);
}

// Some way into a range, or near 0 if it is unbounded.
double Within(const Parameter& param, double share) {
  return param.range.Length() < kUnbounded ? param.range.At(share) : share;
}

void ExpectNear(const Vec3& actual, const Vec3& expected, double tolerance, const char* what) {
  EXPECT_LT(Distance(actual, expected), tolerance) << what;
}

TEST(Geometry, BreaksAreSubdividedInPlaceAsIntoANewList) {
  const std::vector<std::vector<double>> lists{{0.5}, {0, 1}, {-0.0, 0.25, 1, 7.5, 8}};
  for (const std::vector<double>& breaks : lists) {
    for (const int pieces : {1, 2, 3, 7}) {
      const std::vector<double> expected = Subdivided(breaks, pieces);
      ASSERT_EQ(expected.size(), (breaks.size() - 1) * pieces + 1);
      for (const std::size_t room : {breaks.size(), expected.size()}) {
        std::vector<double> given = breaks;
        given.reserve(room);
        const std::vector<double> actual = Subdivided(std::move(given), pieces);
        ASSERT_EQ(actual.size(), expected.size());
        // Bit for bit, since outputs written from them must not change.
        for (std::size_t i = 0; i < actual.size(); ++i)
          EXPECT_EQ(std::bit_cast<std::uint64_t>(actual[i]),
                    std::bit_cast<std::uint64_t>(expected[i]))
              << pieces << " pieces, at " << i;
      }
    }
  }
}

TEST(Geometry, AnSpCurveAnswersEachRangeAsAFreshOneWouldFromManyThreads) {
  // A helix, which crosses many pieces of its cylinder.
  const auto make = [] {
    return make_shared<SpCurve>(Branch(), nurbs::Curve::Line({0, 0, 0}, {15, 1, 0}));
  };
  const auto curve = make();
  const Interval ranges[] = {curve->Param().range, {0.25, 0.75}, {0.1, 0.2}};
  std::vector<std::vector<double>> expected;
  for (const Interval& range : ranges) expected.push_back(make()->Breaks(range));
  ASSERT_NE(expected[0], expected[1]);
  std::vector<std::thread> threads;
  std::atomic<int> wrong = 0;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&, i] {
      for (int k = 0; k < 200; ++k) {
        const std::size_t which = (i + k) % std::size(ranges);
        if (curve->Breaks(ranges[which]) != expected[which]) ++wrong;
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
}

TEST(Geometry, CurvesDifferentiateInvertMoveAndReverse) {
  const std::pair<const char*, CurvePtr> cases[] = {
      {"line", make_shared<Line>(Vec3{1, 2, 3}, Vec3{1, 1, 0})},
      {"circle", make_shared<Circle>(kTilted, 2)},
      {"ellipse", make_shared<Ellipse>(kTilted, 3, 1)},
      {"B-curve", Wave()},
      {"helix", make_shared<SpCurve>(Branch(), nurbs::Curve::Line({0, 0, 0}, {15, 1, 0}))},
      {"on a blend",
       make_shared<SpCurve>(Fillet(), nurbs::Curve::Line({0.2, 0.1, 0}, {2, 0.8, 0}))},
      {"intersection", make_shared<IntersectionCurve>(Pipe(), Branch(), SaddleChart(0))},
      {"contact", ContactOnPipe()},
  };
  for (const auto& [name, curve] : cases) {
    SCOPED_TRACE(name);
    const GeometryMover::MovedCurve moved = GeometryMover(kMirror).Move(curve);
    const CurvePtr reversed = Reversed(*curve);
    const Interval range = curve->Param().range;
    const double mirror = curve->Class() <= PK_CLASS_ellipse ? 0 : range.low + range.high;
    for (const double share : {0.03, 0.41, 0.97}) {
      const double t = Within(curve->Param(), share), h = 1e-5;
      const auto [point, derivative] = curve->Evaluate(t);
      ExpectNear((curve->Point(t + h) - curve->Point(t - h)) / (2 * h), derivative, 1e-5, "slope");
      const Vec3 beside = point + AnyPerpendicular(derivative) * 0.01;
      EXPECT_NEAR(curve->Invert(beside), t, 1e-8);
      ExpectNear(moved.curve->Point(t * moved.scale), kMirror.Point(point), 1e-7, "moved");
      ExpectNear(reversed->Point(mirror - t), point, 1e-7, "reversed");
    }
  }
}

TEST(Geometry, SurfacesDifferentiateInvertAndMove) {
  const std::pair<const char*, SurfacePtr> cases[] = {
      {"plane", make_shared<Plane>(kTilted)},
      {"cylinder", make_shared<Cylinder>(kTilted, 2)},
      {"cone", make_shared<Cone>(kTilted, 1, 0.4)},
      {"sphere", make_shared<Sphere>(kTilted, 2)},
      {"torus", make_shared<Torus>(kTilted, 2, 0.5)},
      {"apple", make_shared<Torus>(kTilted, 1, 2)},
      {"lemon", make_shared<Torus>(kTilted, -1, 2)},
      {"B-surface", Patch()},
      {"swept", make_shared<SweptSurface>(Wave(), Vec3{0.2, 1, 0})},
      {"spun", make_shared<SpunSurface>(Wave(), Vec3{}, Vec3{0, 0, 1})},
      {"offset", make_shared<OffsetSurface>(Patch(), -0.4)},
      {"blend", Fillet()},
  };
  for (const auto& [name, surface] : cases) {
    SCOPED_TRACE(name);
    const GeometryMover::MovedSurface moved = GeometryMover(kMirror).Move(surface);
    for (const Vec2 share : {Vec2{0.03, 0.6}, {0.41, 0.95}, {0.97, 0.1}}) {
      const Vec2 uv{Within(surface->Param(kU), share.x), Within(surface->Param(kV), share.y)};
      const auto [point, du, dv] = surface->Evaluate(uv);
      // Bit for bit: either may be asked for the same point, and outputs must not depend on which.
      for (int axis = 0; axis < 3; ++axis)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(surface->Point(uv)[axis]),
                  std::bit_cast<std::uint64_t>(point[axis]));
      for (const auto& [h, slope] : {std::pair(Vec2{1e-5, 0}, du), {{0, 1e-5}, dv}})
        ExpectNear((surface->Point(uv + h) - surface->Point(uv - h)) / 2e-5, slope, 1e-5, "slope");
      const Vec3 normal = surface->Normal(uv);
      ExpectNear(Normalized(Cross(du, dv)), normal, 1e-6, "normal");
      EXPECT_LT(Distance(surface->Invert(point + normal * 0.01), uv), 1e-7);

      const Vec2 there = Vec2{uv.x * moved.scale.x, uv.y * moved.scale.y} + moved.shift;
      ExpectNear(moved.surface->Point(there), kMirror.Point(point), 1e-7, "moved");
      ExpectNear(moved.surface->Normal(there) * (moved.flipped ? -2 : 2), kMirror.Vector(normal),
                 1e-6, "moved normal");
    }
  }
}

// Checks that compare two surfaces ask for the same angles in turn; every answer must still be
// the one that a fresh evaluation gives, bit for bit.
TEST(Geometry, AnOffsetMeetsPointsAStepPastItsBasesBoundary) {
  // Offset inwards, the base's curving boundary moves sideways: other systems trim offset faces
  // along edges that lie past it, on the continued base.
  const OffsetSurface offset(Patch(), -0.4);
  const UvBox range = offset.Range();
  for (const Vec2 uv : {Vec2{range.u.At(0.5), range.v.At(-0.04)},
                        {range.u.At(1.03), range.v.At(0.3)},
                        {range.u.At(0.3), range.v.At(0.6)}}) {
    const Vec3 point = offset.Point(uv);
    const Foot foot = offset.ProjectPast(point);
    EXPECT_LT(Distance(foot.point, point), 1e-9) << uv.x << ", " << uv.y;
    ExpectNear(offset.Point(foot.uv), foot.point, 1e-12, "foot");
  }
}

// Each thread keeps the cosines and sines of the angles that it asked for last, about the axis and
// along the profile apart: a point asked in turn is the one a fresh thread works out alone.
TEST(Geometry, ARevolvedSurfaceAnswersAnglesAskedInTurnAsFreshOnes) {
  const Cylinder cylinder(kTilted, 2);
  const Torus torus(kTilted, 2, 0.5);
  const Sphere sphere(kTilted, 1.5);
  const auto bitsOf = [](const Revolved& surface, Vec2 uv) {
    const SurfacePoint evaluated = surface.Evaluate(uv);
    std::vector<std::uint64_t> bits;
    for (const Vec3& v :
         {surface.Point(uv), surface.Normal(uv), evaluated.point, evaluated.du, evaluated.dv})
      for (int axis = 0; axis < 3; ++axis) bits.push_back(std::bit_cast<std::uint64_t>(v[axis]));
    return bits;
  };
  const std::vector<Vec2> turns{{0.0, 0.3},  {1.0, 0.3}, {0.0, 0.3}, {1.0, -0.0}, {1.0, 0.0},
                                {-0.0, 0.0}, {2.0, 1.0}, {1.0, 0.3}, {2.0, 1.0},  {3.0, -0.0},
                                {0.0, 1.0},  {0.3, 0.3}, {0.3, 1.0}, {1.0, 0.3}};
  for (const Revolved* surface :
       std::initializer_list<const Revolved*>{&cylinder, &torus, &sphere}) {
    for (const Vec2 uv : turns) {
      std::vector<std::uint64_t> fresh;
      std::thread([&] { fresh = bitsOf(*surface, uv); }).join();
      EXPECT_EQ(bitsOf(*surface, uv), fresh) << uv.x << ", " << uv.y;
    }
  }
}

TEST(Geometry, ThreadsShareTheEvaluationOfAllButWhatFitsItselfOnUse) {
  const auto intersection = make_shared<IntersectionCurve>(Pipe(), Branch(), SaddleChart(0));
  const std::tuple<const char*, std::shared_ptr<const Geometry>, bool> cases[] = {
      {"circle", make_shared<Circle>(kTilted, 2), true},
      {"B-curve", Wave(), true},
      {"on a cylinder", make_shared<SpCurve>(Branch(), nurbs::Curve::Line({0, 0, 0}, {1, 1, 0})),
       true},
      {"torus", make_shared<Torus>(kTilted, 2, 0.5), true},
      {"offset B-surface", make_shared<OffsetSurface>(Patch(), -0.4), true},
      {"spun", make_shared<SpunSurface>(Wave(), Vec3{}, Vec3{0, 0, 1}), true},
      {"intersection", intersection, false},
      {"contact", ContactOnPipe(), false},
      {"blend", Fillet(), false},
      {"offset blend", make_shared<OffsetSurface>(Fillet(), 0.01), false},
      {"swept intersection", make_shared<SweptSurface>(intersection, Vec3{0, 0, 1}), false},
      {"on a blend", make_shared<SpCurve>(Fillet(), nurbs::Curve::Line({0.2, 0.1, 0}, {2, 0.8, 0})),
       false},
  };
  for (const auto& [name, geometry, shared] : cases)
    EXPECT_EQ(EvaluatesWithoutWriting(*geometry), shared) << name;
}

TEST(Geometry, AnIntersectionAndABlendMeetTheirSurfacesBetweenChartPoints) {
  const IntersectionCurve saddle(Pipe(), Branch(), SaddleChart(0));
  const auto fillet = Fillet();
  const CurvePtr contact = ContactOnPipe();
  for (double share = 0.01; share < 1; share += 0.07) {
    const Vec3 point = saddle.Point(saddle.Param().range.At(share));
    EXPECT_NEAR(std::hypot(point.y, point.z), 1, 1e-9);
    EXPECT_NEAR(std::hypot(point.x, point.y), 0.5, 1e-9);
    const double u = fillet->Range().u.At(share);
    const Vec3 onBranch = fillet->Point({u, 0}), onPipe = fillet->Point({u, 1});
    EXPECT_NEAR(std::hypot(onBranch.x, onBranch.y), 0.5, kResolution);
    EXPECT_NEAR(std::hypot(onPipe.y, onPipe.z), 1, kResolution);
    ExpectNear(contact->Point(contact->Invert(onPipe)), onPipe, kResolution, "contact");
  }
}

// A channel of two walls. From the far wall's contact, the search for the nearer wall's stops on
// the far one.
SurfacePtr Channel() {
  std::vector<Vec3> points;
  for (const auto& [x, z] : {std::pair(-1.0, 4.0), {-1.0, -1.0}, {1.0, -1.0}, {1.0, 4.0}})
    for (const double y : {-5.0, 5.0}) points.push_back({x, y, z});
  return make_shared<BSurface>(
      nurbs::Surface(nurbs::KnotVector::Uniform(2, 4), nurbs::KnotVector::Bezier(1), points));
}

// Each contact is found from the last one, which may lie on another part of the support, yet it
// must be the support's nearest point to the ball's centre.
TEST(Geometry, ABlendTouchesEachSupportAtItsNearestPoint) {
  const auto across = make_shared<BCurve>(nurbs::Curve::Line({-0.7, 0, 2}, {0.7, 1, 2}));
  const std::pair<const char*, std::shared_ptr<const BlendSurface>> cases[] = {
      {"fillet", Fillet()},
      {"channel", make_shared<BlendSurface>(
                      across, std::array<BlendSupport, 2>{{{Channel(), 0.25}, {Channel(), 0.25}}})},
  };
  for (const auto& [name, blend] : cases) {
    SCOPED_TRACE(name);
    for (const double share : {0.0, 0.95, 0.03, 0.97, 0.3, 0.45, 0.01, 0.7}) {
      const double u = blend->Range().u.At(share);
      const Vec3 centre = blend->spine->Point(u);
      for (const int side : {0, 1}) {
        const Vec3 nearest = blend->supports[side].surface->Project(centre).point;
        ExpectNear(Normalized(blend->Point({u, 1.0 * side}) - centre), Normalized(nearest - centre),
                   1e-7, "towards the contact");
      }
    }
  }
}

// Where the supports become tangent the contacts differ only by rounding, which gives the arc no
// direction of its own; the blend must still close to the point where the ball touches both.
TEST(Geometry, ABlendClosesWhereItsSupportsBecomeTangent) {
  constexpr double kRadius = 0.25;
  const Vec3 normal = Normalized({1, 2, 3});
  std::optional<Vec3> other;
  for (double scale = 2; !other && scale < 100; ++scale)
    if (Normalized(Vec3{1, 2, 3} * scale) != normal) other = Normalized(Vec3{1, 2, 3} * scale);
  ASSERT_TRUE(other) << "no normal differs from the first by rounding alone";
  const Vec3 along = AnyPerpendicular(normal);
  const auto spine = make_shared<Line>(normal * kRadius, along);
  const BlendSurface blend(spine, {{{make_shared<Plane>(MakeFrame({}, normal, along)), kRadius},
                                    {make_shared<Plane>(MakeFrame({}, *other, along)), kRadius}}});
  for (const double u : {-1.0, 0.0, 2.5})
    for (const double v : {0.0, 0.3, 0.5, 1.0})
      ExpectNear(blend.Point({u, v}), spine->Point(u) - normal * kRadius, 1e-12, "closed");
}

// Documents must not depend on which face asked for a piece of a fit first, nor on which thread.
TEST(Geometry, AFitAnswersTheSameWhateverWasAskedBeforeAndOnAnyThread) {
  const auto across = make_shared<BCurve>(nurbs::Curve::Line({-0.7, 0, 2}, {0.7, 1, 2}));
  const std::pair<const char*, std::function<CurvePtr()>> cases[] = {
      {"channel's contact",
       [&] {
         const auto channel = make_shared<BlendSurface>(
             across, std::array<BlendSupport, 2>{{{Channel(), 0.25}, {Channel(), 0.25}}});
         return make_shared<SpCurve>(channel, nurbs::Curve::Line({0, 0.1, 0}, {1, 0.9, 0}));
       }},
      {"contact on a blend's bound", ContactOnPipe},
      {"across a fillet",
       [] {
         return make_shared<SpCurve>(Fillet(), nurbs::Curve::Line({0.2, 0.1, 0}, {2, 0.8, 0}));
       }},
  };
  constexpr int kSamples = 64, kThreads = 4;
  for (const auto& [name, make] : cases) {
    SCOPED_TRACE(name);
    const auto pointAt = [](const Curve& curve, int i) {
      return curve.Point(curve.Param().range.At((i + 0.5) / kSamples));
    };
    const CurvePtr forward = make();
    std::vector<Vec3> expected;
    for (int i = 0; i < kSamples; ++i) expected.push_back(pointAt(*forward, i));

    const CurvePtr backward = make();
    for (int i = kSamples - 1; i >= 0; --i)
      EXPECT_EQ(pointAt(*backward, i), expected[i]) << "backwards at " << i;

    // Each thread starts elsewhere, so that they fill the same fit at once in different orders.
    const CurvePtr shared = make();
    std::vector<std::vector<Vec3>> found(kThreads, std::vector<Vec3>(kSamples));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        for (int k = 0; k < kSamples; ++k) {
          const int i = (k * 7 + t * kSamples / kThreads) % kSamples;
          found[t][i] = pointAt(*shared, i);
        }
      });
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(found[t], expected) << "thread " << t;
  }
}

// A halved piece's ends are nodes of the piece it halves: a value that depends on its parameter
// alone is solved for once, and the fit is the same to the bit.
TEST(Geometry, AFitOfAPureFunctionAsksOnceForTheNodesThatHalvesShare) {
  std::size_t asked = 0;
  const auto wave = [&](std::size_t, std::span<const double> ts, std::optional<Vec2>,
                        std::span<Vec3> values, std::span<Vec2>) {
    asked += ts.size();
    for (std::size_t k = 0; k < ts.size(); ++k)
      values[k] = {std::sin(40 * ts[k]), std::exp(ts[k]), ts[k] * ts[k]};
  };
  const LazyFit pure({0, 0.5, 1}, 1e-10, wave, true), plain({0, 0.5, 1}, 1e-10, wave);
  constexpr int kSamples = 200;
  std::size_t askedPure = 0;
  for (int i = 0; i <= kSamples; ++i) {
    const double t = i / double(kSamples);
    asked = 0;
    const CurvePoint a = pure.Evaluate(t);
    askedPure += asked;
    EXPECT_EQ(a.point, plain.Evaluate(t).point) << t;
    EXPECT_EQ(a.derivative, plain.Evaluate(t).derivative) << t;
  }
  EXPECT_EQ(pure.Evaluations(), askedPure);
  // Each of the two spans is halved at least twice; every piece but the two first takes 7 values
  // of 9.
  const std::size_t pieces = plain.Evaluations() / 9;
  ASSERT_GT(pieces, 6u);
  EXPECT_EQ(pure.Evaluations(), 2 * 9 + (pieces - 2) * 7);
}

}  // namespace
}  // namespace quilmora::kernel

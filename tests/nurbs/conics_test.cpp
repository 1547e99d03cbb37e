// conics_test.cpp: circles keep their radius and end where they should.
#include "nurbs/conics.h"

#include "nurbs/edit.h"
#include "shapes.h"

namespace quilmora::nurbs {
namespace {

// Builds arcs and surfaces of revolution, then compares them with points and tangents computed
// from sines and cosines. OnCircle and Tangent describe the reference circle of radius 2, and
// ExpectArc applies them to any arc on [0, 1].
constexpr Vec3 kCentre{1, 2, 3};

Vec3 OnCircle(double angle) { return kCentre + 2 * Vec3{std::cos(angle), std::sin(angle), 0}; }
Vec3 Tangent(double angle) { return {-std::sin(angle), std::cos(angle), 0}; }

void ExpectArc(const Curve& arc, Interval angles) {
  for (const double t : Samples({0, 1})) ASSERT_NEAR(Distance(arc.Evaluate(t), kCentre), 2, 1e-12);
  // Ends and middle only: elsewhere the angle need not be proportional to the parameter.
  for (const double t : {0.0, 0.5, 1.0}) {
    EXPECT_LT(Distance(arc.Evaluate(t), OnCircle(angles.At(t))), 1e-12);
  }
  // The direction needs its own check, because a full circle run backwards passes the same three
  // points.
  EXPECT_GT(Dot(arc.Derivatives<1>(0)[1], Tangent(angles.low)), 0);
  EXPECT_GT(WeightRange(arc.Points()).low, 0);
}

TEST(Conics, CirclesInEveryForm) {
  for (const ArcForm form : {ArcForm::kQuadratic, ArcForm::kQuartic, ArcForm::kQuintic}) {
    for (const double sweep : {0.01, kPi / 2, 2.0, kPi, 5.0, kTwoPi}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(form) << " " << sweep);
      const Interval angles{0.3, 0.3 + sweep};
      // The axes have lengths 3 and 5 on purpose; only their directions may count, the radius
      // being 2.
      const Curve arc = CircularArc(kCentre, {3, 0, 0}, {0, 5, 0}, 2, angles, form);
      ExpectArc(arc, angles);
      EXPECT_EQ(arc.Points().front() == arc.Points().back(), sweep == kTwoPi);
    }
  }
  const Curve quartic = CircularArc(kCentre, {1, 0, 0}, {0, 1, 0}, 2, {0, 2}, ArcForm::kQuartic);
  EXPECT_LT(Distance(quartic.Evaluate(0.25), OnCircle(0.5)), 1e-12);
}

TEST(Conics, ArcsThroughAPoint) {
  for (const auto& [degrees, segments] :
       {std::pair{90, 1}, {150, 2}, {180, 2}, {200, 2}, {300, 4}}) {
    SCOPED_TRACE(degrees);
    const double sweep = degrees * kPi / 180;
    // The point given lies at 0.45 of the sweep, yet ExpectArc still wants the true middle at 0.5.
    const Curve arc = ConicArc(
        {OnCircle(0), Tangent(0), OnCircle(sweep), Tangent(sweep), OnCircle(0.45 * sweep)});
    ExpectArc(arc, {0, sweep});
    EXPECT_EQ(arc.Knots().SpanCount(), segments);
  }
}

TEST(Conics, RevolvesATorus) {
  const Curve tube = CircularArc({5, 0, 0}, {1, 0, 0}, {0, 0, 1}, 2, {0, 3});
  const Surface torus = RevolvedSurface(tube, {}, {0, 0, 7}, {0, kTwoPi});
  for (const Vec3& p : torus.EvaluateGrid(Samples({0, 1}, 9), Samples({0, 1}, 11))) {
    // Distance from the ring of radius 5 on which the tube is centred.
    EXPECT_NEAR(std::hypot(std::hypot(p.x, p.y) - 5, p.z), 2, 1e-12);
  }
  EXPECT_GT(torus.Evaluate(0, 0.1).y, 0);
  EXPECT_TRUE(IsClosed(torus, Direction::kV));
  // The tube sweeps only 3 radians, so it stays open.
  EXPECT_FALSE(IsClosed(torus, Direction::kU));
}

}  // namespace
}  // namespace quilmora::nurbs

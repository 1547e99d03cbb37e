// edit_test.cpp: changes of representation leave the shape as it was.
#include "nurbs/edit.h"

#include "shapes.h"

namespace quilmora::nurbs {
namespace {

// Changes how curves and surfaces are represented, by way of knots, degree, pieces or direction,
// and checks that the points stay where they were. Deviation compares old and new shapes at equal
// parameters, while the expected point counts show that the representation really did change as
// asked. The last tests cover operations that may move something: merged knots, closed jumps and
// new end weights.
constexpr double kExact = 1e-10;

TEST(Edit, KeepsACurve) {
  for (const Curve& curve : {SampleCurve(), SampleCurve(true, UnclampedKnots())}) {
    const Interval domain = curve.Domain();
    const int n = curve.PointCount(), spans = curve.Knots().SpanCount();
    const double knot = curve.Knots().Breaks()[1];
    const struct {
      const char* name;
      Curve result;
      int pointCount;
    } cases[] = {
        {"insert", InsertKnot(curve, domain.At(0.77), 2), n + 2},
        {"refine", Refine(curve, std::array{domain.At(0.01), knot, domain.At(0.99)}), n + 3},
        {"elevate", ElevateDegree(curve, 2), n + 2 * spans},
        {"elevate most", ElevateDegree(curve, 24), n + 24 * spans},
        {"cut", Segment(curve, {knot, domain.At(0.9)}), n - 1},
        {"cut within a span", Segment(curve, {domain.At(0.8), domain.At(0.9)}), curve.Degree() + 1},
        {"clamp", Clamped(curve), n},
        {"reverse twice", Reversed(Reversed(curve)), n},
        {"rejoin", Join(BezierSegments(curve)), spans * curve.Degree() + 1},
    };
    for (const auto& row : cases) {
      EXPECT_LT(Deviation(row.result, curve), kExact) << row.name;
      EXPECT_EQ(row.result.PointCount(), row.pointCount) << row.name;
    }
    EXPECT_TRUE(Clamped(curve).Knots().IsClamped());
    // Reversal keeps the domain, so the fraction 0.3 of the result is the fraction 0.7 of the
    // original.
    EXPECT_LT(Distance(Reversed(curve).Evaluate(domain.At(0.3)), curve.Evaluate(domain.At(0.7))),
              kExact);
  }
}

TEST(Edit, KeepsASurface) {
  const Surface surface = SampleSurface();
  for (const Direction d : {Direction::kU, Direction::kV}) {
    const Interval domain = surface.Knots(d).Domain();
    const int n = surface.Knots(d).PointCount();
    for (const Surface& result : {InsertKnot(surface, d, domain.At(0.77), 2),
                                  Refine(surface, d, std::array{domain.At(0.1), domain.At(0.6)}),
                                  ElevateDegree(surface, d, 2)}) {
      EXPECT_LT(Deviation(result, surface), kExact);
      EXPECT_GT(result.Knots(d).PointCount(), n);
    }
  }
  const Surface cut = Segment(surface, {0.4, 2}, {2.5, 6});
  EXPECT_EQ(cut.DomainU(), (Interval{0.4, 2}));
  EXPECT_LT(Deviation(cut, surface), kExact);
  const auto patches = BezierPatches(surface);
  ASSERT_EQ(patches.size(), 4u);
  for (const auto& row : patches) {
    ASSERT_EQ(row.size(), 3u);
    for (const Surface& patch : row) EXPECT_LT(Deviation(patch, surface), kExact);
  }
  const Vec3 point = surface.Evaluate(0.7, 3);
  // The direction names the one that still varies: kU keeps u running and fixes v = 3.
  EXPECT_LT(Distance(IsoCurve(surface, Direction::kU, 3).Evaluate(0.7), point), kExact);
  EXPECT_LT(Distance(IsoCurve(surface, Direction::kV, 0.7).Evaluate(3), point), kExact);
  // The ends of the domain in v add up to 8, so v = 3 moves to 8 - 3 = 5.
  EXPECT_LT(Distance(Reversed(surface, Direction::kV).Evaluate(0.7, 5), point), kExact);
}

TEST(Edit, RulesBetweenUnlikeCurves) {
  // The two curves differ in their knots, so the surface needs both on a common vector; the edges
  // are compared after mapping each curve to [0, 1].
  const Curve a = SampleCurve(), b = SampleCurve(false, UnclampedKnots(), 3);
  const Surface ruled = RuledSurface(a, b);
  EXPECT_LT(Deviation(IsoCurve(ruled, Direction::kU, 0), a.MappedTo({0, 1})), kExact);
  EXPECT_LT(Deviation(IsoCurve(ruled, Direction::kU, 1), b.MappedTo({0, 1})), kExact);
  EXPECT_EQ(RuledSurface(a, b, Direction::kV), ruled.Transposed());
}

TEST(Edit, MergesKnotsThatAlmostCoincide) {
  // The knots differ by 1e-9. Kept apart, they would leave a tiny span in both curves; the second
  // must take the value of the first.
  const auto curves = MakeCompatible(std::array{SampleCurve(false, {1, {0, 0, 0.5, 1, 1}}),
                                                SampleCurve(false, {1, {0, 0, 0.5 + 1e-9, 1, 1}})});
  EXPECT_EQ(curves[1].Knots().Values(), (std::vector<double>{0, 0, 0.5, 1, 1}));
}

TEST(Edit, ClosesAJumpAtItsMidpoint) {
  // A double knot in degree 1 lets the curve jump at t = 1 from (1, 0) to (1, 2). Closing it
  // leaves one knot and one point, (1, 1), in place of two.
  const Curve broken({1, {0, 0, 1, 1, 2, 2}},
                     std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {2, 2, 0}});
  EXPECT_EQ(CloseJumps(broken),
            Curve({1, {0, 0, 1, 2, 2}}, std::vector<Vec3>{{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}));
}

TEST(Edit, EndWeightsOnlyMoveTheParameter) {
  const Curve curve = SampleCurve(), changed = WithEndWeights(curve, 3, 0.5);
  EXPECT_EQ(changed.Points().front().w, 3);
  EXPECT_EQ(changed.Points().back().w, 0.5);
  // Compared at the knots only: these keep their points, while between them the same points are
  // reached at other parameters.
  for (int i = 0; i < curve.Knots().Size(); ++i) {
    EXPECT_LT(Distance(changed.Evaluate(changed.Knots()[i]), curve.Evaluate(curve.Knots()[i])),
              kExact);
  }
}

}  // namespace
}  // namespace quilmora::nurbs
